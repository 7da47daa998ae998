/*
 * A thin wrapper over SQLite. Database owns one connection and a cache of idle prepared statements
 * keyed by their SQL text. Statement is a move-only handle that binds, steps and reads columns;
 * when it ends, it gives its statement back to the cache or finalizes it. Errors are kept as text
 * in the Statement, or returned as Result<void>, instead of being thrown. Transaction lets one
 * writer per database path go at a time through a process-wide recursive mutex, using BEGIN
 * IMMEDIATE, or a savepoint when already inside a transaction. threadConnection keeps one Database
 * per thread and path.
 */
#include "foundation/database/database.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString engineText(sqlite3 *db)
{
    // A null handle means sqlite3_open_v2 could not even allocate the connection.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s;
}

// True when what follows the first statement of a text is only white space, comments and semicolons.
bool onlyTrailingNoise(const char *tail)
{
    if (!tail)
        return true;
    const char *p = tail;
    while (*p) {
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Statement

Statement::Statement(Database *db, sqlite3_stmt *stmt, bool cached) : m_db(db), m_stmt(stmt), m_cached(cached) {}

// The source is left with null pointers, so its destructor does nothing.
Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_key(std::move(other.m_key)), m_cached(other.m_cached), m_done(other.m_done), m_error(std::move(other.m_error))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // This object's own statement is given back or finalized before it takes the other's.
        release();
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_key = std::move(other.m_key);
        m_cached = other.m_cached;
        m_done = other.m_done;
        m_error = std::move(other.m_error);
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

// A cached statement goes back to its Database for reuse; any other is finalized.
void Statement::release()
{
    if (!m_stmt)
        return;
    if (m_cached && m_db)
        m_db->giveBack(m_stmt, m_key);
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

// Only the first bind error is kept; next() refuses to step while an error is held.
bool Statement::checkBind(int rc, int index)
{
    if (rc == SQLITE_OK)
        return true;
    if (m_error.isEmpty()) {
        m_error =
            rc == SQLITE_RANGE ? u"parameter %1 out of range"_s.arg(index) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    return false;
}

Statement &Statement::bind(int index, const QString &value)
{
    return bind(index, QStringView(value));
}

Statement &Statement::bind(int index, QStringView value)
{
    if (m_stmt) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this block
        // ends.
        checkBind(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), index);
    }
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    if (m_stmt)
        checkBind(sqlite3_bind_int64(m_stmt, index, value), index);
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (m_stmt)
        checkBind(sqlite3_bind_double(m_stmt, index, value), index);
    return *this;
}

Statement &Statement::bind(int index, bool value)
{
    // true is stored as -1 and false as 0; yes() reads any non-zero value as true.
    return bind(index, qint64(value ? -1 : 0));
}

Statement &Statement::bindNull(int index)
{
    if (m_stmt)
        checkBind(sqlite3_bind_null(m_stmt, index), index);
    return *this;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    // Both an invalid and a null QVariant bind SQL NULL.
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        if (m_stmt) {
            const QByteArray bytes = value.toByteArray();
            checkBind(sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT), index);
        }
        return *this;
    default:
        // Every other type is bound as its text form.
        return bind(index, value.toString());
    }
}

Statement &Statement::bindAll(std::initializer_list<QVariant> values)
{
    // SQLite numbers parameters from 1, in the order of the list.
    int index = 1;
    for (const QVariant &value : values)
        bind(index++, value);
    return *this;
}

bool Statement::next()
{
    if (!m_stmt || !m_error.isEmpty())
        return false;
    // After the last row, the next call resets and runs the statement again from its first row.
    if (m_done) {
        sqlite3_reset(m_stmt);
        m_done = false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc != SQLITE_DONE) {
        // sqlite3_reset hands back the error of the failed step together with its text.
        sqlite3 *db = sqlite3_db_handle(m_stmt);
        m_error = engineText(db);
        sqlite3_reset(m_stmt);
        // Falls back to the result code's generic text when the connection gave no useful message.
        if (m_error.isEmpty() || m_error == "not an error"_L1)
            m_error = QString::fromUtf8(sqlite3_errstr(rc));
    }
    return false;
}

