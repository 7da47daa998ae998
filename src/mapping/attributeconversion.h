#pragma once

#include "product/parser/productrecord.h"

#include <QSet>
#include <QString>

#include <mutex>
#include <random>

namespace rs {

class CategoryQuestion;
class Database;
struct ProductAttempt;

// Turns a product's Alibaba category and attribute table into the Taobao category, the property text and the
// user-input properties, through the mapping tables. One object serves a whole product run: it holds the run's
// conversion turn (one conversion at a time, also while a worker waits for the user's answer) and the Alibaba
// categories the user was already asked about.
class AttributeConversion final
{
public:
    struct Config
    {
        QString databasePath;
        bool autoKeyPro = false; // fill missing key properties with random values
    };

    AttributeConversion(Config config, CategoryQuestion &question);

    // For the product parser: reads the attempt's page and fills the record's four Taobao fields. A database
    // error fails the attempt with the engine's text.
    ParseOutcome ConvertAttributes(ProductAttempt &attempt, ProductRecord &record);
    // The same on a given connection, from the page text, the Alibaba category id and the current title.
    ParseOutcome convert(Database &db, const QString &pageText, const QString &aliCategoryId,
                         const QString &currentTitle, ProductRecord &record);

    // A product run starts: nobody has been asked yet.
    void startRun();
    QSet<QString> AskedCategories() const;

private:
    const Config m_config;
    CategoryQuestion &m_question;

    std::mutex m_turn; // the conversion turn
    mutable std::mutex m_askedMutex;
    QSet<QString> m_asked;
    std::mt19937_64 m_random; // used only while holding the turn
};

} // namespace rs
