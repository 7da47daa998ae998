/*
 * Answers one category-conversion question against the database. begin() must run first, because
 * it fills the Alibaba row, name, path and current pair that save() and attributesArrived() read.
 * save() turns the chosen Taobao cID into a row, resets the pair's details when that row changes,
 * stores the pair and reports which side still lacks attributes.
 */
#include "mapping/categoryconversion.h"

#include "foundation/database/database.h"

using namespace Qt::StringLiterals;

namespace rs {

void CategoryConversion::begin(qint64 aliCid)
{
    // Reset first, so an unknown cID leaves aliKnown() false and carries no pair over from an
    // earlier question.
    m_aliRow = 0;
    m_aliName.clear();
    m_aliPath.clear();
    m_pairId = 0;
    m_tbRow = 0;
    m_pairedTbCid = 0;

    MappingStore store(m_db);
    Statement category = m_db.prepare(u"Select ID,CName,pID from AliCat where cID = ? Order by ID"_s);
    category.bind(1, aliCid);
    if (!category.next())
        return;
    m_aliRow = category.integer(0);
    m_aliName = category.text(1);
    const qint64 parentCid = category.integer(2);
    // A category whose parent cID is 0 is its own path; otherwise the parent's path is extended,
    // e.g. "A>>B" and name "C" give "A>>B>>C".
    m_aliPath = parentCid != 0 ? store.AliCategoryPath(parentCid) + u">>"_s + m_aliName : m_aliName;

    const CategoryMappingInfo pair = store.FindCategoryMapping(m_aliRow);
    m_pairId = pair.pairId;
    m_tbRow = pair.tbRow;
    m_pairedTbCid = pair.tbCid;
}

qint64 CategoryConversion::attributeCount(const QString &table, qint64 categoryRow)
{
    return m_db.scalar(u"Select Count(0) From %1 where cID = ?"_s.arg(table), {categoryRow}).toLongLong();
}

CategoryConversion::Saved CategoryConversion::save(std::optional<qint64> chosenTbCid)
{
    MappingStore store(m_db);
    Saved saved;
    qint64 chosenRow = 0;
    if (chosenTbCid) {
        saved.chosenTbCid = QString::number(*chosenTbCid);
        saved.chosenTbCatId = store.TbCategoryRowId(*chosenTbCid);
        chosenRow = saved.chosenTbCatId.toLongLong();
    } else {
        saved.chosenTbCatId = u"0"_s;
    }
    if (!aliKnown())
        return saved;

    // A change of Taobao row, including to 0 when nothing was chosen, drops the old pair's
    // attribute and value pairs before the new row is kept.
    if (chosenRow != m_tbRow) {
        // Store errors of the save are not shown: the pair may then stay incomplete, the worker gets the choice.
        if (m_pairId != 0)
            static_cast<void>(store.ClearMappingDetails(m_pairId));
        m_tbRow = chosenRow;
    }
    if (!store.SaveCategoryMapping(m_pairId, m_aliRow, m_tbRow))
        return saved;
    saved.aliAttributesMissing = attributeCount(u"AliPro"_s, m_aliRow) == 0;
    saved.tbAttributesMissing = m_tbRow != 0 && attributeCount(u"TbPro"_s, m_tbRow) == 0;
    return saved;
}

bool CategoryConversion::attributesArrived()
{
    // With either side unknown there is nothing to pair, which counts as success.
    if (m_aliRow == 0 || m_tbRow == 0)
        return true;
    return bool(MappingStore(m_db).MatchAttributes(m_pairId, m_aliRow, m_tbRow));
}

} // namespace rs
