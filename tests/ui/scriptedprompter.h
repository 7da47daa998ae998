#pragma once

#include "ui/main/windowprompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <optional>

namespace rs::test {

// Answers every box in advance and records what was shown. Unscripted questions are answered No, OK/Cancel with
// Cancel, file dialogs with nothing, the close prompt with "取消", the welcome notice with "确定", the countdown
// with "停止执行".
class ScriptedPrompter final : public WindowPrompter
{
public:
    struct Shown
    {
        QString kind; // information, error, question, questionWithCancel, systemError, okCancel, closePrompt,
                      // welcome, countdown
        QString text;
        QString caption;
    };

    void information(const QString &text, const QString &caption = {}) override;
    void error(const QString &text) override;
    bool question(const QString &text, const QString &caption = {}) override;
    Answer questionWithCancel(const QString &text, const QString &caption = {}) override;
    void openHelp(const QString &page) override { helpPages.append(page); }
    void systemError(const QString &text, const QString &caption) override;
    bool okCancel(const QString &text) override;
    QString openFileName(const QString &start, const QString &filter) override;
    SaveChoice saveFileName(const QString &start, const QStringList &filters) override;
    // From exportFiles; when none is scripted, from saveFiles with the formula guard on.
    ExportChoice exportFileName(const QStringList &filters) override;
    // Records "tray" or "no tray" as the box's text.
    CloseChoice closePrompt(bool trayAvailable) override;
    WelcomeChoice welcomeNotice() override;
    bool countdown(const QString &taskName, int seconds) override;

    QStringList texts(const QString &kind = {}) const;
    bool showed(const QString &text) const; // any box whose text contains `text`
    void clear() { shown.clear(); }

    QList<Shown> shown;
    QStringList helpPages;
    QQueue<bool> questionAnswers;
    QQueue<Answer> cancelAnswers;
    QQueue<bool> okCancelAnswers;
    QQueue<QString> openFiles;
    QQueue<SaveChoice> saveFiles;
    QQueue<ExportChoice> exportFiles;
    QQueue<CloseChoice> closeChoices;
    QQueue<WelcomeChoice> welcomeChoices;
    QQueue<bool> countdownAnswers;
    QString countdownTask;
    int countdownSeconds = -1;
};

} // namespace rs::test
