#pragma once

#include "foundation/text/result.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace rs {

class Database;

// One prepared statement. Parameters are numbered from 1 in the order of the "?" marks. A statement taken from
// the connection's cache goes back there (reset, bindings cleared) when this object ends; it must not outlive
// its connection.
//
// Yes/no columns hold -1 for yes and 0 for no: bind(i, true) writes -1, and yes() reads any nonzero value as yes.
class Statement final
{
public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    // False once a prepare, bind or step failed; error() then holds the engine's text.
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    Statement &bind(int index, const QString &value);
    Statement &bind(int index, QStringView value);
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, bool value);
    Statement &bind(int index, const QVariant &value);
    Statement &bind(int index, const char *) = delete; // write u"..."_s: a char pointer would bind as a bool
    Statement &bindNull(int index);

    // Binds the values to the parameters 1, 2, ... in order.
    Statement &bindAll(std::initializer_list<QVariant> values);

    // Steps once: true when a row is available; false at the end or on an error (see ok()).
    bool next();
    // Runs the statement to its end (rows are skipped). Returns ok().
    bool exec();
    // Makes the statement runnable again with the same bindings.
    void reset();
    // Makes the statement runnable again and clears every binding and the error.
    void clear();

    int columnCount() const;
    QString columnName(int column) const;
    // Column position by name, compared without regard to ASCII case; -1 when there is none.
    int columnIndex(QStringView name) const;

    bool isNull(int column) const;
    QString text(int column) const;   // NULL gives the empty text
    qint64 integer(int column) const; // NULL gives 0
    double real(int column) const;
    bool yes(int column) const;       // any nonzero value is yes; NULL is no
    QVariant value(int column) const; // qint64, double, QString, QByteArray or an invalid QVariant for NULL

    QString text(QStringView name) const { return text(columnIndex(name)); }
    qint64 integer(QStringView name) const { return integer(columnIndex(name)); }
    bool yes(QStringView name) const { return yes(columnIndex(name)); }
    QVariant value(QStringView name) const { return value(columnIndex(name)); }

    QString sql() const;

private:
    friend class Database;
    Statement(Database *db, sqlite3_stmt *stmt, bool cached);
    bool checkBind(int rc, int index);
    bool columnInRange(int column) const;
    void release();

    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_key; // the text the statement is cached under
    bool m_cached = false;
    bool m_done = false;
    QString m_error;
};

// A connection to one database file, used by one thread at a time. Opening sets write-ahead logging, a busy
// time-out and normal syncing; foreign keys stay off. Statements prepared through prepare() are cached by their
// text for the life of the connection.
//
// SQL written for this database uses SQLite's forms: LIMIT 1 (not TOP 1), iif(), CAST(x AS TEXT), random(),
// CREATE TABLE ... AS SELECT, || to join texts, and LIKE ? ESCAPE '\' with likePattern(). Values are always
// bound as parameters, never written into the text.
class Database final
{
public:
    static constexpr int DefaultBusyTimeoutMs = 30000;

    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database file (a missing file is an error; see createFile()). Reads the schema once so
    // that a file that is no database, or whose schema is damaged, fails here with the engine's text.
    Result<void> open(const QString &path, int busyTimeoutMs = DefaultBusyTimeoutMs);
    // Makes a new, empty database file in write-ahead-log mode. Fails when the file already exists.
    static Result<void> createFile(const QString &path);
    Result<void> close();

    bool isOpen() const { return m_db != nullptr; }
    int busyTimeoutMs() const { return m_busyTimeoutMs; }
    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // A statement for the text: a cached one when it is idle, else a fresh one. Check ok() before use.
    Statement prepare(const QString &sql);
    // A statement that bypasses the cache (for texts run once, such as a view built by the caller).
    Statement prepareUncached(const QString &sql);

    // Runs one statement with bound values and no result rows.
    Result<void> exec(const QString &sql, std::initializer_list<QVariant> values = {});
    // Runs a text of several statements without parameters (schema work).
    Result<void> execScript(const QString &sql);
    // First column of the first row; an invalid QVariant when there is no row. ok is set false on an error.
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> values = {}, Result<void> *result = nullptr);

    // ID of the row the last insert on this connection made. Unlike reading the largest ID of the table, this
    // cannot see a row that another thread inserted in between.
    qint64 lastInsertId() const;
    // Rows changed by the last insert, update or delete on this connection.
    qint64 changes() const;
    bool inTransaction() const;

private:
    friend class Statement;
    void giveBack(sqlite3_stmt *stmt, const QString &key);
    void finalizeCache();

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    QHash<QString, sqlite3_stmt *> m_idle;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when the object ends without commit(). Taking the write lock at the
// start means a writer waits in the busy time-out instead of failing halfway through. Inside an open transaction
// it becomes a savepoint, so operations that use one can call each other.
//
// Transactions of this process on the same file also queue on a mutex before they ask for the file's lock: the
// mutex hands over as soon as the writer before them commits, where SQLite's busy handler would sleep up to
// 100 ms between tries. The busy handler then only waits for other processes.
class Transaction final
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_result.ok(); }
    const QString &error() const { return m_result.error(); }
    Result<void> commit();
    Result<void> rollback();

private:
    void endTurn();

    Database &m_db;
    Result<void> m_result;
    bool m_nested = false;
    bool m_active = false;
    std::unique_lock<std::recursive_timed_mutex> m_writeTurn;
};

// The calling thread's own connection to the file at path, opened on first use and closed when the thread ends.
// Worker threads use it so that no connection is shared between threads. When opening fails the returned
// connection is not open and result (when given) holds the error; the next call tries again.
Database &threadConnection(const QString &path, Result<void> *result = nullptr);
// Closes the calling thread's connection to path now, if it has one.
void closeThreadConnection(const QString &path);

enum class LikeMatch { Contains, StartsWith, EndsWith, Exact };
// A LIKE pattern that matches word literally: "\", "%" and "_" are escaped with "\". Use it with
// "LIKE ? ESCAPE '\'". Like the rest of LIKE, ASCII letters match without regard to case.
QString likePattern(QStringView word, LikeMatch match = LikeMatch::Contains);

} // namespace rs
