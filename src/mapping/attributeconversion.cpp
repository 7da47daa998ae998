/*
 * Maps a product's Alibaba category and attribute table onto Taobao ids through the mapping tables
 * AliCat/AliTbCat/TbCat, AliPro/AliTbPro/TbPro and AliVal/AliTbVal/TbVal. convert() resets the
 * record's four Taobao fields and takes the conversion turn. It then finds the Taobao category,
 * asking the user at most once per Alibaba category and run. Next, the local Conversion walks the
 * page's attribute rows, turning each value into a "pid:vid;" entry of the record's property text,
 * and may then fill in missing key properties at random. Database failures travel as
 * DatabaseFailure exceptions up to convert(), which turns them and PatternError into unexpected
 * outcomes.
 */
#include "mapping/attributeconversion.h"

#include "foundation/database/database.h"
#include "foundation/text/pattern.h"
#include "mapping/categoryquestion.h"
#include "product/parser/productsteps.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// A statement that failed: the conversion ends and the attempt fails with the engine's text.
struct DatabaseFailure final
{
    QString text;
};

// A Taobao property text "pid:vid;pid:vid;..." seen as its entries. Entries are compared by their property id as a
// whole, so that property 1 never finds the entries of property 21.
struct Entry final
{
    QString pid;
    QString vid;
};

// Pieces without a colon are dropped, and the split happens at the first colon. Example:
// "20000:3;bad;1627207:28341;" gives (20000,3) and (1627207,28341).
QList<Entry> entriesOf(const QString &propertyText)
{
    QList<Entry> entries;
    for (const QString &piece : propertyText.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(u':');
        if (colon < 0)
            continue;
        entries.append({piece.left(colon), piece.mid(colon + 1)});
    }
    return entries;
}

bool hasEntryFor(const QString &propertyText, const QString &pid)
{
    for (const Entry &entry : entriesOf(propertyText)) {
        if (entry.pid == pid)
            return true;
    }
    return false;
}

class Conversion final
{
public:
    // Holds references only: the record is written in place throughout the conversion, and the
    // generator is shared with the owning AttributeConversion under its turn.
    Conversion(Database &db, std::mt19937_64 &random, ProductRecord &record)
        : m_db(db), m_random(random), m_record(record)
    {
    }

    // The first column of the first row as text; empty when there is no row.
    QString first(const QString &sql, std::initializer_list<QVariant> values)
    {
        Statement statement = m_db.prepare(sql);
        statement.bindAll(values);
        // The status is checked after the read, so a step that failed throws instead of passing
        // off as "no row".
        const QString result = statement.next() ? statement.text(0) : QString();
        check(statement);
        return result;
    }

    QStringList column(const QString &sql, std::initializer_list<QVariant> values)
    {
        Statement statement = m_db.prepare(sql);
        statement.bindAll(values);
        QStringList result;
        while (statement.next())
            result.append(statement.text(0));
        check(statement);
        return result;
    }

    // The exception unwinds the whole conversion to the catch in convert().
    void check(const Statement &statement)
    {
        if (!statement.ok())
            throw DatabaseFailure{statement.error()};
    }

    void attributes(const QString &pageText, const QString &aliCatRow);
    void value(const QString &aliRow, int aliInputType, const QString &text);
    void addProperty(const QString &tbRow, QStringList candidates, const QString &text);
    void keyProperties(const QString &tbCatRow);

private:
    // A Taobao property row as the conversion reads it; empty texts when the row does not exist.
    struct TbProperty
    {
        QString pid;
        int inputType = 0;
        QString parentRow;
    };
    // The rows do not change during a conversion, so each is read once.
    const TbProperty &tbProperty(const QString &row)
    {
        // Rows that are missing are cached too, as an entry with an empty pid, input type 0 and
        // empty parent.
        auto found = m_properties.constFind(row);
        if (found != m_properties.constEnd())
            return *found;
        TbProperty property;
        Statement statement = m_db.prepare(u"Select pID,InputType,fID From TbPro Where ID = ?"_s);
        statement.bind(1, row);
        if (statement.next()) {
            property.pid = statement.text(0);
            property.inputType = int(statement.integer(1));
            property.parentRow = statement.text(2);
        }
        check(statement);
        // The reference points into the hash, and a later insert may rehash it; so callers copy
        // the fields they need before calling again, as value() does.
        return *m_properties.insert(row, property);
    }
    QHash<QString, TbProperty> m_properties;

