/*
 * Builds the proxy option dialog: three exclusive radio buttons choose direct, system or custom
 * proxy, and the server, port, user and password fields are enabled only for the custom choice.
 * The choice is kept in the settings as 0, 1 or 2 through choice(), and loadControls and
 * storeControls move it and the fields to and from the store. The connection test copies the
 * stored fetcher settings, replaces their proxy fields with what the dialog shows, and runs
 * TestConnectivity on its own QThread. When that thread finishes, finishTest shows the result. A
 * stop flag and a result slot, both held by shared_ptr, are shared between the dialog and the
 * thread.
 */
#include "ui/options/proxydialog.h"

#include "foundation/settings/settingsstore.h"
#include "run/fetchersetup.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

// The child widgets are created without a parent; they are reparented to the dialog when they are
// added to its layouts below.
ProxyDialog::ProxyDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::Proxy, u"设置代理服务器"_s, u"help/Help.asp#AgentDownload"_s,
                   parent),
      m_directRadioButton(new QRadioButton(u"不使用代理服务器"_s)),
      m_systemRadioButton(new QRadioButton(u"使用IE代理服务器"_s)),
      m_customRadioButton(new QRadioButton(u"使用自定义代理服务器"_s)), m_serverLineEdit(new QLineEdit),
      m_portLineEdit(new QLineEdit), m_userLineEdit(new QLineEdit), m_passwordLineEdit(new QLineEdit),
      m_secretNoteLabel(new QLabel(SettingsStore::sessionOnlySecretNote())), m_statusLabel(new QLabel),
      m_testButton(new QPushButton(u"&T测 试"_s))
{
    setObjectName(u"proxyDialog"_s);
    m_directRadioButton->setObjectName(u"directRadioButton"_s);
    m_systemRadioButton->setObjectName(u"systemRadioButton"_s);
    m_customRadioButton->setObjectName(u"customRadioButton"_s);
    m_serverLineEdit->setObjectName(u"serverLineEdit"_s);
    m_portLineEdit->setObjectName(u"portLineEdit"_s);
    m_userLineEdit->setObjectName(u"userLineEdit"_s);
    m_passwordLineEdit->setObjectName(u"passwordLineEdit"_s);
    m_secretNoteLabel->setObjectName(u"secretNoteLabel"_s);
    m_statusLabel->setObjectName(u"statusLabel"_s);
    m_testButton->setObjectName(u"testButton"_s);
    // Only digits are accepted, and an empty port is allowed; the port stays text all the way into
    // the settings.
    m_portLineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), this));
    m_passwordLineEdit->setEchoMode(QLineEdit::Password);
    m_secretNoteLabel->setWordWrap(true);
    // The note appears only when the store keeps secrets for the session alone.
    m_secretNoteLabel->setVisible(!settings.secretsPersistent());

    // The button group makes the three choices exclusive. Each toggle, whether a button is checked
    // or unchecked, reruns updateEnabled, which only reads the current state.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {m_directRadioButton, m_systemRadioButton, m_customRadioButton}) {
        group->addButton(button);
        connect(button, &QRadioButton::toggled, this, &ProxyDialog::updateEnabled);
    }

    auto *form = new QFormLayout;
    form->addRow(u"服务器："_s, m_serverLineEdit);
    form->addRow(u"端  口："_s, m_portLineEdit);
    form->addRow(u"用户名："_s, m_userLineEdit);
    form->addRow(u"密  码："_s, m_passwordLineEdit);

    saveButton()->setText(u"&S保 存"_s);
    quitButton()->setText(u"&E退 出"_s);
    helpButton()->setText(u"&H帮 助"_s);
    // Not auto-default, so Enter pressed in a field is not taken as a click on the test button.
    m_testButton->setAutoDefault(false);
    // The test button is placed just before the save button in the shared button row.
    buttonLayout()->insertWidget(buttonLayout()->indexOf(saveButton()), m_testButton);

    contentLayout()->addWidget(m_directRadioButton);
    contentLayout()->addWidget(m_systemRadioButton);
    contentLayout()->addWidget(m_customRadioButton);
    contentLayout()->addLayout(form);
    contentLayout()->addWidget(m_secretNoteLabel);
    contentLayout()->addWidget(m_statusLabel);

    connect(m_testButton, &QPushButton::clicked, this, &ProxyDialog::startTest);
    // A dialog that is never loaded still has a valid choice (direct), so its four fields start
    // disabled.
    m_directRadioButton->setChecked(true);
    updateEnabled();
}

