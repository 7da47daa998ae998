#pragma once

#include <QDialog>

class QCheckBox;

namespace rs {

class Prompter;

// "温馨提示": shown before a list run while the welcome notice is on.
class WelcomeDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit WelcomeDialog(Prompter &prompter, QWidget *parent = nullptr);

    bool dontShowAgain() const;

private:
    QCheckBox *m_dontShowCheckBox;
};

} // namespace rs
