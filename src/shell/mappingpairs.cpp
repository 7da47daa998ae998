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
    return MappingStore(m_data.db())
        .DeleteAttributeMappings(all, selection, m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbCat)));
}

Result<void> MappingPairs::deleteValuePairs(bool all, const ScratchSelection &selection)
{
    return MappingStore(m_data.db())
        .DeleteValueMappings(all, selection, m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbPro)));
}

} // namespace rs
