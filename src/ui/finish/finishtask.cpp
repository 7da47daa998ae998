/*
 * Maps a task index onto a PowerActions call, and for the lock, suspend and hibernate tasks shows
 * an error through WindowPrompter when the call fails. StartFinishTask checks the index and the
 * optional countdown before handing over to RunFinishTask.
 */
#include "ui/finish/finishtask.h"

#include "ui/finish/poweractions.h"
#include "ui/main/windowprompter.h"

using namespace Qt::StringLiterals;

namespace rs {

void RunFinishTask(int task, PowerActions &power, WindowPrompter &prompter)
{
    const QString caption = u"系统提示"_s;
    // An index outside the enum matches no case and does nothing.
    switch (static_cast<FinishTask>(task)) {
    case FinishTask::None:
        break;
    case FinishTask::PowerOff:
        power.powerOff();
        break;
    case FinishTask::Reboot:
        power.reboot();
        break;
    case FinishTask::LogOff:
        power.logOff();
        break;
    case FinishTask::Lock:
        if (!power.lockScreen())
            prompter.systemError(u"无法锁定计算机！"_s, caption);
        break;
    case FinishTask::Suspend:
        if (!power.suspend())
            prompter.systemError(u"无法待机计算机！"_s, caption);
        break;
    case FinishTask::Hibernate:
        if (!power.hibernate())
            prompter.systemError(u"无法休眠计算机！"_s, caption);
        break;
    }
}

bool StartFinishTask(int task, const QString &shownTaskName, bool countdown, int seconds, PowerActions &power,
                     WindowPrompter &prompter)
{
    // Only 1 to 6 run; None (0) and out-of-range values return false without any prompt.
    if (task <= 0 || task > static_cast<int>(FinishTask::Hibernate))
        return false;
    // A countdown of 0 seconds or less skips the dialog; a false answer from the countdown means
    // the task does not run.
    if (countdown && seconds > 0 && !prompter.countdown(shownTaskName, seconds))
        return false;
    RunFinishTask(task, power, prompter);
    return true;
}

} // namespace rs