    // Two values of a product that lead to the same Taobao value give one entry.
    void appendEntry(const QString &pid, const QString &vid)
    {
        // Only an identical pid and vid pair counts as a duplicate; another vid for the same pid
        // is still appended.
        const QString entry = pid + u':' + vid + u';';
        for (const Entry &present : entriesOf(m_record.PropertyText)) {
            if (present.pid == pid && present.vid == vid)
                return;
        }
        m_record.PropertyText += entry;
    }
    // A random value of a Taobao property row: its row ID and vID; empty when it has none.
    std::pair<QString, QString> randomValue(const QString &propertyRow);
    void childChain(QString propertyRow, QString valueRow);
    QString randomDigits(int count);

    Database &m_db;
    std::mt19937_64 &m_random;
    ProductRecord &m_record;
};

void Conversion::attributes(const QString &pageText, const QString &aliCatRow)
{
    // Each table row gives its name cell (after de-td1">) and the text of the next <td>. These are
    // rewritten as pname="..." vname="..." lines and then read back field by field.
    static const Pattern rows(uR"~(de-td1">(.*?)<.*?<td>(.*?)<)~");
    static const Pattern namePattern(uR"~(pname="(.+?)")~");
    static const Pattern valuePattern(uR"~(vname="(.+?)")~");
    const QStringList lines = RegexCollectLines(pageText, rows, uR"~(pname="$1" vname="$2")~",
                                                CollectOption::SeparateLines | CollectOption::StripBreaks);
    for (const QString &line : lines) {
        const QString name = RegexCollect(line, namePattern, u"$1");
        const QString valueText = RegexCollect(line, valuePattern, u"$1");
        Statement attribute =
            m_db.prepare(u"Select ID,InputType From AliPro Where cID = ? and pName = ? Order by ID LIMIT 1"_s);
        attribute.bindAll({aliCatRow, name});
        if (!attribute.next()) {
            check(attribute);
            continue;
        }
        const QString aliRow = attribute.text(0);
        const int inputType = int(attribute.integer(1));
        // The statement is dropped before value() prepares statements of its own on the same
        // connection.
        attribute = Statement();

        // Several values come separated by 、; for example "棉、麻" gives "棉" and "麻".
        const QStringList values = valueText.contains(u"、"_s) ? valueText.split(u"、"_s) : QStringList{valueText};
        for (QString one : values) {
            // An empty piece (a trailing list mark) names no value; it would only catch the 其他 fallback.
            one.remove(u"（%）"_s);
            if (!one.isEmpty())
                value(aliRow, inputType, one);
        }
    }
}

void Conversion::value(const QString &aliRow, int aliInputType, const QString &text)
{
    // An Alibaba attribute with no mapping to a Taobao property adds nothing.
    QString tbRow = first(u"Select tpID From AliTbPro Where apID = ? Order by ID LIMIT 1"_s, {aliRow});
    if (tbRow.isEmpty())
        return;
    const TbProperty &property = tbProperty(tbRow);
    const int tbInputType = property.inputType;
    const QString parentRow = property.parentRow;

    // A child property stands under the value chosen for its parent: find the child that hangs under it.
    if (!parentRow.isEmpty() && parentRow != u"0"_s) {
        const QString parentPid = tbProperty(parentRow).pid;
        QString childRow;
        // The child is only found when the parent's entry is already in the property text, so a
        // parent listed later on the page leaves its child unmapped. The path goes from the
        // parent's vID to its TbVal row, then to the TbPro row hanging under that value.
        for (const Entry &entry : entriesOf(m_record.PropertyText)) {
            if (parentPid.isEmpty() || entry.pid != parentPid)
                continue;
            const QString valueRow =
                first(u"Select ID From TbVal Where vID = ? and pID = ? Order by ID LIMIT 1"_s, {entry.vid, parentRow});
            if (!valueRow.isEmpty())
                childRow = first(u"Select ID From TbPro Where vID = ? and fID = ? Order by ID LIMIT 1"_s,
                                 {valueRow, parentRow});
            if (!childRow.isEmpty())
                break;
        }
        // With no matching child under any parent entry, the value is dropped.
        tbRow = childRow;
        if (tbRow.isEmpty())
            return;
    }

    QStringList candidates;
    // Both sides enumerated: the value goes through AliVal and AliTbVal, falling back to the
    // Alibaba 其他 value. Otherwise candidates stay empty and addProperty matches the text against
    // the Taobao value names.
    if (aliInputType != 0 && tbInputType != 0) {
        QString aliValue =
            first(u"Select ID From AliVal Where pID = ? and vName = ? Order by ID LIMIT 1"_s, {aliRow, text});
        if (aliValue.isEmpty())
            aliValue = first(u"Select ID From AliVal Where pID = ? and vName like ? ESCAPE '\\' Order by ID LIMIT 1"_s,
                             {aliRow, likePattern(u"其他")});
        if (aliValue.isEmpty())
            return;
        candidates = column(u"Select tvID From AliTbVal Where avID = ? Order by ID"_s, {aliValue});
        if (candidates.isEmpty())
            return;
    }
    addProperty(tbRow, candidates, text);
}

