/*
 * Sets up the editable address combo box. Its line edit gets an action-based pop-up menu: cut,
 * copy, paste, delete and select all, a separator, and the manager action that callers reach
 * through managerAction. An event filter makes a mouse press select the whole text, and setHistory
 * refills the list without losing what is typed.
 */
#include "ui/listing/addresscombobox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rs {

AddressComboBox::AddressComboBox(QWidget *parent)
    : QComboBox(parent), m_managerAction(new QAction(u"阿里巴巴地址管理"_s, this))
{
    setEditable(true);
    // NoInsert keeps Enter from adding typed text to the list, so the items come only from
    // setHistory.
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QLineEdit *edit = lineEdit();
    edit->installEventFilter(this);
    edit->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The generic lambda takes any QLineEdit slot pointer, so each menu entry is one call.
    const auto add = [this, edit](const QString &text, auto slot) {
        auto *action = new QAction(text, this);
        connect(action, &QAction::triggered, edit, slot);
        edit->addAction(action);
    };
    add(u"剪切"_s, &QLineEdit::cut);
    add(u"复制"_s, &QLineEdit::copy);
    add(u"粘贴"_s, &QLineEdit::paste);
    add(u"删除"_s, &QLineEdit::del);
    add(u"全选"_s, &QLineEdit::selectAll);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    edit->addAction(separator);
    edit->addAction(m_managerAction);
}

void AddressComboBox::setHistory(const QStringList &history)
{
    // clear() also empties the edit text of an editable combo box, so the text is saved first and
    // put back.
    const QString text = currentText();
    clear();
    addItems(history);
    setEditText(text);
    int widest = width();
    for (const QString &entry : history)
        widest = std::max(widest, fontMetrics().horizontalAdvance(entry) + 30);
    view()->setMinimumWidth(widest);
}

bool AddressComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Deferred by a zero timer so the selection is made after the line edit has handled the press,
    // which would otherwise place the cursor over it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        QTimer::singleShot(0, lineEdit(), &QLineEdit::selectAll);
    return QComboBox::eventFilter(watched, event);
}

} // namespace rs
