#pragma once

#include "mapping/mappingstore.h"

#include <QString>

#include <optional>

namespace rs {

class Database;

// What the conversion window does with the database for one question: the Alibaba category asked about, its
// category pair and the first guess, then the save of the user's choice with the automatic attribute pairs.
class CategoryConversion final
{
public:
    explicit CategoryConversion(Database &db) : m_db(db) {}

    // Reads the Alibaba category of the question and its pair (none when the category is not stored).
    void begin(qint64 aliCid);

    bool aliKnown() const { return m_aliRow != 0; }
    qint64 aliRow() const { return m_aliRow; }
    const QString &aliName() const { return m_aliName; }
    // The names from the top category down, joined by ">>".
    const QString &aliPath() const { return m_aliPath; }
    qint64 pairId() const { return m_pairId; }
    qint64 tbRow() const { return m_tbRow; }
    // The Taobao cID of the pair; 0 when there is none.
    qint64 pairedTbCid() const { return m_pairedTbCid; }

    struct Saved
    {
        QString chosenTbCid;   // empty when no category was chosen
        QString chosenTbCatId; // the TbCat row ID of the choice, "0" when the cID has no row
        // Sides whose category has no attributes yet: their downloads must run before the attributes can pair.
        bool aliAttributesMissing = false;
        bool tbAttributesMissing = false;
        bool ok() const { return !aliAttributesMissing && !tbAttributesMissing; }
    };
    // Stores the pair of the Alibaba category with the chosen Taobao category (when the Alibaba category is
    // stored): a pair that pointed at another Taobao category loses its attribute and value pairs first, then the
    // attributes are paired by name. Store errors are not reported: the choice is still handed back.
    Saved save(std::optional<qint64> chosenTbCid);

    // Attributes have arrived: pairs them again when both categories are known. False on a store error.
    bool attributesArrived();

private:
    qint64 attributeCount(const QString &table, qint64 categoryRow);

    Database &m_db;
    qint64 m_aliRow = 0;
    QString m_aliName;
    QString m_aliPath;
    qint64 m_pairId = 0;
    qint64 m_tbRow = 0;
    qint64 m_pairedTbCid = 0;
};

} // namespace rs