bool Statement::exec()
{
    // Steps through every row. A successful run is reset so that it can run again with the same
    // bindings.
    while (next()) {
    }
    if (m_stmt && m_error.isEmpty()) {
        sqlite3_reset(m_stmt);
        m_done = false;
    }
    return ok();
}

void Statement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_done = false;
}

// Unlike reset(), this also drops the bindings and the stored error, so a statement whose bind
// failed can be reused.
void Statement::clear()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_error.clear();
    }
    m_done = false;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return columnInRange(column) ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

int Statement::columnIndex(QStringView name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        // Matches names case-insensitively and returns the first match, or -1 when there is none.
        if (QString::fromUtf8(sqlite3_column_name(m_stmt, i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::columnInRange(int column) const
{
    return m_stmt && column >= 0 && column < sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const
{
    // A column out of range counts as null.
    return !columnInRange(column) || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    if (!columnInRange(column))
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // A null pointer here gives an empty string rather than a null QString.
    if (!data)
        return QString(u""_s);
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    return columnInRange(column) ? sqlite3_column_int64(m_stmt, column) : 0;
}

double Statement::real(int column) const
{
    return columnInRange(column) ? sqlite3_column_double(m_stmt, column) : 0.0;
}

// NULL is false, a float is compared with 0.0, and integers and text go through SQLite's integer
// conversion.
bool Statement::yes(int column) const
{
    if (!columnInRange(column))
        return false;
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column) != 0.0;
    default:
        return sqlite3_column_int64(m_stmt, column) != 0;
    }
}

QVariant Statement::value(int column) const
{
    if (!columnInRange(column))
        return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return {};
    }
}

QString Statement::sql() const
{
    return m_stmt ? QString::fromUtf8(sqlite3_sql(m_stmt)) : QString();
}

// ---------------------------------------------------------------------------------------------------------------
// Database

Database::~Database()
{
    finalizeCache();
    if (m_db)
        sqlite3_close_v2(m_db);
}

Result<void> Database::createFile(const QString &path)
{
    // O_EXCL below also fails if the file appears after this check, and O_NOFOLLOW refuses a
    // symbolic link as the last part of the path.
    if (QFileInfo::exists(path))
        return fail(u"the file already exists: %1"_s.arg(path));
    // Made empty first, readable by the user alone whatever the umask; SQLite gives its journal files the same
    // mode.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return fail(u"%1 (%2)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)), path));
    ::close(fd);
    sqlite3 *db = nullptr;
    // Opens the empty file created above; SQLITE_OPEN_CREATE is accepted on an existing file.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = engineText(db);
        sqlite3_close(db);
        return fail(u"%1 (%2)"_s.arg(text, path));
    }
    // Switching to write-ahead logging writes the file header, so the new file is a database from the start.
    char *message = nullptr;
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &message);
    QString text;
    if (rc != SQLITE_OK) {
        text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
    }
    // A failed close is reported only when no earlier error was found.
    if (sqlite3_close(db) != SQLITE_OK && text.isEmpty())
        text = u"cannot close the new database"_s;
    return text.isEmpty() ? Result<void>{} : fail(text);
}

Result<void> Database::open(const QString &path, int busyTimeoutMs)
{
    // A connection that cannot close now closes when its last statement ends (see close()).
    static_cast<void>(close());
    sqlite3 *db = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = engineText(db);
        sqlite3_close(db);
        return fail(u"%1 (%2)"_s.arg(text, path));
    }
    m_db = db;
    m_path = path;
    m_busyTimeoutMs = busyTimeoutMs;
    // Calls that meet a lock held elsewhere retry for up to this long before failing with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // The journal-mode switch and the schema count read the file: a file that is no database, or whose schema
    // is damaged, fails here rather than at some later statement.
    Result<void> result = execScript(u"PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;"_s);
    if (result.ok())
        scalar(u"SELECT count(*) FROM sqlite_master"_s, {}, &result);
    // On failure the object is left as not open, with no cached statements and no path.
    if (!result.ok()) {
        finalizeCache();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
    }
    return result;
}

