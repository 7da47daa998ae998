#pragma once

#include "shell/prompter.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace rs {

// Everything the window asks the user beyond the engine's message boxes: file dialogs, the OK/Cancel question,
// the close prompt, the welcome notice and the countdown before a finish task. The window shows the real dialogs;
// tests answer in advance.
class WindowPrompter : public Prompter
{
public:
    // An error box with its own caption (the finish tasks use "系统提示").
    virtual void systemError(const QString &text, const QString &caption) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool okCancel(const QString &text) = 0;

    // Empty when the user cancelled.
    virtual QString openFileName(const QString &start, const QString &filter) = 0;
    struct SaveChoice
    {
        QString fileName; // empty: cancelled
        int filterIndex = 0;
    };
    // `filters` are the entries of the type list, in order.
    virtual SaveChoice saveFileName(const QString &start, const QStringList &filters) = 0;

    struct ExportChoice
    {
        QString fileName; // empty: cancelled
        int filterIndex = 0;
        bool guardFormulas = true; // "防止表格公式"
    };
    // The export dialog of a list: a save dialog with the option "防止表格公式" (on when it opens). Without a dialog
    // of its own, a prompter asks with saveFileName and guards.
    virtual ExportChoice exportFileName(const QStringList &filters)
    {
        const SaveChoice choice = saveFileName({}, filters);
        return {choice.fileName, choice.filterIndex, true};
    }

    struct CloseChoice
    {
        bool accepted = false;     // "确定"
        bool minimise = true;      // the first item
        bool dontAskAgain = false; // "不再提醒"
    };
    // Without a tray (`trayAvailable` false) the prompt cannot choose it: "退出程序" is the choice.
    virtual CloseChoice closePrompt(bool trayAvailable) = 0;

    struct WelcomeChoice
    {
        bool accepted = true;
        bool dontShowAgain = false;
    };
    virtual WelcomeChoice welcomeNotice() = 0;

    // The countdown before a finish task; true when the task is to run.
    virtual bool countdown(const QString &taskName, int seconds) = 0;
};

} // namespace rs
