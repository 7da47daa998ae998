#pragma once

#include <QLineEdit>

namespace rs {

// A numeric option field: after every change an empty field takes its default and a number above the maximum
// becomes the maximum.
class NumberLineEdit final : public QLineEdit
{
    Q_OBJECT

public:
    NumberLineEdit(int defaultValue, int maximum, QWidget *parent = nullptr);

    int value() const;
    void setValue(int value);

private:
    void check();

    int m_default;
    int m_maximum;
};

} // namespace rs
