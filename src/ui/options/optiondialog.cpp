#include "ui/options/optiondialog.h"

#include "foundation/settings/settingsstore.h"
#include "shell/messages.h"
#include "ui/main/windowprompter.h"
#include "ui/settings/filterframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString saveFailedText()
{
    return u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + Messages::contactBlock();
}

// List files keep one entry per line; the editors show the entries joined by line breaks.
QStringList editorLines(const QString &text)
{
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

} // namespace

OptionDialog::OptionDialog(SettingsStore &settings, WindowPrompter &prompter, int group, const QString &caption,
                           const QString &helpPage, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter), m_group(group), m_helpPage(helpPage),
      m_contentLayout(new QVBoxLayout), m_saveButton(new QPushButton(u"&S保  存"_s)),
      m_quitButton(new QPushButton(u"&T退  出"_s))
{
    setWindowTitle(caption);
    m_saveButton->setObjectName(u"saveButton"_s);
    m_quitButton->setObjectName(u"quitButton"_s);
    auto *helpButton = new QPushButton(u"&H帮  助"_s);
    helpButton->setObjectName(u"helpButton"_s);

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    for (QPushButton *button : {m_saveButton, m_quitButton, helpButton}) {
        button->setAutoDefault(false);
        buttonLayout->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_contentLayout, 1);
    layout->addLayout(buttonLayout);

    connect(m_saveButton, &QPushButton::clicked, this, &OptionDialog::save);
    connect(m_quitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] { m_prompter.openHelp(m_helpPage); });
}

void OptionDialog::setGroup(int group, const QString &caption)
{
    m_group = group;
    setWindowTitle(caption);
}

bool OptionDialog::load()
{
    const bool ok = m_settings.ReadSettings(m_group);
    if (!ok)
        showError(Messages::settingsReadFailed());
    loadControls(*m_settings.values());
    for (const ListBinding &binding : m_lists)
        binding.write(m_settings.list(binding.list()).join(u'\n'));
    return ok;
}

bool OptionDialog::save()
{
    if (!acceptInput())
        return false;
    SettingsValues checked = *m_settings.values();
    if (QWidget *field = storeControls(checked)) {
        showError(saveFailedText());
        field->setFocus();
        return false;
    }
    m_settings.update([this](SettingsValues &values) { storeControls(values); });
    for (const ListBinding &binding : m_lists)
        m_settings.setList(binding.list(), editorLines(binding.read()));
    const bool ok = m_settings.WriteSettings(m_group);
    if (ok)
        m_prompter.information(u"保存成功！"_s, m_captionedMessages ? windowTitle() : QString());
    else
        showError(saveFailedText());
    accept();
    return ok;
}

void OptionDialog::showError(const QString &text)
{
    if (m_captionedMessages)
        m_prompter.systemError(text, windowTitle());
    else
        m_prompter.error(text);
}

FilterFrame *OptionDialog::addListEditor(const std::function<SettingsList()> &list)
{
    auto *frame = new FilterFrame(m_prompter);
    QPlainTextEdit *edit = frame->textEdit();
    bindTextList(
        list, [edit] { return edit->toPlainText(); }, [edit](const QString &text) { edit->setPlainText(text); });
    return frame;
}

void OptionDialog::bindTextList(const std::function<SettingsList()> &list, const std::function<QString()> &read,
                                const std::function<void(const QString &)> &write)
{
    m_lists.push_back({list, read, write});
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
    return comboBox->currentIndex() < 0 ? current : comboBox->currentIndex();
}

void setComboValue(QComboBox *comboBox, int value)
{
    comboBox->setCurrentIndex(value >= 0 && value < comboBox->count() ? value : -1);
}

} // namespace rs
