/*
 * Each method builds a MappingStore on the DataModule's connection for a single call and passes
 * its arguments on; attribute and value deletions also pass the ID of the row current in the
 * matching shared view, read when the call is made.
 */
#include "shell/mappingpairs.h"

#include "foundation/database/datamodule.h"
#include "mapping/mappingstore.h"

namespace rs {

Result<void> MappingPairs::deleteCategoryPairs(bool all, const ScratchSelection &selection)
{
    return MappingStore(m_data.db()).DeleteCategoryMappings(all, selection);
}

Result<void> MappingPairs::deleteAttributePairs(bool all, const ScratchSelection &selection)
{
    // Scoped to the category pair that is current in the AdqAliTbCat view, so a deletion touches
    // only that pair's attributes unless the view moves first.
    return MappingStore(m_data.db())
        .DeleteAttributeMappings(all, selection, m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbCat)));
}

Result<void> MappingPairs::deleteValuePairs(bool all, const ScratchSelection &selection)
{
    // Likewise scoped to the attribute pair current in the AdqAliTbPro view.
    return MappingStore(m_data.db())
        .DeleteValueMappings(all, selection, m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbPro)));
}

Result<qint64> MappingPairs::addCategoryPair(qint64 aliCid, qint64 tbCid)
{
    return MappingStore(m_data.db()).AddCategoryMapping(aliCid, tbCid);
}

Result<void> MappingPairs::changeCategoryPair(qint64 pairId, qint64 aliCid, qint64 tbCid)
{
    return MappingStore(m_data.db()).ChangeCategoryMapping(pairId, aliCid, tbCid);
}

Result<qint64> MappingPairs::chooseAttribute(qint64 attributePairId, Site side, qint64 attributeRow,
                                             qint64 categoryPairId, bool rematchValues)
{
    return MappingStore(m_data.db())
        .ChooseAttribute(attributePairId, side, attributeRow, categoryPairId, rematchValues);
}

Result<qint64> MappingPairs::chooseValue(qint64 valuePairId, Site side, qint64 valueRow, qint64 attributePairId)
{
    return MappingStore(m_data.db()).ChooseValue(valuePairId, side, valueRow, attributePairId);
}

} // namespace rs
