/*
 * Picks the data folder by a fixed precedence: command line, RUOSHAN_HOME, the program's folder
 * when writable, then the XDG data folder; every candidate but the last is made absolute.
 */
#include "shell/datalocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rs {

QString resolveDataLocation(const QString &commandLineDir, const QString &programDir)
{
    if (!commandLineDir.isEmpty())
        return QDir(commandLineDir).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("RUOSHAN_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    if (!programDir.isEmpty() && QFileInfo(programDir).isWritable())
        return QDir(programDir).absolutePath();
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share.
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(xdg).filePath(QStringLiteral("ruoshan"));
}

} // namespace rs