Result<void> Database::close()
{
    if (!m_db)
        return {};
    finalizeCache();
    // sqlite3_close fails with SQLITE_BUSY while statements are unfinalized. The cache is emptied
    // first, so only live Statement objects can keep the connection alive; close_v2 then closes it
    // once they end.
    if (sqlite3_close(m_db) != SQLITE_OK) {
        // A statement still in use keeps the connection; it closes when the last one ends.
        const QString text = engineText(m_db);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
        return fail(text);
    }
    m_db = nullptr;
    m_path.clear();
    return {};
}

void Database::finalizeCache()
{
    for (sqlite3_stmt *stmt : std::as_const(m_idle))
        sqlite3_finalize(stmt);
    m_idle.clear();
}

Statement Database::prepare(const QString &sql)
{
    // A cached statement is taken out of the cache while in use, so two Statement objects never
    // share one sqlite3_stmt.
    if (m_db) {
        const auto found = m_idle.find(sql);
        if (found != m_idle.end()) {
            sqlite3_stmt *stmt = found.value();
            m_idle.erase(found);
            Statement statement(this, stmt, true);
            statement.m_key = sql;
            return statement;
        }
    }
    Statement statement = prepareUncached(sql);
    // Only a statement that prepared successfully is cached. Preparing the same text again while
    // the first is still in use gives a fresh statement.
    statement.m_cached = statement.isValid();
    statement.m_key = sql;
    return statement;
}

Statement Database::prepareUncached(const QString &sql)
{
    Statement statement(this, nullptr, false);
    if (!m_db) {
        statement.m_error = u"the database is not open"_s;
        return statement;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // The byte count includes the terminator, which saves SQLite a copy of the text;
    // SQLITE_PREPARE_PERSISTENT marks the statement as long-lived.
    const int rc =
        sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()) + 1, SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
        statement.m_error = engineText(m_db);
        sqlite3_finalize(stmt);
        return statement;
    }
    // SQLite returns no statement for text that is only white space or comments.
    if (!stmt) {
        statement.m_error = u"the statement text is empty"_s;
        return statement;
    }
    // One statement per text; anything after it except white space, comments and semicolons is
    // refused.
    if (!onlyTrailingNoise(tail)) {
        statement.m_error = u"the statement text holds more than one statement"_s;
        sqlite3_finalize(stmt);
        return statement;
    }
    statement.m_stmt = stmt;
    return statement;
}

void Database::giveBack(sqlite3_stmt *stmt, const QString &key)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // The cache is bounded so that texts built with varying conditions cannot hold statements without end.
    constexpr qsizetype MaxCached = 256;
    // The statement is finalized when the connection is closed, when the same text is already
    // cached, or when 256 statements are cached; otherwise it is kept for the next prepare().
    if (!m_db || m_idle.contains(key) || m_idle.size() >= MaxCached)
        sqlite3_finalize(stmt);
    else
        m_idle.insert(key, stmt);
}

// Goes through the cache, so a repeated exec with the same text reuses its statement.
Result<void> Database::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    if (!statement.exec())
        return fail(statement.error());
    return {};
}

// Can run several statements, but takes no bindings and does not cache anything.
Result<void> Database::execScript(const QString &sql)
{
    if (!m_db)
        return fail(u"the database is not open"_s);
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return {};
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return fail(text);
}

// Returns the first column of the first row. When there are no rows it returns an invalid QVariant
// and leaves result untouched; result is only written on an error.
QVariant Database::scalar(const QString &sql, std::initializer_list<QVariant> values, Result<void> *result)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    QVariant value;
    if (statement.next())
        value = statement.value(0);
    else if (!statement.ok() && result)
        *result = fail(statement.error());
    return value;
}

qint64 Database::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

qint64 Database::changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

bool Database::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Transaction

namespace {

// One recursive timed mutex per path string, created on first use and kept for the life of the
// process. References stay valid because each mutex sits in its own unique_ptr.
std::recursive_timed_mutex &writeTurn(const QString &path)
{
    static std::mutex registryLock;
    static std::map<QString, std::unique_ptr<std::recursive_timed_mutex>> turns;
    std::lock_guard lock(registryLock);
    std::unique_ptr<std::recursive_timed_mutex> &turn = turns[path];
    if (!turn)
        turn = std::make_unique<std::recursive_timed_mutex>();
    return *turn;
}

} // namespace