void Conversion::addProperty(const QString &tbRow, QStringList candidates, const QString &text)
{
    // Name match first, then the property's value whose name contains 其他; without either, nothing
    // is added.
    if (candidates.isEmpty()) {
        QString byName =
            first(u"Select ID From TbVal Where pID = ? and vName = ? Order by ID LIMIT 1"_s, {tbRow, text});
        if (byName.isEmpty())
            byName = first(u"Select ID From TbVal Where pID = ? and vName like ? ESCAPE '\\' Order by ID LIMIT 1"_s,
                           {tbRow, likePattern(u"其他")});
        if (byName.isEmpty())
            return;
        candidates = {byName};
    }
    // An empty pid means the TbPro row does not exist.
    const QString pid = tbProperty(tbRow).pid;
    if (pid.isEmpty())
        return;

    QStringList vids;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString vid = first(u"Select vID From TbVal Where ID = ?"_s, {candidate});
        // Candidates without a TbVal row are dropped, and repeated vIDs are counted once, so two
        // Alibaba values that map to one Taobao value take the single-entry path.
        if (!vid.isEmpty() && !vids.contains(vid))
            vids.append(vid);
    }
    if (vids.size() < 2) {
        if (!vids.isEmpty())
            appendEntry(pid, vids.first());
        return;
    }
    // Several candidates: without an entry for the property yet, all of them; otherwise the entries present are
    // narrowed to those among the candidates.
    if (!hasEntryFor(m_record.PropertyText, pid)) {
        for (const QString &vid : std::as_const(vids))
            appendEntry(pid, vid);
        return;
    }
    // Example: the text "1:5;20:7;20:8;" with pid 20 and vids {8,9} becomes "1:5;20:8;". The 20:7
    // entry goes, and 9 is not added. If no present entry is among the vids, the property loses
    // all its entries.
    QString narrowed;
    for (const Entry &entry : entriesOf(m_record.PropertyText)) {
        if (entry.pid == pid && !vids.contains(entry.vid))
            continue;
        narrowed += entry.pid + u':' + entry.vid + u';';
    }
    m_record.PropertyText = narrowed;
}

std::pair<QString, QString> Conversion::randomValue(const QString &propertyRow)
{
    // ID and vID are joined into one column and split at the first colon, which works because the
    // ID is numeric.
    const QStringList rows = column(u"Select ID || ':' || vID From TbVal where pID = ? Order by ID"_s, {propertyRow});
    if (rows.isEmpty())
        return {};
    // Every value of the property is equally likely; the shared generator is only touched while
    // the turn is held.
    std::uniform_int_distribution<qsizetype> pick(0, rows.size() - 1);
    const QString &row = rows[pick(m_random)];
    const qsizetype colon = row.indexOf(u':');
    return {row.left(colon), row.mid(colon + 1)};
}

QString Conversion::randomDigits(int count)
{
    // Each digit is drawn separately, so leading zeros can occur.
    std::uniform_int_distribution<int> digit(0, 9);
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + digit(m_random));
    return digits;
}

void Conversion::childChain(QString propertyRow, QString valueRow)
{
    // The starting row counts as seen, so a child that points back to it also ends the chain.
    QSet<QString> seen{propertyRow};
    for (;;) {
        // The first child property hanging under the chosen value, by ID.
        Statement child = m_db.prepare(u"Select ID,pID From TbPro where fID = ? and vID = ? Order by ID LIMIT 1"_s);
        child.bindAll({propertyRow, valueRow});
        if (!child.next()) {
            check(child);
            return;
        }
        const QString childRow = child.text(0);
        const QString childPid = child.text(1);
        child = Statement();
        // Damaged data could make a property its own descendant; the chain ends where it repeats.
        if (seen.contains(childRow))
            return;
        seen.insert(childRow);
        const auto [row, vid] = randomValue(childRow);
        if (row.isEmpty())
            return;
        // Appended directly, without appendEntry's duplicate check.
        m_record.PropertyText += childPid + u':' + vid + u';';
        propertyRow = childRow;
        // The next round looks for a child under the value just chosen.
        valueRow = row;
    }
}

