/*
 * Writes and reads the tab-separated mapping file. The writer walks each category with its
 * attributes, values and sale aliases, escaping text fields and counting records for the closing
 * end line. The reader decodes UTF-8 and then parses line by line: the magic header must come
 * first, and later records attach to the latest category or attribute. The end line's counts must
 * match what was read. Field reads go through Record, which keeps the first error with its line
 * number, and any error discards everything read.
 */
#include "mapping/mappingfile.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString Magic = u"ruoshan-mapping"_s;

// The backslash is doubled first so that an escaped tab stays distinct from a literal backslash
// followed by t: a field of a, tab, b becomes a, backslash, t, b. Tab and newline are escaped so
// that a field can never split a record or a line.
QString escaped(const QString &field)
{
    QString text;
    text.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case u'\\':
            text += u"\\\\"_s;
            break;
        case u'\t':
            text += u"\\t"_s;
            break;
        case u'\n':
            text += u"\\n"_s;
            break;
        case u'\r':
            text += u"\\r"_s;
            break;
        default:
            text += c;
        }
    }
    return text;
}

// Reverses escaped: a field ending in a lone backslash, or a backslash before anything other than
// a backslash, t, n or r, fails the whole field.
bool unescape(QStringView field, QString &text)
{
    text.clear();
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            text += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i].unicode()) {
        case u'\\':
            text += u'\\';
            break;
        case u't':
            text += u'\t';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

QString line(std::initializer_list<QString> fields)
{
    QStringList parts;
    for (const QString &field : fields)
        parts.append(field);
    return parts.join(u'\t') + u'\n';
}

QString n(qint64 value)
{
    return QString::number(value);
}

// Reads the fields of one record; every read keeps the first failure.
class Record final
{
public:
    Record(int lineNo, const QList<QStringView> &fields) : m_lineNo(lineNo), m_fields(fields) {}

    bool expect(qsizetype count)
    {
        if (m_fields.size() != count)
            fail(u"“%1”记录应有 %2 个字段，实有 %3 个"_s.arg(m_fields[0].toString()).arg(count).arg(m_fields.size()));
        return m_error.isEmpty();
    }
    // A missing field reads as an empty view, which fails the number parse, and negative numbers
    // fail too, so every accepted id is zero or more. The value is returned even on failure;
    // callers check error() afterwards.
    qint64 id(qsizetype at)
    {
        bool ok = false;
        const qint64 value = m_fields.value(at).toLongLong(&ok);
        if (!ok || value < 0)
            fail(u"第 %1 个字段“%2”不是编码"_s.arg(at + 1).arg(m_fields.value(at).toString()));
        return value;
    }
    QString text(qsizetype at)
    {
        QString value;
        if (!unescape(m_fields.value(at), value))
            fail(u"第 %1 个字段的反斜杠后只能是 \\\\、\\t、\\n 或 \\r"_s.arg(at + 1));
        return value;
    }
    // Only the first failure is kept, so later reads of a broken record cannot replace the reason
    // the user sees.
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = u"第 %1 行："_s.arg(m_lineNo) + why;
    }
    const QString &error() const { return m_error; }

private:
    int m_lineNo;
    QList<QStringView> m_fields;
    QString m_error;
};

} // namespace

QByteArray WriteMappingFile(const QList<MappedCategory> &categories)
{
    // The header comes first, then a comment line that the reader skips; the four counters feed
    // the end line that lets the reader detect a cut file.
    QString text = line({Magic, n(MappingFileVersion)});
    text += u"# 若山货源采集器的类目属性对应：类目、属性、属性值对应和销售属性别名，以两个网站的编码对应\n"_s;
    qint64 attributes = 0;
    qint64 values = 0;
    qint64 aliases = 0;
    for (const MappedCategory &category : categories) {
        text += line({u"category"_s, n(category.aliCid), escaped(category.aliPath), n(category.tbCid),
                      escaped(category.tbPath)});
        for (const MappedAttribute &attribute : category.attributes) {
            text += line({u"attribute"_s, n(attribute.aliPid), escaped(attribute.aliName), n(attribute.tbPid),
                          escaped(attribute.tbName)});
            for (const MappedValue &value : attribute.values)
                text +=
                    line({u"value"_s, n(value.aliVid), escaped(value.aliName), n(value.tbVid), escaped(value.tbName)});
            values += attribute.values.size();
        }
        attributes += category.attributes.size();
        for (const MappedSaleAlias &alias : category.aliases)
            text += line({u"alias"_s, escaped(alias.saleType), n(alias.saleTypeId), escaped(alias.saleName),
                          n(alias.saleNameId), escaped(alias.alias)});
        aliases += category.aliases.size();
    }
    text += line({u"end"_s, n(categories.size()), n(attributes), n(values), n(aliases)});
    return text.toUtf8();
}

