#include "shell/mappingpairs.h"

#include "foundation/database/datamodule.h"
#include "mapping/mappingstore.h"

namespace rs {

DbResult MappingPairs::deleteCategoryPairs(bool all, const ScratchSelection &selection)
{
    return MappingStore(m_data.db()).DeleteCategoryMappings(all, selection);
}

DbResult MappingPairs::deleteAttributePairs(bool all, const ScratchSelection &selection)
{
    return MappingStore(m_data.db())
        .DeleteAttributeMappings(all, selection, m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbCat)));
}

DbResult MappingPairs::deleteValuePairs(bool all, const ScratchSelection &selection)
{
    return MappingStore(m_data.db())
        .DeleteValueMappings(all, selection, m_data.CurrentViewId(m_data.view(ViewName::AdqAliTbPro)));
}

} // namespace rs
