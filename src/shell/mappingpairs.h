#pragma once

#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "mapping/catalogstore.h"

namespace rs {

class DataModule;

// The correspondences between the two sites as the window's mapping pages and editors change them, on the GUI
// thread's connection. A deletion takes all pairs or those selected into the scratch table (the fragment of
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

    // A new category pair of two categories named by their site cIDs, with its attributes and values paired.
    Result<qint64> addCategoryPair(qint64 aliCid, qint64 tbCid);
    // Points a pair at other categories and pairs their attributes anew.
    Result<void> changeCategoryPair(qint64 pairId, qint64 aliCid, qint64 tbCid);
    // A choice made in a grid cell: the attribute (or value) of one site for a pair, or for a new pair when the
    // pair's ID is 0. The pair's ID.
    Result<qint64> chooseAttribute(qint64 attributePairId, Site side, qint64 attributeRow, qint64 categoryPairId,
                                   bool rematchValues);
    Result<qint64> chooseValue(qint64 valuePairId, Site side, qint64 valueRow, qint64 attributePairId);

private:
    DataModule &m_data;
};

} // namespace rs
