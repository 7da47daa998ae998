#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

// An SQL condition with its values bound as parameters, in the order of the "?" in sql.
struct SqlCondition
{
    QString sql;
    QStringList values;

    bool isEmpty() const { return sql.isEmpty(); }
};

// The search condition for a keyword text: groups separated by runs of commas (ASCII or full-width) are joined with
// " or ", the words of a group (separated by white space) with " and ", each word being
// `<column> LIKE ? ESCAPE '\'` with the value "%" + word + "%" (word made literal). "连衣裙 夏,T恤" gives
// ((c LIKE ? ESCAPE '\' and c LIKE ? ESCAPE '\') or (c LIKE ? ESCAPE '\')) with %连衣裙%, %夏%, %T恤%.
// A group of blanks alone gives an empty word, which every row meets; a text of commas alone gives no condition.
// column is a plain identifier (letters, digits, underscore, non-ASCII letters; not starting with a digit) or a
// name in double quotes; anything else throws std::invalid_argument.
SqlCondition KeywordFilterSql(QStringView keywords, QStringView column);

} // namespace rs
