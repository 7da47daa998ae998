#pragma once

#include "foundation/database/database.h"
#include "foundation/database/schema.h"

namespace rs {

class DataModule;

// The correspondences between the two sites as the window's mapping pages edit them, on the GUI thread's
// connection. A deletion takes all pairs or those selected into the scratch table (the fragment of
// SelectionToScratch for "mid"), with everything below them.
class MappingPairs final
{
public:
    explicit MappingPairs(DataModule &data) : m_data(data) {}

    Result<void> deleteCategoryPairs(bool all, const ScratchSelection &selection);
    // Within the category pair that is current in the shared views.
    Result<void> deleteAttributePairs(bool all, const ScratchSelection &selection);
    // Within the attribute pair that is current in the shared views.
    Result<void> deleteValuePairs(bool all, const ScratchSelection &selection);

private:
    DataModule &m_data;
};

} // namespace rs
