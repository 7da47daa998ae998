/*
 * Provides two settings forms that are embedded in download windows. One covers category tree
 * downloads and the other attribute downloads, each for Alibaba or Taobao according to the Site
 * given at construction. The Site chooses the SettingsGroup passed to SettingsForm. It also
 * chooses which pair of SettingsValues fields loadControls reads and storeControls writes back in
 * place. Numeric fields are NumberLineEdit controls bounded from 0 to a per-field maximum. Both
 * forms call trackChanges only after all their controls exist.
 */
#include "ui/options/downloadoptions.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/numberlineedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// An emptied field counts as 0; a number above the maximum becomes the maximum.
NumberLineEdit *numberEdit(const QString &name, int maximum)
{
    auto *edit = new NumberLineEdit(0, maximum);
    edit->setObjectName(name);
    return edit;
}

// The retry count and the time-out rows shared by both kinds of download window.
void addRetryAndTimeout(QGridLayout *grid, int row, NumberLineEdit *errorCount, NumberLineEdit *timeout)
{
    // The labels sit in column 0, the edits in column 1 and the unit "秒" in column 2; callers
    // stretch column 3.
    grid->addWidget(new QLabel(u"下载失败重试次数"_s), row, 0);
    grid->addWidget(errorCount, row, 1);
    grid->addWidget(new QLabel(u"读取页面超时时间"_s), row + 1, 0);
    grid->addWidget(timeout, row + 1, 1);
    grid->addWidget(new QLabel(u"秒"_s), row + 1, 2);
}

// Any site other than Alibaba maps to the Taobao fields. A reference is returned so the caller
// writes straight into values.
CatUpdate &catUpdate(SettingsValues &values, Site site)
{
    return site == Site::Alibaba ? values.catUpdateAli : values.catUpdateTb;
}

ProUpdate &proUpdate(SettingsValues &values, Site site)
{
    return site == Site::Alibaba ? values.proUpdateAli : values.proUpdateTb;
}

} // namespace

CategoryUpdateOptions::CategoryUpdateOptions(SettingsStore &settings, WindowPrompter &prompter, Site site,
                                             QWidget *parent)
    : QWidget(parent),
      SettingsForm(settings, prompter, site == Site::Alibaba ? SettingsGroup::CatUpdateAli : SettingsGroup::CatUpdateTb,
                   Writing::OnChange),
      m_site(site), m_threadNumEdit(numberEdit(u"DBListNEdit"_s, 20)),
      m_errorCountEdit(numberEdit(u"ListErrorEdit"_s, 999)), m_timeoutEdit(numberEdit(u"PageTimeoutEdt"_s, 9999)),
      m_eachThreadRadio(new QRadioButton(u"显示每线程执行信息(包含每个子线程)"_s)),
      m_summaryOnlyRadio(new QRadioButton(u"仅显示汇总信息"_s))
{
    m_eachThreadRadio->setObjectName(u"rbDisplayThread1"_s);
    m_summaryOnlyRadio->setObjectName(u"rbDisplayThread2"_s);

    auto *numbers = new QGroupBox(u"下载设置"_s);
    auto *grid = new QGridLayout(numbers);
    grid->addWidget(new QLabel(u"下载使用线程数为"_s), 0, 0);
    grid->addWidget(m_threadNumEdit, 0, 1);
    addRetryAndTimeout(grid, 1, m_errorCountEdit, m_timeoutEdit);
    // Column 3 is empty and absorbs extra width, so the number fields stay narrow.
    grid->setColumnStretch(3, 1);

    auto *display = new QGroupBox(u"执行过程显示线程信息"_s);
    auto *displayLayout = new QVBoxLayout(display);
    displayLayout->addWidget(m_eachThreadRadio);
    displayLayout->addWidget(m_summaryOnlyRadio);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(numbers);
    layout->addWidget(display);
    // Only the Alibaba form creates the member account fields. For Taobao they stay nullptr, and
    // loadControls and storeControls test m_loginEdit to skip them.
    if (site == Site::Alibaba) {
        m_loginEdit = new QLineEdit;
        m_loginEdit->setObjectName(u"memberLoginEdit"_s);
        m_passwordEdit = new QLineEdit;
        m_passwordEdit->setObjectName(u"memberPasswordEdit"_s);
        m_passwordEdit->setEchoMode(QLineEdit::Password);
        auto *member = new QGroupBox(u"会员账号"_s);
        auto *memberGrid = new QGridLayout(member);
        memberGrid->addWidget(new QLabel(u"会员名"_s), 0, 0);
        memberGrid->addWidget(m_loginEdit, 0, 1);
        memberGrid->addWidget(new QLabel(u"密码"_s), 1, 0);
        memberGrid->addWidget(m_passwordEdit, 1, 1);
        layout->addWidget(member);
    }
    layout->addStretch(1);
    // Called last, after every control, including the Alibaba member fields, has been created and
    // laid out.
    trackChanges(this);
}

