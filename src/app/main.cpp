#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int ProgramVersion = 106;

QString windowTitle()
{
    return u"若山货源采集器 V"_s + QString::asprintf("%.2f", ProgramVersion / 100.0);
}

bool isHeadlessCommand(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--data-dir") {
            ++i;
            continue;
        }
        if (!arg.startsWith('-'))
            return true;
    }
    return false;
}

int runHeadless(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: ruoshan [--data-dir DIR] [list ADDRESS [--keyword K] [--save FILE]]\n");
    return 2;
}

int runWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(windowTitle());
    window.resize(1000, 700);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (isHeadlessCommand(argc, argv))
        return runHeadless(argc, argv);
    return runWindow(argc, argv);
}
