#pragma once

namespace rs {

// The exit statuses of the headless commands, the same for every command.
enum ExitStatus : int {
    ExitCompleted = 0,     // the run completed; failed pages or products are listed in its summary
    ExitBroken = 1,        // the database or the settings could not be opened
    ExitRefused = 2,       // the run was not started (the reason is on standard error), also when another program uses
                           // the data folder
    ExitInterrupted = 130, // stopped with Ctrl-C; the summary is printed as after the Stop button
};

} // namespace rs
