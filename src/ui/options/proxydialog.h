#pragma once

#include "ui/options/optiondialog.h"
#include "web/connectivity.h"

#include <atomic>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QThread;

namespace rs {

// "设置代理服务器": the proxy option with its connection test. The test runs on a thread of its own with the
// choice shown in the dialog, saved or not.
class ProxyDialog final : public OptionDialog
{
    Q_OBJECT

public:
    ProxyDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);
    ~ProxyDialog() override;

    void startTest();
    bool isTesting() const { return m_testThread != nullptr; }

Q_SIGNALS:
    void testFinished(bool ok);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    int choice() const;
    void updateEnabled();
    void finishTest();

    QRadioButton *m_directRadioButton;
    QRadioButton *m_systemRadioButton;
    QRadioButton *m_customRadioButton;
    QLineEdit *m_serverLineEdit;
    QLineEdit *m_portLineEdit;
    QLineEdit *m_userLineEdit;
    QLineEdit *m_passwordLineEdit;
    QLabel *m_secretNoteLabel;
    QLabel *m_statusLabel;
    QPushButton *m_testButton;
    QThread *m_testThread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopTest;
    std::shared_ptr<ConnectivityResult> m_testResult;
};

} // namespace rs
