#pragma once

#include <QString>

namespace rs {

class PowerActions;
class WindowPrompter;

// The tasks of the task list, by index.
enum class FinishTask { None = 0, PowerOff, Reboot, LogOff, Lock, Suspend, Hibernate };

// Performs the task: power-off, reboot and log-off report nothing when they fail; lock, suspend and hibernate
// show their error box with the caption "系统提示".
void RunFinishTask(int task, PowerActions &power, WindowPrompter &prompter);

// After a product run that ended by itself: with the countdown on and a positive time, the countdown dialog
// naming `shownTaskName` decides; otherwise the task runs at once. Returns whether the task ran.
bool StartFinishTask(int task, const QString &shownTaskName, bool countdown, int seconds, PowerActions &power,
                     WindowPrompter &prompter);

} // namespace rs
