#include "app/windowmodule.h"
#include "cli/commands.h"
#include "shell/datalocation.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

struct CommandLine
{
    QString dataDir;
    QStringList command; // empty: the window
    bool broken = false;
};

CommandLine parseCommandLine(int argc, char **argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (line.command.isEmpty() && argument == u"--data-dir"_s) {
            if (i + 1 >= argc) {
                line.broken = true;
                return line;
            }
            line.dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (line.command.isEmpty() && argument.startsWith(u"-"_s)) {
            line.broken = true;
            return line;
        } else {
            line.command.append(argument);
        }
    }
    return line;
}

// Without TZ the C library stats /etc/localtime on every local-time conversion, under a process-wide lock; the
// product workers convert times for every log line and product, so twenty of them queue on that lock. Naming the
// same file in TZ makes it read once. Must run before any thread starts.
void pinLocalTimeZone()
{
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 0);
}

// glibc gives every thread that allocates under contention an arena of its own and keeps each arena's peak; with
// twenty workers parsing pages of a hundred kilobytes that is megabytes held for nothing. Two arenas serve two
// cores' worth of work at no measurable cost in time.
// By default an arena also hands its free top back to the system once it passes 128 KB (and lets that limit drift
// upwards with the blocks it maps on their own): at a hundred milliseconds per answer, each product then faulted
// its buffers in afresh, which cost more time than all the parsing. Two megabytes of free top per arena are kept,
// and blocks from 128 KB up stay mapped on their own, whatever was freed before main().
void tuneMalloc()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    tuneMalloc();
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.broken) {
        std::fprintf(stderr, "%s\n", rs::usageText().toUtf8().constData());
        return rs::ExitRefused;
    }
    if (line.command.isEmpty())
        return rs::runWindowModule(argc, argv, line.dataDir);

    QCoreApplication app(argc, argv);
    const QString dataDir = rs::resolveDataLocation(line.dataDir, QCoreApplication::applicationDirPath());
    return rs::runCommand(line.command, dataDir);
}
