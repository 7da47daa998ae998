/*
 * Records each box as a Shown entry of kind, text and caption. It answers from the queue of
 * scripted answers for that kind, first in first out, and falls back to a fixed default when the
 * queue is empty. The open and save file dialogs answer from their queues without being recorded.
 * texts and showed read the record back for the tests' checks.
 */
#include "scriptedprompter.h"

namespace rs::test {

void ScriptedPrompter::information(const QString &text, const QString &caption)
{
    shown.append({QStringLiteral("information"), text, caption});
}

void ScriptedPrompter::error(const QString &text)
{
    shown.append({QStringLiteral("error"), text, {}});
}

bool ScriptedPrompter::question(const QString &text, const QString &caption)
{
    shown.append({QStringLiteral("question"), text, caption});
    // With answers {true, false} queued, the first question gets Yes, the second No, and any later
    // one No.
    return questionAnswers.isEmpty() ? false : questionAnswers.dequeue();
}

Prompter::Answer ScriptedPrompter::questionWithCancel(const QString &text, const QString &caption)
{
    shown.append({QStringLiteral("questionWithCancel"), text, caption});
    return cancelAnswers.isEmpty() ? Answer::Cancel : cancelAnswers.dequeue();
}

void ScriptedPrompter::systemError(const QString &text, const QString &caption)
{
    shown.append({QStringLiteral("systemError"), text, caption});
}

bool ScriptedPrompter::okCancel(const QString &text)
{
    shown.append({QStringLiteral("okCancel"), text, {}});
    return okCancelAnswers.isEmpty() ? false : okCancelAnswers.dequeue();
}

QString ScriptedPrompter::openFileName(const QString &, const QString &)
{
    return openFiles.isEmpty() ? QString() : openFiles.dequeue();
}

WindowPrompter::SaveChoice ScriptedPrompter::saveFileName(const QString &, const QStringList &)
{
    return saveFiles.isEmpty() ? SaveChoice{} : saveFiles.dequeue();
}

WindowPrompter::ExportChoice ScriptedPrompter::exportFileName(const QStringList &filters)
{
    // An empty exportFiles queue hands the choice to the base prompter's exportFileName.
    return exportFiles.isEmpty() ? WindowPrompter::exportFileName(filters) : exportFiles.dequeue();
}

WindowPrompter::CloseChoice ScriptedPrompter::closePrompt(bool trayAvailable)
{
    shown.append(
        {QStringLiteral("closePrompt"), trayAvailable ? QStringLiteral("tray") : QStringLiteral("no tray"), {}});
    return closeChoices.isEmpty() ? CloseChoice{} : closeChoices.dequeue();
}

WindowPrompter::WelcomeChoice ScriptedPrompter::welcomeNotice()
{
    shown.append({QStringLiteral("welcome"), {}, {}});
    return welcomeChoices.isEmpty() ? WelcomeChoice{} : welcomeChoices.dequeue();
}

bool ScriptedPrompter::countdown(const QString &taskName, int seconds)
{
    shown.append({QStringLiteral("countdown"), taskName, {}});
    // Only the last countdown's task and seconds are kept, while shown holds every one.
    countdownTask = taskName;
    countdownSeconds = seconds;
    return countdownAnswers.isEmpty() ? false : countdownAnswers.dequeue();
}

QStringList ScriptedPrompter::texts(const QString &kind) const
{
    QStringList result;
    for (const Shown &box : shown) {
        // An empty kind matches every box, so texts() lists all texts in the order they were
        // shown.
        if (kind.isEmpty() || box.kind == kind)
            result.append(box.text);
    }
    return result;
}

bool ScriptedPrompter::showed(const QString &text) const
{
    for (const Shown &box : shown) {
        // Matches a part of the text in boxes of any kind.
        if (box.text.contains(text))
            return true;
    }
    return false;
}

} // namespace rs::test
