#include "shell/datalocation.h"
#include "ui/main/startup.h"

#include <QApplication>
#include <QString>

// The entry of the window module, which the program loads only to show the window: the headless commands never map
// the widget libraries. `dataDir` is the folder given on the command line (UTF-8, empty when none was given).
extern "C" Q_DECL_EXPORT int ruoshan_run_window(int argc, char **argv, const char *dataDir)
{
    QApplication app(argc, argv);
    return rs::runDesktop(rs::resolveDataLocation(QString::fromUtf8(dataDir), QCoreApplication::applicationDirPath()));
}
