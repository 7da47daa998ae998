#pragma once

#include "mapping/catalogstore.h"
#include "ui/options/settingsform.h"

#include <QWidget>

class QLineEdit;
class QRadioButton;

namespace rs {

class NumberLineEdit;

// The options of a category tree download window (CATUPDATEALI or CATUPDATETB), written whenever a control
// changes: the worker bound, the retry count, the page time-out and whether each worker gets a log page of its
// own. The Alibaba form adds the member account the download signs in with ("会员账号"; its password goes to the
// secret store).
class CategoryUpdateOptions final : public QWidget, public SettingsForm
{
    Q_OBJECT

public:
    CategoryUpdateOptions(SettingsStore &settings, WindowPrompter &prompter, Site site, QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    QString messageCaption() const override;

    const Site m_site;
    NumberLineEdit *m_threadNumEdit;
    NumberLineEdit *m_errorCountEdit;
    NumberLineEdit *m_timeoutEdit;
    QRadioButton *m_eachThreadRadio;
    QRadioButton *m_summaryOnlyRadio;
    QLineEdit *m_loginEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
};

// The options of an attribute download window (PROUPDATEALI or PROUPDATETB), written whenever a control changes:
// the retry count and the page time-out.
class AttributeUpdateOptions final : public QWidget, public SettingsForm
{
    Q_OBJECT

public:
    AttributeUpdateOptions(SettingsStore &settings, WindowPrompter &prompter, Site site, QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    QString messageCaption() const override;

    const Site m_site;
    NumberLineEdit *m_errorCountEdit;
    NumberLineEdit *m_timeoutEdit;
};

} // namespace rs