void Conversion::keyProperties(const QString &tbCatRow)
{
    struct KeyProperty
    {
        QString row;
        QString pid;
        int inputType;
    };
    QList<KeyProperty> keys;
    {
        Statement statement =
            m_db.prepare(u"Select ID,pID,InputType From TbPro Where isKey = -1 and fID = 0 and cID = ? Order by ID"_s);
        statement.bind(1, tbCatRow);
        while (statement.next())
            keys.append({statement.text(0), statement.text(1), int(statement.integer(2))});
        check(statement);
    }
    for (const KeyProperty &key : std::as_const(keys)) {
        // A key property that the page already filled keeps its values.
        if (hasEntryFor(m_record.PropertyText, key.pid))
            continue;
        const auto [row, vid] = randomValue(key.row);
        // An enumerated key with values gets a random value and its chain of child properties. A
        // typed key, or one without values, gets the fixed entry value here, its pid in
        // InputPropIds and ten random digits in InputPropPairs.
        if (key.inputType != 0 && !row.isEmpty()) {
            m_record.PropertyText += key.pid + u':' + vid + u';';
            childChain(key.row, row);
        } else {
            m_record.PropertyText += key.pid + u":2147483647;"_s;
            m_record.InputPropIds += key.pid + u',';
            m_record.InputPropPairs += randomDigits(10) + u',';
        }
    }
}

} // namespace

// The generator is seeded once per object from the system's random device.
AttributeConversion::AttributeConversion(Config config, CategoryQuestion &question)
    : m_config(std::move(config)), m_question(question), m_random(std::random_device{}())
{
}

void AttributeConversion::startRun()
{
    std::lock_guard lock(m_askedMutex);
    m_asked.clear();
}

QSet<QString> AttributeConversion::AskedCategories() const
{
    std::lock_guard lock(m_askedMutex);
    // Returns a copy taken under the lock, so callers never share the live set.
    return m_asked;
}

ParseOutcome AttributeConversion::ConvertAttributes(ProductAttempt &attempt, ProductRecord &record)
{
    Result<void> opened;
    // Each thread has its own connection; a connection that fails to open fails the attempt before
    // anything is read.
    Database &db = threadConnection(m_config.databasePath, &opened);
    if (!opened)
        return ParseOutcome::unexpected(opened.error());
    return convert(db, record.PageText, record.AliCategoryId, attempt.currentTitle, record);
}

ParseOutcome AttributeConversion::convert(Database &db, const QString &pageText, const QString &aliCategoryId,
                                          const QString &currentTitle, ProductRecord &record)
{
    // The fields are reset before anything else, so a product with no mapping never keeps the
    // previous product's values. After a failure, the fields filled so far stay in the record.
    record.TaobaoCategoryId.clear();
    record.PropertyText.clear();
    record.InputPropIds.clear();
    record.InputPropPairs.clear();

    // One conversion at a time, also while its worker waits for the user's answer.
    std::lock_guard turn(m_turn);
    try {
        Conversion conversion(db, m_random, record);
        const QString aliCatRow =
            conversion.first(u"Select ID From AliCat Where cID = ? Order by ID LIMIT 1"_s, {aliCategoryId});
        QString tbCatRow;
        if (!aliCatRow.isEmpty()) {
            // The join gives both the TbCat row (for key properties) and its category id (for the
            // record).
            Statement pair = db.prepare(u"Select b.ID, b.cID From AliTbCat as a inner join TbCat as b on a.tcID = b.ID "
                                        u"Where a.acID = ? Order by a.ID LIMIT 1"_s);
            pair.bind(1, aliCatRow);
            if (pair.next()) {
                tbCatRow = pair.text(0);
                record.TaobaoCategoryId = pair.text(1);
            }
            conversion.check(pair);
        }

        if (record.TaobaoCategoryId.isEmpty()) {
            bool ask = false;
            {
                std::lock_guard lock(m_askedMutex);
                ask = !m_asked.contains(aliCategoryId);
                m_asked.insert(aliCategoryId);
            }
            if (ask) {
                const CategoryAnswer answer = m_question.AskCategory(aliCategoryId, currentTitle);
                // The product keeps its place in the list for the next run.
                if (answer.stopped)
                    return ParseOutcome::failure(u"下载已停止，商品未转换"_s, false);
                record.TaobaoCategoryId = answer.tbCid;
                tbCatRow = answer.tbCatRowId;
            }
        }

        // The attribute walk needs the Alibaba category row. Key properties need only a Taobao
        // category row, which can also come from the user's answer.
        if (!aliCatRow.isEmpty())
            conversion.attributes(pageText, aliCatRow);
        if (m_config.autoKeyPro && !tbCatRow.isEmpty())
            conversion.keyProperties(tbCatRow);
    } catch (const DatabaseFailure &failure) {
        return ParseOutcome::unexpected(failure.text);
    } catch (const PatternError &error) {
        return ParseOutcome::unexpected(error.message());
    }
    return ParseOutcome::success();
}

} // namespace rs