// A running test is told to stop and is waited for, so the thread never runs on after the dialog's
// widgets are gone.
ProxyDialog::~ProxyDialog()
{
    if (m_testThread) {
        m_stopTest->store(true);
        m_testThread->wait();
    }
}

// Maps the radio buttons to the stored useProxy numbers: custom is 2, system is 1, and anything
// else is 0 (direct).
int ProxyDialog::choice() const
{
    if (m_customRadioButton->isChecked())
        return 2;
    return m_systemRadioButton->isChecked() ? 1 : 0;
}

void ProxyDialog::updateEnabled()
{
    const bool custom = m_customRadioButton->isChecked();
    for (QLineEdit *edit : {m_serverLineEdit, m_portLineEdit, m_userLineEdit, m_passwordLineEdit})
        edit->setEnabled(custom);
}

// Any useProxy other than 1 or 2 checks direct; for example, 5 or -1 shows as no proxy. The status
// label is cleared so an earlier test result does not stay on screen.
void ProxyDialog::loadControls(const SettingsValues &values)
{
    const ProxyOption &proxy = values.proxy;
    (proxy.useProxy == 2   ? m_customRadioButton
     : proxy.useProxy == 1 ? m_systemRadioButton
                           : m_directRadioButton)
        ->setChecked(true);
    m_serverLineEdit->setText(proxy.pServer);
    m_portLineEdit->setText(proxy.pPort);
    m_userLineEdit->setText(proxy.pUser);
    m_passwordLineEdit->setText(proxy.pPassW);
    m_statusLabel->clear();
    updateEnabled();
}

// No field can be rejected here, so this always returns nullptr. The four texts are stored
// trimmed.
QWidget *ProxyDialog::storeControls(SettingsValues &values) const
{
    values.proxy.useProxy = choice();
    values.proxy.pServer = m_serverLineEdit->text().trimmed();
    values.proxy.pPort = m_portLineEdit->text().trimmed();
    values.proxy.pUser = m_userLineEdit->text().trimmed();
    values.proxy.pPassW = m_passwordLineEdit->text().trimmed();
    return nullptr;
}

// Only one test runs at a time; a second call while the thread exists does nothing.
void ProxyDialog::startTest()
{
    if (m_testThread)
        return;
    // The test page and the other fetch settings come from the store. Only the proxy fields come
    // from the dialog, whether they are saved or not.
    FetcherSettings access = fetcherSettings(*settings().values());
    access.useProxy = choice();
    access.proxyHost = m_serverLineEdit->text().trimmed();
    access.proxyPort = m_portLineEdit->text().trimmed();
    access.proxyUser = m_userLineEdit->text().trimmed();
    access.proxyPassword = m_passwordLineEdit->text();

    m_statusLabel->setText(connectivityTestingText());
    m_statusLabel->setStyleSheet(u"color: blue;"_s);
    m_testButton->setEnabled(false);
    // Each test gets a fresh flag and a fresh result. The thread's lambda holds its own copies of
    // both shared_ptrs, so they stay alive for the whole run even if the members are later
    // replaced.
    m_stopTest = std::make_shared<std::atomic<bool>>(false);
    m_testResult = std::make_shared<ConnectivityResult>();
    m_testThread = QThread::create(
        [access, stop = m_stopTest, result = m_testResult] { *result = TestConnectivity(access, 30, stop.get()); });
    // finished is emitted from the worker thread. Because the receiver lives on the GUI thread,
    // the connection is queued, and finishTest runs on the GUI thread.
    connect(m_testThread, &QThread::finished, this, &ProxyDialog::finishTest);
    m_testThread->start();
}

void ProxyDialog::finishTest()
{
    // The wait makes sure the thread has fully ended before the result is read. deleteLater is
    // used because the thread object is the sender of the signal being handled.
    m_testThread->wait();
    m_testThread->deleteLater();
    m_testThread = nullptr;
    m_testButton->setEnabled(true);
    // The result is copied only after the thread has ended, so nothing writes to it at the same
    // time.
    const ConnectivityResult result = *m_testResult;
    m_statusLabel->setText(result.message);
    m_statusLabel->setStyleSheet(result.ok ? u"color: green;"_s : u"color: red;"_s);
    m_statusLabel->setToolTip(result.errorText);
    // The signal is emitted after the label is updated and after isTesting() has become false.
    Q_EMIT testFinished(result.ok);
}

} // namespace rs
