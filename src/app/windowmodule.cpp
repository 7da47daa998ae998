/*
 * Finds the window module beside the executable, loads it with QLibrary and passes control to its
 * exported entry, so the widget libraries are mapped only when the window is shown. The
 * executable's folder comes from /proc/self/exe and otherwise from argv[0].
 */
#include "app/windowmodule.h"

#include "cli/commands.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

using RunWindow = int (*)(int argc, char **argv, const char *dataDir);

// The executable's folder, known before any application object exists.
QString executableDir(const char *argv0)
{
    std::error_code failed;
    // canonical resolves the link to the real file. Where /proc is absent, the fallback uses
    // argv[0], which may be relative to the current folder or a bare name found through PATH.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", failed);
    if (!failed)
        return QFileInfo(QString::fromStdString(self.string())).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

} // namespace

QString windowModuleName()
{
    return u"ruoshan-window.so"_s;
}

int runWindowModule(int argc, char **argv, const QString &dataDir)
{
    const QString path = QDir(executableDir(argc > 0 ? argv[0] : "")).filePath(windowModuleName());
    QLibrary module(path);
    // resolve loads the library first. It gives null both when the file cannot be loaded and when
    // the symbol is missing, so both cases report errorString below.
    const auto run = reinterpret_cast<RunWindow>(module.resolve("ruoshan_run_window"));
    if (!run) {
        const QString text =
            u"无法加载程序窗口模块 "_s + QDir::toNativeSeparators(path) + u": "_s + module.errorString();
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return ExitRefused;
    }
    // The module stays loaded until the process ends.
    return run(argc, argv, dataDir.toUtf8().constData());
}

} // namespace rs
