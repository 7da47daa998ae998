/*
 * A line edit for whole numbers: a digits-only validator filters typing, and every text change
 * goes through NumEditCheckChange with this field's default and maximum.
 */
#include "ui/options/numberlineedit.h"

#include "foundation/text/numedit.h"

#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace rs {

NumberLineEdit::NumberLineEdit(int defaultValue, int maximum, QWidget *parent)
    : QLineEdit(parent), m_default(defaultValue), m_maximum(maximum)
{
    // The pattern accepts empty text, so the field can be cleared while typing; check then
    // supplies the correction.
    setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), this));
    setMaximumWidth(fontMetrics().horizontalAdvance(u'0') * 10 + 12);
    connect(this, &QLineEdit::textChanged, this, &NumberLineEdit::check);
    setValue(defaultValue);
}

void NumberLineEdit::check()
{
    // The text is set only when the correction differs; setText fires textChanged again, and this
    // test ends that second round.
    if (const auto corrected = NumEditCheckChange(text(), m_default, m_maximum); corrected && *corrected != text())
        setText(*corrected);
}

int NumberLineEdit::value() const
{
    bool ok = false;
    const int number = text().toInt(&ok);
    // Text that is not an int, such as empty text, reads as the default.
    return ok ? number : m_default;
}

void NumberLineEdit::setValue(int value)
{
    setText(QString::number(value));
}

} // namespace rs
