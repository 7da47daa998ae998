#pragma once

#include <QString>

namespace rs {

class Engine;
class WindowPrompter;

enum class WindowStart {
    Started,
    Failed,        // the message was shown (for a database failure as a question whose Yes opens the help page)
    InUse,         // another program uses the data folder and no window of it answered: the message was shown
    RaisedRunning, // the window that uses the data folder came to the front in place of a second one
};

// What the start of the engine means for the window; the window is shown only after Started.
WindowStart startEngineForWindow(Engine &engine, WindowPrompter &prompter);

// The desktop program: engine start-up with its messages, the main window, the message loop. Needs a
// QApplication. Returns the program's exit status: 2 when another program uses the data folder, 0 when the window
// that uses it was brought to the front instead.
int runDesktop(const QString &dataDir);

} // namespace rs