// A transaction opened while the connection is already in one is nested: it uses a savepoint and
// does not take the write turn again.
Transaction::Transaction(Database &db) : m_db(db), m_nested(db.inTransaction())
{
    if (!m_nested) {
        m_writeTurn = std::unique_lock(writeTurn(db.path()), std::defer_lock);
        // Waits at least DefaultBusyTimeoutMs, even when the connection has a shorter busy
        // timeout.
        const int waitMs = std::max(db.busyTimeoutMs(), Database::DefaultBusyTimeoutMs);
        // The system-clock form locks through pthread_mutex_timedlock, which thread checkers follow; the
        // steady-clock form uses pthread_mutex_clocklock, which ThreadSanitizer does not see, so that every
        // unlock looked like the unlock of a free mutex.
        if (!m_writeTurn.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(waitMs))) {
            m_result = fail(u"database is locked"_s);
            return;
        }
    }
    // BEGIN IMMEDIATE takes SQLite's write lock at the start, not at the first write.
    m_result = m_db.execScript(m_nested ? u"SAVEPOINT rs_nested"_s : u"BEGIN IMMEDIATE"_s);
    m_active = m_result.ok();
    // A failed begin gives the write turn back at once.
    if (!m_active)
        endTurn();
}

void Transaction::endTurn()
{
    if (m_writeTurn.owns_lock())
        m_writeTurn.unlock();
}

Transaction::~Transaction()
{
    // An ending without commit() has nothing to report its rollback to.
    if (m_active)
        static_cast<void>(rollback());
}

Result<void> Transaction::commit()
{
    // On an ended transaction, an earlier failure is returned if there was one; otherwise the
    // result is an "ended" error.
    if (!m_active)
        return m_result.ok() ? fail(u"the transaction has ended"_s) : m_result;
    Result<void> result = m_db.execScript(m_nested ? u"RELEASE rs_nested"_s : u"COMMIT"_s);
    if (!result.ok()) {
        // The commit's failure is the one to report.
        static_cast<void>(rollback());
        m_result = result;
        return result;
    }
    m_active = false;
    endTurn();
    return result;
}

Result<void> Transaction::rollback()
{
    if (!m_active)
        return {};
    m_active = false;
    // The write turn is given back on every path out of this method.
    const auto release = qScopeGuard([this] { endTurn(); });
    // A failed statement may already have ended the transaction; then there is nothing to roll back.
    if (!m_db.inTransaction())
        return {};
    if (m_nested)
        return m_db.execScript(u"ROLLBACK TO rs_nested; RELEASE rs_nested"_s);
    return m_db.execScript(u"ROLLBACK"_s);
}

// ---------------------------------------------------------------------------------------------------------------
// Per-thread connections

namespace {
// Each thread keeps its own connection per path, destroyed when the thread ends.
thread_local std::map<QString, std::unique_ptr<Database>> t_connections;
}

Database &threadConnection(const QString &path, Result<void> *result)
{
    std::unique_ptr<Database> &slot = t_connections[path];
    if (!slot)
        slot = std::make_unique<Database>();
    // A connection that was closed is opened again. result is set on both paths whenever it is
    // given.
    if (!slot->isOpen()) {
        const Result<void> opened = slot->open(path);
        if (result)
            *result = opened;
    } else if (result) {
        *result = Result<void>{};
    }
    return *slot;
}

void closeThreadConnection(const QString &path)
{
    // Erasing destroys the Database, which closes its connection.
    t_connections.erase(path);
}

// Escapes backslash, % and _ with a backslash. SQLite's LIKE has no default escape character, so
// the pattern needs ESCAPE '\' to match these literally. Example: "50%_off" with Contains gives
// "%50\%\_off%".
QString likePattern(QStringView word, LikeMatch match)
{
    QString escaped;
    escaped.reserve(word.size() + 2);
    for (const QChar c : word) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    switch (match) {
    case LikeMatch::Contains:
        return u'%' + escaped + u'%';
    case LikeMatch::StartsWith:
        return escaped + u'%';
    case LikeMatch::EndsWith:
        return u'%' + escaped;
    case LikeMatch::Exact:
        break;
    }
    return escaped;
}

} // namespace rs
