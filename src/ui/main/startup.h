#pragma once

#include <QString>

namespace rs {

class Engine;
class WindowPrompter;

// What the start of the engine means for the window: on a failure its message is shown (for a database failure
// as a question whose Yes opens the help page) and false is returned; the window must then not be shown.
bool startEngineForWindow(Engine &engine, WindowPrompter &prompter);

// The desktop program: engine start-up with its messages, the main window, the message loop. Needs a
// QApplication. Returns the program's exit status.
int runDesktop(const QString &dataDir);

} // namespace rs
