/*
 * Tests the escaping helpers and KeywordFilterSql, which turns keyword input into an SQL condition
 * with '?' placeholders and the values to bind. Commas, ASCII or full-width, split the input into
 * groups joined by "or"; white space splits a group into words joined by "and"; each word becomes
 * a LIKE with backslash as escape character and the word wrapped in '%'. A fixture runs the
 * condition against an in-memory SQLite table, so the tests check the rows it selects and not only
 * its text.
 */
#include "foundation/text/escape.h"
#include "foundation/text/keywordfilter.h"
#include "foundation/text/pattern.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

TEST(EscapeRegex, KeywordMatchesItselfLiterally)
{
    const QString keyword = u"a+b(c)[d]/e?.f\\g"_s;
    // Each of + ( ) [ ] / ? . and backslash gets a backslash before it.
    EXPECT_EQ(EscapeRegex(keyword), u"a\\+b\\(c\\)\\[d\\]\\/e\\?\\.f\\\\g"_s);
    EXPECT_TRUE(RegexTest(u"x a+b(c)[d]/e?.f\\g y", EscapeRegex(keyword)));
    // The escaped dot no longer matches any character, so the 'x' in its place fails.
    EXPECT_FALSE(RegexTest(u"aab(c)[d]/e?xf\\g", EscapeRegex(keyword)));
}

TEST(EscapeRegex, LeavesPatternCharactersTheSpecialOnesAlone)
{
    // ^ * | { } and $ pass through unescaped and keep their pattern meaning.
    EXPECT_EQ(EscapeRegex(u"^a*|b{2}$"), u"^a*|b{2}$"_s);
}

TEST(EscapeLike, BackslashEscapesWildcardsAndItself)
{
    // Only %, _ and backslash are escaped; brackets and caret have no meaning in LIKE and stay.
    EXPECT_EQ(EscapeLike(u"100%_a\\b[c]^"), u"100\\%\\_a\\\\b[c]^"_s);
}

TEST(KeywordFilterSql, GroupsAndWordsAsInTheListSearch)
{
    const SqlCondition c = KeywordFilterSql(u"连衣裙 夏,T恤", u"宝贝名称");
    const QString word = u"宝贝名称 LIKE ? ESCAPE '\\'"_s;
    // A two-word group gives an "and" inside parentheses, groups follow in input order, and the
    // values come in the same order as the placeholders.
    EXPECT_EQ(c.sql, u"((%1 and %1) or (%1))"_s.arg(word));
    EXPECT_EQ(c.values, (QStringList{u"%连衣裙%"_s, u"%夏%"_s, u"%T恤%"_s}));
}

TEST(KeywordFilterSql, SplitsOnRunsOfAsciiAndFullWidthCommasAndWhiteSpace)
{
    // The comma, full-width comma and comma run count as one separator, and the tab splits "b"
    // from "c" inside the second group.
    const SqlCondition c = KeywordFilterSql(u"a,，,b\tc", u"name");
    EXPECT_EQ(c.sql, u"((name LIKE ? ESCAPE '\\') or (name LIKE ? ESCAPE '\\' and name LIKE ? ESCAPE '\\'))"_s);
    EXPECT_EQ(c.values, (QStringList{u"%a%"_s, u"%b%"_s, u"%c%"_s}));
}

TEST(KeywordFilterSql, CommasAloneGiveNoCondition)
{
    EXPECT_TRUE(KeywordFilterSql(u",,，,", u"name").isEmpty());
    EXPECT_TRUE(KeywordFilterSql(u"", u"name").isEmpty());
}

TEST(KeywordFilterSql, RejectsAColumnThatIsNotAName)
{
    // An unquoted name must not start with a digit or hold spaces or symbols; a double-quoted name
    // may hold a space but not an inner quote; an empty name is rejected.
    for (const auto &column : {u"name) or 1=1 --"_s, u"a b"_s, u"1abc"_s, u"\"a\"b\""_s, QString()})
        EXPECT_THROW(KeywordFilterSql(u"x", column), std::invalid_argument) << column.toStdString();
    EXPECT_NO_THROW(KeywordFilterSql(u"x", u"\"宝贝 名称\""));
    EXPECT_NO_THROW(KeywordFilterSql(u"x", u"title_2"));
}