void CategoryUpdateOptions::loadControls(const SettingsValues &values)
{
    // This repeats catUpdate's site choice for a const SettingsValues.
    const CatUpdate &options = m_site == Site::Alibaba ? values.catUpdateAli : values.catUpdateTb;
    m_threadNumEdit->setValue(options.threadNum);
    m_errorCountEdit->setValue(options.errorCount);
    m_timeoutEdit->setValue(options.timeout);
    (options.displayThread ? m_eachThreadRadio : m_summaryOnlyRadio)->setChecked(true);
    if (m_loginEdit) {
        m_loginEdit->setText(values.member.loginId);
        m_passwordEdit->setText(values.member.password);
    }
}

QWidget *CategoryUpdateOptions::storeControls(SettingsValues &values) const
{
    CatUpdate &options = catUpdate(values, m_site);
    options.threadNum = m_threadNumEdit->value();
    options.errorCount = m_errorCountEdit->value();
    options.timeout = m_timeoutEdit->value();
    options.displayThread = m_eachThreadRadio->isChecked();
    if (m_loginEdit) {
        // The member name is trimmed, but the password is kept as typed, so its leading and
        // trailing spaces survive.
        values.member.loginId = m_loginEdit->text().trimmed();
        values.member.password = m_passwordEdit->text();
    }
    return nullptr;
}

QString CategoryUpdateOptions::messageCaption() const
{
    // The caption is the title of the top-level window that hosts the form, so it follows
    // whichever download window embeds it.
    return window()->windowTitle();
}

AttributeUpdateOptions::AttributeUpdateOptions(SettingsStore &settings, WindowPrompter &prompter, Site site,
                                               QWidget *parent)
    : QWidget(parent),
      SettingsForm(settings, prompter, site == Site::Alibaba ? SettingsGroup::ProUpdateAli : SettingsGroup::ProUpdateTb,
                   Writing::OnChange),
      m_site(site), m_errorCountEdit(numberEdit(u"ListErrorEdit"_s, 999)),
      m_timeoutEdit(numberEdit(u"PageTimeoutEdt"_s, 9999))
{
    auto *numbers = new QGroupBox(u"下载设置"_s);
    auto *grid = new QGridLayout(numbers);
    // The attribute form has no thread-count row, so the shared rows start at row 0.
    addRetryAndTimeout(grid, 0, m_errorCountEdit, m_timeoutEdit);
    grid->setColumnStretch(3, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(numbers);
    layout->addStretch(1);
    trackChanges(this);
}

void AttributeUpdateOptions::loadControls(const SettingsValues &values)
{
    const ProUpdate &options = m_site == Site::Alibaba ? values.proUpdateAli : values.proUpdateTb;
    m_errorCountEdit->setValue(options.errorCount);
    m_timeoutEdit->setValue(options.timeout);
}

QWidget *AttributeUpdateOptions::storeControls(SettingsValues &values) const
{
    ProUpdate &options = proUpdate(values, m_site);
    options.errorCount = m_errorCountEdit->value();
    options.timeout = m_timeoutEdit->value();
    return nullptr;
}

QString AttributeUpdateOptions::messageCaption() const
{
    return window()->windowTitle();
}

} // namespace rs
