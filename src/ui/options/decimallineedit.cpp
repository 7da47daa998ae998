/*
 * Implements the decimal option field. A regular-expression validator limits typing to digits with
 * at most `m_decimals` decimals, and every text change runs check, which lets NumEditCheckChange
 * supply a corrected text. setCurrency turns stored ten-thousandths into text at the field's
 * precision, while currency and wholeNumber parse the text back and return nothing when parsing
 * fails.
 */
#include "ui/options/decimallineedit.h"

#include "foundation/text/numedit.h"
#include "product/rules/currency.h"

#include <QRegularExpressionValidator>

#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace rs {

DecimalLineEdit::DecimalLineEdit(double defaultValue, double maximum, int decimals, QWidget *parent)
    : QLineEdit(parent), m_default(defaultValue), m_maximum(maximum), m_decimals(decimals)
{
    // With 2 decimals the pattern accepts "12", "12." and "12.34" but not "12.345"; with 0
    // decimals it accepts only digits, so a sign or point cannot be typed.
    const QString pattern = decimals > 0 ? u"\\d*(\\.\\d{0,%1})?"_s.arg(decimals) : u"\\d*"_s;
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setMaximumWidth(fontMetrics().horizontalAdvance(u'0') * 14 + 12);
    // This is connected before the default text is set, so that text also passes through check.
    connect(this, &QLineEdit::textChanged, this, &DecimalLineEdit::check);
    setText(numEditText(defaultValue));
}

void DecimalLineEdit::check()
{
    // setText re-enters this slot through textChanged; the comparison stops a rewrite once the
    // correction equals the current text.
    if (const auto corrected = NumEditCheckChange(text(), m_default, m_maximum); corrected && *corrected != text())
        setText(*corrected);
}

void DecimalLineEdit::setCurrency(qint64 units)
{
    // At four or more decimals the units fit exactly, so Currency formats them itself.
    if (m_decimals >= 4) {
        setText(Currency::fromUnits(units).toString());
        return;
    }
    // step is 10 to the power of (4 - decimals). With 2 decimals step is 100, so 12345 units gives
    // (12345 + 50) / 100 = 123, shown as "1.23"; -12350 gives (-12350 - 50) / 100 = -124, shown as
    // "-1.24".
    qint64 step = 1;
    for (int i = m_decimals; i < 4; ++i)
        step *= 10;
    // Half away from zero, as the stored amounts are rounded.
    const qint64 shown = (units + (units < 0 ? -step / 2 : step / 2)) / step;
    const qint64 magnitude = std::llabs(shown);
    qint64 scale = 1;
    for (int i = 0; i < m_decimals; ++i)
        scale *= 10;
    QString text = QString::number(magnitude / scale);
    if (m_decimals > 0)
        text += u'.' + QString::number(magnitude % scale).rightJustified(m_decimals, u'0');
    setText(shown < 0 ? u'-' + text : text);
}

std::optional<qint64> DecimalLineEdit::currency() const
{
    const std::optional<Currency> amount = Currency::parse(text());
    return amount ? std::optional<qint64>(amount->units()) : std::nullopt;
}

std::optional<int> DecimalLineEdit::wholeNumber() const
{
    bool ok = false;
    // The text is trimmed, so spaces around it are accepted. A decimal point makes toLongLong fail
    // and gives nothing, as does a value outside the int range.
    const qlonglong number = text().trimmed().toLongLong(&ok);
    if (!ok || number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace rs