// The condition run for real against a small table: the rows it selects, by title.
class KeywordFilterQuery : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh in-memory database, so inserted rows and any damage stay within
        // that test.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        exec("create table baby (ID integer primary key, 宝贝名称 text)");
        for (const char *title : {"夏季连衣裙", "冬季连衣裙", "纯棉T恤", "100% cotton", "1000 cotton", "a_b", "axb",
                                  "O'Neil shirt", "say \"hi\"; --x", "back\\slash"})
            insert(title);
    }
    void TearDown() override { sqlite3_close(m_db); }

    void exec(const char *sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    void insert(const char *title)
    {
        sqlite3_stmt *stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, "insert into baby (宝贝名称) values (?)", -1, &stmt, nullptr), SQLITE_OK);
        // SQLITE_TRANSIENT makes SQLite copy the text before the call returns.
        sqlite3_bind_text(stmt, 1, title, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    }

    QStringList select(const QString &keywords)
    {
        const SqlCondition c = KeywordFilterSql(keywords, u"宝贝名称");
        // "1=1" lets the condition be added with " and " or left off when it is empty.
        QString sql = u"select 宝贝名称 from baby where 1=1"_s;
        if (!c.isEmpty())
            sql += u" and "_s + c.sql;
        sql += u" order by ID"_s;
        sqlite3_stmt *stmt = nullptr;
        QStringList rows;
        const QByteArray utf8 = sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(m_db, utf8.constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        if (!stmt)
            return rows;
        // The placeholders in the prepared statement must equal the values in number, or the
        // bindings below would not line up.
        EXPECT_EQ(sqlite3_bind_parameter_count(stmt), c.values.size());
        for (int i = 0; i < c.values.size(); ++i) {
            const QByteArray value = c.values[i].toUtf8();
            // SQLite parameter indexes start at 1; the length is given in bytes of the UTF-8 text.
            sqlite3_bind_text(stmt, i + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return rows;
    }

    // Counts all rows so a test can show that no keyword removed any.
    int rowCount()
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(m_db, "select count(*) from baby", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const int n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    }

    sqlite3 *m_db = nullptr;
};

TEST_F(KeywordFilterQuery, AndWithinAGroupOrBetweenGroups)
{
    EXPECT_EQ(select(u"连衣裙 夏,T恤"_s), (QStringList{u"夏季连衣裙"_s, u"纯棉T恤"_s}));
    // SQLite's LIKE ignores case for ASCII letters, so "t恤" finds "T恤".
    EXPECT_EQ(select(u"t恤"_s), QStringList{u"纯棉T恤"_s}); // ASCII letters without case
}

TEST_F(KeywordFilterQuery, WildcardsInAWordAreLiteral)
{
    EXPECT_EQ(select(u"100%"_s), QStringList{u"100% cotton"_s});
    EXPECT_EQ(select(u"a_b"_s), QStringList{u"a_b"_s});
    // The single backslash in "k\s" is escaped to two, which matches the literal backslash in the
    // title.
    EXPECT_EQ(select(u"k\\s"_s), QStringList{u"back\\slash"_s});
}

TEST_F(KeywordFilterQuery, QuotesAndStatementCharactersNeverChangeTheStatement)
{
    EXPECT_EQ(select(u"O'Neil"_s), QStringList{u"O'Neil shirt"_s});
    EXPECT_EQ(select(u"\"hi\";"_s), QStringList{u"say \"hi\"; --x"_s});
    EXPECT_EQ(select(u"--x"_s), QStringList{u"say \"hi\"; --x"_s});
    // The input is split at its spaces into words that are all joined by "and"; no title holds all
    // of them.
    EXPECT_TRUE(select(u"x') or ('1'='1"_s).isEmpty());
    EXPECT_TRUE(select(u"'; drop table baby; --"_s).isEmpty());
    EXPECT_EQ(rowCount(), 10);
}

TEST_F(KeywordFilterQuery, AGroupOfBlanksMatchesEveryRow)
{
    // Input of only white space, or a blank group after a comma, lets all ten rows through.
    EXPECT_EQ(select(u"   "_s).size(), 10);
    EXPECT_EQ(select(u"T恤,  "_s).size(), 10);
    EXPECT_EQ(select(u",,,"_s).size(), 10); // no condition at all
}

} // namespace
