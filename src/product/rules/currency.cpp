#include "product/rules/currency.h"

#include <cmath>
#include <limits>
#include <vector>

namespace rs {

namespace {

constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

std::optional<Currency> Currency::fromYuan(qint64 yuan)
{
    qint64 units = 0;
    if (qMulOverflow(yuan, Scale, &units))
        return std::nullopt;
    return Currency(units);
}

std::optional<Currency> Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = std::round(value * Scale); // std::round: half away from zero
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        return std::nullopt;
    return Currency(static_cast<qint64>(scaled));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Significant digits of the mantissa and the number of them that stand before the decimal point.
    std::vector<int> digits;
    qint64 pointPos = 0;
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        anyDigit = true;
        const int d = text[i].unicode() - u'0';
        if (!digits.empty() || d != 0) {
            digits.push_back(d);
            ++pointPos;
        }
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            anyDigit = true;
            const int d = text[i].unicode() - u'0';
            if (!digits.empty() || d != 0)
                digits.push_back(d);
            else
                --pointPos; // a leading zero after the point moves the first significant digit right
            ++i;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        if (i >= n || !isDigit(text[i]))
            return std::nullopt;
        qint64 exponent = 0;
        while (i < n && isDigit(text[i])) {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
            ++i;
        }
        pointPos += expNegative ? -exponent : exponent;
    }
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;

    if (digits.empty())
        return Currency(0);
    // Digits up to the fourth decimal make the units; the next one decides the rounding.
    const qint64 kept = pointPos + 4;
    if (kept > 19)
        return std::nullopt; // at least 20 digits of units: beyond the 64-bit range
    quint64 units = 0;
    for (qint64 k = 0; k < kept; ++k) {
        const int d = k < static_cast<qint64>(digits.size()) ? digits[static_cast<size_t>(k)] : 0;
        if (units > (std::numeric_limits<quint64>::max() - 9) / 10)
            return std::nullopt;
        units = units * 10 + static_cast<quint64>(d);
    }
    if (kept >= 0 && kept < static_cast<qint64>(digits.size()) && digits[static_cast<size_t>(kept)] >= 5)
        ++units;
    if (units > static_cast<quint64>(MaxUnits))
        return std::nullopt;
    const auto value = static_cast<qint64>(units);
    return Currency(negative ? -value : value);
}

QString Currency::toString() const
{
    const bool negative = m_units < 0;
    // Magnitude in unsigned arithmetic so that the most negative amount has one too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(m_units) : static_cast<quint64>(m_units);
    const quint64 whole = magnitude / Scale;
    quint64 fraction = magnitude % Scale;

    QString out;
    if (negative)
        out += u'-';
    out += QString::number(whole);
    if (fraction != 0) {
        int width = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        out += u'.';
        out += QStringLiteral("%1").arg(fraction, width, 10, QLatin1Char('0'));
    }
    return out;
}

} // namespace rs
