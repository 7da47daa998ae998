#pragma once

#include "shell/runcontrol.h"

#include <QString>

namespace rs {

// Which controls of the main window are usable in a run state.
struct RunButtons
{
    bool singlePage = false;
    bool downloadList = false;
    bool addProduct = false;
    bool clearList = false;
    bool downloadProducts = false;
    bool pause = false;
    bool stop = false;
    bool deleteSelection = false;
    bool boxesReadOnly = false; // save-file and keyword boxes
    QString pauseCaption;
};

RunButtons runButtons(RunMode mode, bool paused);

} // namespace rs
