#pragma once

#include "ui/main/windowprompter.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace rs {

// The real dialogs: message boxes with the window title as caption, file dialogs, the close prompt, the welcome
// notice and the countdown dialog.
class MessageBoxPrompter final : public WindowPrompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    // How help pages reach the desktop (openWithDesktop); when it cannot open one, the program shows it itself.
    void setDesktopOpener(std::function<bool(const QUrl &)> opener) { m_desktopOpener = std::move(opener); }

    void information(const QString &text, const QString &caption = {}) override;
    void error(const QString &text) override;
    bool question(const QString &text, const QString &caption = {}) override;
    Answer questionWithCancel(const QString &text, const QString &caption = {}) override;
    void openHelp(const QString &page) override;

    void systemError(const QString &text, const QString &caption) override;
    bool okCancel(const QString &text) override;
    QString openFileName(const QString &start, const QString &filter) override;
    SaveChoice saveFileName(const QString &start, const QStringList &filters) override;
    ExportChoice exportFileName(const QStringList &filters) override;
    CloseChoice closePrompt(bool trayAvailable) override;
    WelcomeChoice welcomeNotice() override;
    bool countdown(const QString &taskName, int seconds) override;

private:
    QPointer<QWidget> m_parent;
    std::function<bool(const QUrl &)> m_desktopOpener;
};

// The address of one of the help pages that ship with the program ("help/Help.asp#AddressFormat"): helpFileUrl.
QString helpPageUrl(const QString &page);

} // namespace rs
