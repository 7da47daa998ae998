#include "ui/main/runbuttons.h"

using namespace Qt::StringLiterals;

namespace rs {

RunButtons runButtons(RunMode mode, bool paused)
{
    RunButtons buttons;
    buttons.pauseCaption = paused ? u"&H继续"_s : u"&P暂停"_s;
    switch (mode) {
    case RunMode::Idle:
        buttons.singlePage = buttons.downloadList = buttons.addProduct = buttons.clearList = buttons.downloadProducts =
            true;
        buttons.deleteSelection = true;
        buttons.pauseCaption = u"&P暂停"_s;
        break;
    case RunMode::List:
    case RunMode::Product:
        buttons.pause = buttons.stop = true;
        buttons.addProduct = buttons.clearList = buttons.deleteSelection = paused;
        // The single-page choice stays usable during a product run; it only matters to list runs.
        buttons.singlePage = mode == RunMode::Product;
        buttons.boxesReadOnly = mode == RunMode::Product;
        break;
    }
    return buttons;
}

} // namespace rs