MappingFileRead ReadMappingFile(const QByteArray &bytes)
{
    MappingFileRead read;
    // Stateless decoding with an error check rejects the whole file if any byte sequence is not
    // valid UTF-8, before anything is parsed.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        read.error = u"文件不是 UTF-8 文本"_s;
        return read;
    }
    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QList<MappedCategory> categories;
    qint64 attributes = 0;
    qint64 values = 0;
    qint64 aliases = 0;
    bool header = false;
    bool ended = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        QStringView content = lines[i];
        // Dropping a trailing carriage return lets files with Windows line endings parse the same
        // way.
        if (content.endsWith(u'\r'))
            content.chop(1);
        // A byte-order mark is taken off only the first physical line; anywhere else it stays part
        // of the field.
        if (i == 0 && content.startsWith(QChar(0xFEFF)))
            content = content.mid(1);
        // Blank and comment lines are skipped before the header check, so comments may come before
        // the magic line, and lineNo still counts them.
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        Record record(lineNo, content.split(u'\t'));
        const QList<QStringView> fields = content.split(u'\t');
        const QStringView kind = fields[0];
        if (ended) {
            record.fail(u"结束行后面还有内容"_s);
        } else if (!header) {
            // A wrong first record is reported without a line number, as a file of another kind
            // rather than a broken record.
            if (kind != Magic || fields.size() != 2) {
                read.error = u"文件不是若山类目属性对应文件（第一行应为“%1<TAB>版本”）"_s.arg(Magic);
                return read;
            }
            const qint64 version = record.id(1);
            // The version is compared only when it parsed, so a non-numeric version reports the
            // parse error instead.
            if (record.error().isEmpty() && version != MappingFileVersion)
                record.fail(u"文件版本 %1 不受支持，本程序读取版本 %2"_s.arg(version).arg(MappingFileVersion));
            header = true;
        } else if (kind == u"category"_s) {
            if (record.expect(5)) {
                MappedCategory category;
                category.aliCid = record.id(1);
                category.aliPath = record.text(2);
                category.tbCid = record.id(3);
                category.tbPath = record.text(4);
                category.line = lineNo;
                categories.append(category);
            }
        } else if (kind == u"attribute"_s) {
            // Attribute and alias records belong to the last category read, and a value belongs to
            // the last attribute of that category, so a value before any attribute is refused.
            if (categories.isEmpty())
                record.fail(u"属性对应前面没有类目对应"_s);
            else if (record.expect(5)) {
                MappedAttribute attribute;
                attribute.aliPid = record.id(1);
                attribute.aliName = record.text(2);
                attribute.tbPid = record.id(3);
                attribute.tbName = record.text(4);
                attribute.line = lineNo;
                categories.last().attributes.append(attribute);
                ++attributes;
            }
        } else if (kind == u"value"_s) {
            if (categories.isEmpty() || categories.last().attributes.isEmpty())
                record.fail(u"属性值对应前面没有属性对应"_s);
            else if (record.expect(5)) {
                MappedValue value;
                value.aliVid = record.id(1);
                value.aliName = record.text(2);
                value.tbVid = record.id(3);
                value.tbName = record.text(4);
                value.line = lineNo;
                categories.last().attributes.last().values.append(value);
                ++values;
            }
        } else if (kind == u"alias"_s) {
            if (categories.isEmpty())
                record.fail(u"销售属性别名前面没有类目对应"_s);
            else if (record.expect(6)) {
                MappedSaleAlias alias;
                alias.saleType = record.text(1);
                alias.saleTypeId = record.id(2);
                alias.saleName = record.text(3);
                alias.saleNameId = record.id(4);
                alias.alias = record.text(5);
                alias.line = lineNo;
                categories.last().aliases.append(alias);
                ++aliases;
            }
        } else if (kind == u"end"_s) {
            if (record.expect(5)) {
                // Counts are compared in the order categories, attributes, values, aliases.
                // Example: two category records with an end line saying 3 fail with 类目 2/3.
                const qint64 counts[] = {record.id(1), record.id(2), record.id(3), record.id(4)};
                const qint64 found[] = {categories.size(), attributes, values, aliases};
                if (record.error().isEmpty() && !std::equal(std::begin(counts), std::end(counts), std::begin(found)))
                    record.fail(
                        u"记录数与结束行不符（类目 %1/%2，属性 %3/%4，属性值 %5/%6，别名 %7/%8）"_s.arg(found[0])
                            .arg(counts[0])
                            .arg(found[1])
                            .arg(counts[1])
                            .arg(found[2])
                            .arg(counts[2])
                            .arg(found[3])
                            .arg(counts[3]));
            }
            // This is set even when the count check failed, because that failure ends the read
            // just below; any record after this line fails.
            ended = true;
        } else {
            record.fail(u"不认识的记录“%1”"_s.arg(kind.toString()));
        }
        // The first bad record ends the read with its reason, and read.categories stays empty.
        if (!record.error().isEmpty()) {
            read.error = record.error();
            return read;
        }
    }
    // A file with only blank or comment lines has no header and counts as empty; categories are
    // handed over only once the end line has been reached.
    if (!header)
        read.error = u"文件是空的"_s;
    else if (!ended)
        read.error = u"文件不完整：没有结束行"_s;
    else
        read.categories = std::move(categories);
    return read;
}

} // namespace rs
