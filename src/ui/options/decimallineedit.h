#pragma once

#include <QLineEdit>

#include <optional>

namespace rs {

// A numeric option field for amounts and counts beyond the integer field's range: digits with up to `decimals`
// decimals. After every change an empty field takes its default and a number above the maximum becomes the
// maximum. Reading the value can fail (a count that does not fit); the dialog then reports the save error.
class DecimalLineEdit final : public QLineEdit
{
    Q_OBJECT

public:
    DecimalLineEdit(double defaultValue, double maximum, int decimals, QWidget *parent = nullptr);

    // Shows a currency value (ten-thousandths of a yuan) with the field's number of decimals.
    void setCurrency(qint64 units);
    std::optional<qint64> currency() const;
    // The field as a 32-bit count; nothing when it does not fit.
    std::optional<int> wholeNumber() const;

private:
    void check();

    double m_default;
    double m_maximum;
    int m_decimals;
};

} // namespace rs
