/*
 * Gives each test a new database file in a temporary directory, opened and holding every table,
 * plus helpers that store one category, attribute or attribute value through the catalogue store
 * and return its row ID. Each helper reports a failed store as a non-fatal expectation that
 * carries the store's error text.
 */
#pragma once

#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "mapping/catalogstore.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QString>

namespace rs::test {

// A fresh database with every table, and helpers that fill the catalogues.
class MappingDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("DB.MDB"));
        // Create, open, then add the tables; an ASSERT here ends SetUp so the test body never runs
        // on a half-built database.
        ASSERT_TRUE(CreateDatabase(m_path).ok());
        ASSERT_TRUE(m_db.open(m_path).ok());
        ASSERT_TRUE(EnsureTables(m_db).ok());
    }

    // Reorders arguments into StoreCategory's order (parent, level, leaf, name); the defaults give
    // a top-level leaf at level 1.
    qint64 category(Site site, qint64 cid, const QString &name, qint64 parent = 0, bool leaf = true, int level = 1)
    {
        const Result<qint64> stored = StoreCategory(m_db, site, cid, parent, level, leaf, name);
        EXPECT_TRUE(stored.ok()) << stored.error().toStdString();
        return stored.value();
    }
    // fID and vID default to 0; a nonzero fID names a parent attribute row, as the child-attribute
    // test uses it.
    qint64 attribute(Site site, qint64 catRow, qint64 pid, const QString &name, int inputType = 1, bool key = false,
                     qint64 fID = 0, qint64 vID = 0)
    {
        const Result<qint64> stored = StoreAttribute(m_db, site, catRow, pid, name, key, inputType, fID, vID);
        EXPECT_TRUE(stored.ok()) << stored.error().toStdString();
        return stored.value();
    }
    qint64 value(Site site, qint64 attributeRow, qint64 vid, const QString &name)
    {
        const Result<qint64> stored = StoreAttributeValue(m_db, site, attributeRow, vid, name);
        EXPECT_TRUE(stored.ok()) << stored.error().toStdString();
        return stored.value();
    }
    // Runs a single-value query and reads the result as an integer, for row counts.
    qint64 count(const QString &sql) { return m_db.scalar(sql).toLongLong(); }

    TempDir m_dir;
    QString m_path;
    Database m_db;
};

} // namespace rs::test
