#pragma once

#include <QComboBox>

class QAction;

namespace rs {

// The address box: the address history as its drop-down, its own pop-up menu with the text commands and the
// address manager, and a click that selects the whole text.
class AddressComboBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit AddressComboBox(QWidget *parent = nullptr);

    // Fills the drop-down with the history in order, keeps the text, and widens the list to its widest entry.
    void setHistory(const QStringList &history);

    QAction *managerAction() const { return m_managerAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *m_managerAction;
};

} // namespace rs
