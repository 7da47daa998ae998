#pragma once

#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "mapping/catalogstore.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace rs {

// Names that pair automatically: equal, or one contains the other, compared exactly. Two empty names match; an
// empty name is contained in no other name.
bool MatchNames(QStringView a, QStringView b);

// The category pair of an Alibaba category row: its ID, the Taobao row and that row's Taobao cID; 0, 0, 0 when the
// category has no pair.
struct CategoryMappingInfo final
{
    qint64 pairId = 0;
    qint64 tbRow = 0;
    qint64 tbCid = 0;
};

// The correspondences between the two sites: category pairs (AliTbCat), attribute pairs within a category pair
// (AliTbPro) and value pairs within an attribute pair (AliTbVal), all by row ID. Works on the connection it is
// given, on the calling thread; every operation catches its errors and returns them as text.
class MappingStore final
{
public:
    explicit MappingStore(Database &db) : m_db(db) {}

    // Pairs two categories named by their site cIDs and pairs their attributes; gives the pair ID. The same two
    // categories may be paired more than once.
    Result<qint64> AddCategoryMapping(qint64 aliCid, qint64 tbCid);
    // Points a pair at other categories: its attribute and value pairs are removed, then matched anew.
    Result<void> ChangeCategoryMapping(qint64 pairId, qint64 aliCid, qint64 tbCid);
    // Updates the pair pairId, or adds one when there is none (pairId then names it), and pairs the attributes.
    Result<void> SaveCategoryMapping(qint64 &pairId, qint64 aliRow, qint64 tbRow);

    // Finds the identical pair or adds it.
    Result<qint64> AddAttributeMapping(qint64 apID, qint64 tpID, qint64 atcID);
    Result<qint64> AddValueMapping(qint64 avID, qint64 tvID, qint64 atpID);

    // Pairs the top-level attributes of two category rows by name, lowest row IDs first, each attribute in at most
    // one pair, and the values of every new attribute pair. Pairs that exist already are kept, not repeated.
    Result<void> MatchAttributes(qint64 pairId, qint64 aliRow, qint64 tbRow);
    // Pairs every Alibaba value of an attribute with every Taobao value whose name matches.
    Result<void> MatchValues(qint64 attributePairId, qint64 aliAttributeRow, qint64 tbAttributeRow);

    // A choice in an attribute pair grid: the Alibaba (or Taobao) attribute row of the attribute pair
    // attributePairId, or of a new pair of the category pair categoryPairId when attributePairId is 0. Choosing
    // another attribute for an existing pair removes its value pairs; with rematchValues the values of the pair are
    // then matched anew. Gives the attribute pair's ID.
    Result<qint64> ChooseAttribute(qint64 attributePairId, Site side, qint64 attributeRow, qint64 categoryPairId,
                                   bool rematchValues);
    // The same for a value of the value pair valuePairId, or of a new pair of the attribute pair attributePairId.
    Result<qint64> ChooseValue(qint64 valuePairId, Site side, qint64 valueRow, qint64 attributePairId);

    // Removes the attribute pairs of a category pair with their value pairs.
    Result<void> ClearMappingDetails(qint64 pairId);
    // Removes the value pairs of an attribute pair.
    Result<void> ClearValueMappings(qint64 attributePairId);

    // Deletes all pairs, or those selected into the scratch table (the fragment of SelectionToScratch for "mid"),
    // with everything below them. Attribute pairs are those of the category pair categoryPairId, value pairs those
    // of the attribute pair attributePairId.
    Result<void> DeleteCategoryMappings(bool all, const ScratchSelection &selection);
    Result<void> DeleteAttributeMappings(bool all, const ScratchSelection &selection, qint64 categoryPairId);
    Result<void> DeleteValueMappings(bool all, const ScratchSelection &selection, qint64 attributePairId);

    // The TbCat row ID of a Taobao cID as text; "0" when there is none or on an error.
    QString TbCategoryRowId(qint64 tbCid);
    // The names of an Alibaba category and its ancestors from the top down, joined by ">>". A parent that is
    // missing ends the path; a parent chain that loops back is cut where it repeats.
    QString AliCategoryPath(qint64 aliCid);
    CategoryMappingInfo FindCategoryMapping(qint64 aliRow);

private:
    bool rowIdOfCid(const QString &table, qint64 cid, qint64 &row, QString &error);
    Result<void> matchAttributes(qint64 pairId, qint64 aliRow, qint64 tbRow);

    Database &m_db;
};

} // namespace rs
