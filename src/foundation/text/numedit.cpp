/*
 * Formats numbers for option fields and applies the field rule on each change. Both results are
 * written through numEditText.
 */
#include "foundation/text/numedit.h"

#include <QLocale>

namespace rs {

QString numEditText(double value)
{
    // 1.5 gives "1.5000", which is chopped to "1.5"; 3 gives "3.0000", which is chopped to "3".
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // -0.00001 rounds to "-0.0000", which chops to "-0" and is shown as "0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

std::optional<QString> NumEditCheckChange(QStringView text, double defaultValue, double maximum)
{
    if (text.isEmpty())
        return numEditText(defaultValue);
    const QString plain = text.toString().remove(QChar(0xFFE5)).trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (ok && value > maximum)
        return numEditText(maximum);
    return std::nullopt;
}

} // namespace rs
