#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace rs {

// "关闭提示": asked when the main window is closed, while the close prompt is on.
class ClosePromptDialog final : public QDialog
{
    Q_OBJECT

public:
    // Without a tray the first item is disabled with the reason beside it and "退出程序" is selected.
    explicit ClosePromptDialog(bool trayAvailable = true, QWidget *parent = nullptr);

    bool minimiseChosen() const;
    bool dontAskAgain() const;

private:
    QRadioButton *m_minimiseRadioButton;
    QRadioButton *m_quitRadioButton;
    QCheckBox *m_dontAskCheckBox;
};

} // namespace rs
