#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace rs {

// A money amount in fixed point with four decimals: a 64-bit count of ten-thousandths of a yuan. All price
// arithmetic works on these counts, so no binary floating point ever touches a price.
class Currency final
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units) { return Currency(units); }
    // Whole yuan; nullopt when the amount does not fit.
    static std::optional<Currency> fromYuan(qint64 yuan);
    // A stored decimal number (settings keep the amounts as floating point): times 10000, rounded half away from
    // zero; nullopt for NaN, infinity and amounts that do not fit.
    static std::optional<Currency> fromDouble(double value);

    // Reads a decimal number: optional blanks around it, an optional sign, digits with an optional decimal point
    // (".5" and "5." read too) and an optional exponent ("1.5e3"). A fifth and later decimal is rounded half away
    // from zero. nullopt for anything else: empty text, thousands separators, ranges such as "10-20", letters,
    // amounts beyond the 64-bit range.
    static std::optional<Currency> parse(QStringView text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / Scale; }
    constexpr bool isZero() const { return m_units == 0; }

    // Decimal point, at most four decimals, no trailing zeros, no thousands separator: 10, 12.5, 0.0001, -3.25.
    QString toString() const;

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) = default;

private:
    explicit constexpr Currency(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace rs
