/*
 * Lays out the shared frame of the option dialogs and ties its three buttons to SettingsForm: save
 * calls save(), quit rejects, and help opens m_helpPage through the prompter. When a save ends,
 * saveFinished accepts the dialog whatever its result. The free functions build the small controls
 * the dialogs share and convert between a choice list's index and a stored int.
 */
#include "ui/options/optiondialog.h"

#include "ui/main/windowprompter.h"
#include "ui/options/filterframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

OptionDialog::OptionDialog(SettingsStore &settings, WindowPrompter &prompter, SettingsGroup group,
                           const QString &caption, const QString &helpPage, QWidget *parent)
    : QDialog(parent), SettingsForm(settings, prompter, group), m_contentLayout(new QVBoxLayout),
      m_buttonLayout(new QHBoxLayout), m_saveButton(new QPushButton(u"&S保  存"_s)),
      m_quitButton(new QPushButton(u"&T退  出"_s)), m_helpButton(new QPushButton(u"&H帮  助"_s))
{
    setWindowTitle(caption);
    m_saveButton->setObjectName(u"saveButton"_s);
    m_quitButton->setObjectName(u"quitButton"_s);
    m_helpButton->setObjectName(u"helpButton"_s);
    m_buttonLayout->addStretch();
    for (QPushButton *button : {m_saveButton, m_quitButton, m_helpButton}) {
        // QDialog makes a focused push button its default, so without this, Enter in a field could
        // press save or quit.
        button->setAutoDefault(false);
        m_buttonLayout->addWidget(button);
    }
    // Runs after the help button exists, since it shows or hides that button.
    setHelpPage(helpPage);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_contentLayout, 1);
    layout->addLayout(m_buttonLayout);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_quitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The page is read at click time, so a later setHelpPage changes what the button opens.
    connect(m_helpButton, &QPushButton::clicked, this, [this] { this->prompter().openHelp(m_helpPage); });
}

void OptionDialog::setGroup(SettingsGroup group, const QString &caption)
{
    SettingsForm::setGroup(group);
    // With captioned messages on, this also changes the caption that messageCaption returns.
    setWindowTitle(caption);
}

void OptionDialog::setHelpPage(const QString &page)
{
    m_helpPage = page;
    m_helpButton->setVisible(!page.isEmpty());
}

void OptionDialog::saveFinished(bool /*written*/)
{
    // Accepted even when nothing was written, as the class comment states.
    accept();
}

QString OptionDialog::messageCaption() const
{
    return m_captionedMessages ? windowTitle() : QString();
}

FilterFrame *OptionDialog::addListEditor(const std::function<SettingsList()> &list)
{
    // The frame is made without a parent; the caller's layout adopts it when the widget is placed.
    auto *frame = new FilterFrame(prompter());
    QPlainTextEdit *edit = frame->textEdit();
    // The frame's text edit is the text that the list is loaded into and saved from.
    bindTextList(
        list, [edit] { return edit->toPlainText(); }, [edit](const QString &text) { edit->setPlainText(text); });
    return frame;
}

QComboBox *choiceComboBox(const QString &objectName, const QStringList &items)
{
    auto *comboBox = new QComboBox;
    comboBox->setObjectName(objectName);
    comboBox->addItems(items);
    return comboBox;
}

QCheckBox *namedCheckBox(const QString &objectName, const QString &text)
{
    auto *checkBox = new QCheckBox(text);
    checkBox->setObjectName(objectName);
    return checkBox;
}

QLabel *wrappedNoteLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

int comboValue(const QComboBox *comboBox, int current)
{
    // Index -1 means the list shows no item.
    return comboBox->currentIndex() < 0 ? current : comboBox->currentIndex();
}

void setComboValue(QComboBox *comboBox, int value)
{
    // For example, value 3 in a three-item list is out of range and selects index -1, nothing.
    comboBox->setCurrentIndex(value >= 0 && value < comboBox->count() ? value : -1);
}

} // namespace rs
