/*
 * Starts the desktop program and turns each start-up outcome into an exit status.
 * startEngineForWindow maps the engine's start result to one of four WindowStart values and shows
 * the matching message through the prompter. When the data folder is in use, it first tries to
 * hand over to the running window. runDesktop then builds the main window, connects the prompter
 * and the power-action log to it, starts and shows it, listens for second starts and runs the Qt
 * event loop.
 */
#include "ui/main/startup.h"

#include "shell/engine.h"
#include "shell/messages.h"
#include "ui/finish/logindpoweractions.h"
#include "ui/finish/sessionmanagerpoweractions.h"
#include "ui/locale/qttranslations.h"
#include "ui/main/mainwindow.h"
#include "ui/main/messageboxprompter.h"
#include "ui/main/secondstart.h"

#include <QApplication>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace rs {

WindowStart startEngineForWindow(Engine &engine, WindowPrompter &prompter)
{
    const EngineStartup startup = engine.start();
    switch (startup.failure) {
    case EngineStartup::Failure::None:
        return WindowStart::Started;
    case EngineStartup::Failure::Settings:
        prompter.error(startup.message);
        return WindowStart::Failed;
    case EngineStartup::Failure::Database:
        // A database failure is asked as a question: Yes opens the page named by startup.helpPage,
        // and either answer ends in Failed.
        if (prompter.question(startup.message))
            prompter.openHelp(startup.helpPage);
        return WindowStart::Failed;
    case EngineStartup::Failure::InUse:
        // A running window on the same folder came forward, so no message is shown and runDesktop
        // exits with 0.
        if (raiseRunningWindow(engine.dataDir()))
            return WindowStart::RaisedRunning;
        prompter.error(startup.message);
        return WindowStart::InUse;
    }
    // Reached only when failure holds a value outside the listed enumerators, which counts as a
    // failure.
    return WindowStart::Failed;
}

int runDesktop(const QString &dataDir)
{
    installQtChineseTranslations(*qApp);
    MessageBoxPrompter prompter;
    Engine engine(dataDir, makeDesktopSecretStore());
    // The exit statuses are 1 for Failed, 2 for InUse and 0 for RaisedRunning; only Started goes
    // on to build the window.
    switch (startEngineForWindow(engine, prompter)) {
    case WindowStart::Started:
        break;
    case WindowStart::Failed:
        return 1;
    case WindowStart::InUse:
        return 2;
    case WindowStart::RaisedRunning:
        return 0;
    }

    // Declared before window, so they are destroyed after it.
    LogindPowerActions logind;
    SessionManagerPowerActions power(logind);
    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(engine, prompter, power);
    } catch (const std::exception &error) {
        const QString text = QString::fromLocal8Bit(error.what());
        // A message containing "Error creating object" is treated as a database driver
        // installation error, and its question's Yes opens the help page. Any other exception gets
        // an information box. Both cases exit with 1.
        if (text.contains(u"Error creating object"_s)) {
            if (prompter.question(
                    u"创建主程序窗口失败，软件运行所需的数据库驱动安装错误，错误信息："_s + text + u"\r\n\r\n"_s +
                    u"选择“是”：将退出程序，同时可查看该错误的相关解决方法；\r\n选择“否”：将退出程序。"
                    u"\r\n\r\n请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！"_s +
                    Messages::contactBlock()))
                prompter.openHelp(u"help/MDACError.asp"_s);
        } else {
            prompter.information(u"创建主程序窗口失败，错误信息："_s + u"\r\n"_s + text + u"\r\n\r\n"_s +
                                 u"请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s +
                                 Messages::contactBlock());
        }
        return 1;
    }
    prompter.setParent(window.get());
    // The lambda captures the unique_ptr by reference. It stays valid because window lives until
    // runDesktop returns, after the event loop.
    power.setLog([&window](const QString &line) { window->host().appendLog(0, line); });
    // If start fails, the window is never shown and the exit status is 1.
    if (!window->start())
        return 1;
    window->show();
    // Listening begins only after show, so a second start can only raise a window that is already
    // visible.
    listenForSecondStarts(*window, engine.dataDir());
    return QApplication::exec();
}

} // namespace rs
