#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rs {

// The mapping file: category pairs with their attribute pairs, value pairs and sale aliases, named by the sites'
// ids (and, for the reader, their names), never by row IDs, so that a mapping can move between databases.
//
// UTF-8 text, one record per line, fields separated by a tab; a backslash in a field starts \\, \t, \n or \r:
//
//     ruoshan-mapping <TAB> 1
//     category  <TAB> Alibaba cID <TAB> Alibaba path <TAB> Taobao cID <TAB> Taobao path
//     attribute <TAB> Alibaba pID <TAB> name         <TAB> Taobao pID <TAB> name        (of the category above)
//     value     <TAB> Alibaba vID <TAB> text         <TAB> Taobao vID <TAB> text        (of the attribute above)
//     alias     <TAB> sale type   <TAB> type id      <TAB> sale name  <TAB> name id <TAB> alias (of the category)
//     end       <TAB> categories  <TAB> attributes   <TAB> values     <TAB> aliases   (the counts of the records)
//
// Empty lines and lines that start with "#" are passed over. The end line makes a cut file show as damaged.

struct MappedValue final
{
    qint64 aliVid = 0;
    QString aliName;
    qint64 tbVid = 0;
    QString tbName;
    int line = 0;
};

struct MappedAttribute final
{
    qint64 aliPid = 0;
    QString aliName;
    qint64 tbPid = 0;
    QString tbName;
    QList<MappedValue> values;
    int line = 0;
};

struct MappedSaleAlias final
{
    QString saleType;
    qint64 saleTypeId = 0;
    QString saleName;
    qint64 saleNameId = 0;
    QString alias;
    int line = 0;
};

struct MappedCategory final
{
    qint64 aliCid = 0;
    QString aliPath;
    qint64 tbCid = 0;
    QString tbPath;
    QList<MappedAttribute> attributes;
    QList<MappedSaleAlias> aliases;
    int line = 0;
};

inline constexpr int MappingFileVersion = 1;

QByteArray WriteMappingFile(const QList<MappedCategory> &categories);

// The categories of a file, or the reason it cannot be read ("第 N 行：..."), with nothing taken from it.
struct MappingFileRead final
{
    QList<MappedCategory> categories;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
MappingFileRead ReadMappingFile(const QByteArray &bytes);

} // namespace rs
