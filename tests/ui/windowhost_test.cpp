#include "ui/main/windowhost.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// What the host passed on, in order: "log n: line|line", "list id", "busy n".
class Recorder
{
public:
    explicit Recorder(WindowHost &host)
    {
        QObject::connect(&host, &WindowHost::logLines, &host, [this](int logNo, const QStringList &lines) {
            signals.append(u"log %1: "_s.arg(logNo) + lines.join(u'|'));
        });
        QObject::connect(&host, &WindowHost::listRowsChanged, &host,
                         [this](qint64 lastId) { signals.append(u"list %1"_s.arg(lastId)); });
        QObject::connect(&host, &WindowHost::workerBusy, &host,
                         [this](int workerNo, bool) { signals.append(u"busy %1"_s.arg(workerNo)); });
        QObject::connect(&host, &WindowHost::progressReported, &host, [this](const RunProgress &progress) {
            signals.append(u"progress %1%2"_s.arg(progress.written).arg(progress.ended ? u" ended"_s : QString()));
        });
    }
    QStringList signals;
};

TEST(WindowHost, JoinsAStretchOfLinesIntoOneBatchPerLogKeepingEachLogsOrder)
{
    WindowHost host;
    Recorder recorder(host);
    host.appendLog(1, u"a1"_s);
    host.appendLog(0, u"m1"_s);
    host.appendLog(2, u"b1"_s);
    host.appendLog(1, u"a2"_s);
    host.appendLog(0, u"m2"_s);
    host.listChanged(7);
    host.listChanged(9);
    host.productWorkerBusy(1, true);
    host.appendLog(1, u"a3"_s);
    host.drain();
    EXPECT_EQ(recorder.signals, (QStringList{u"log 1: a1|a2"_s, u"log 0: m1|m2"_s, u"log 2: b1"_s, u"list 9"_s,
                                             u"busy 1"_s, u"log 1: a3"_s}));
}

RunProgress written(int count, bool ended = false)
{
    RunProgress progress;
    progress.kind = RunProgress::Kind::Product;
    progress.written = count;
    progress.ended = ended;
    return progress;
}

TEST(WindowHost, PassesOnlyTheNewestFiguresOfWhatWasQueuedAndEveryEnd)
{
    WindowHost host;
    Recorder recorder(host);
    host.progressChanged(written(1));
    host.appendLog(0, u"m1"_s);
    host.progressChanged(written(2));
    host.progressChanged(written(3));
    host.appendLog(0, u"m2"_s);
    host.drain();
    EXPECT_EQ(recorder.signals, (QStringList{u"log 0: m1"_s, u"progress 3"_s, u"log 0: m2"_s}));

    recorder.signals.clear();
    host.progressChanged(written(4));
    host.progressChanged(written(5, true));
    host.appendLog(0, u"summary"_s);
    host.drain();
    EXPECT_EQ(recorder.signals, (QStringList{u"progress 5 ended"_s, u"log 0: summary"_s}));
}

TEST(WindowHost, ATickPassesOnWhatWasQueuedAndLeavesLaterArrivalsToTheNext)
{
    WindowHost host;
    QStringList batches;
    int refills = 3;
    // A worker that always has the next line ready by the time the window has shown the last one.
    QObject::connect(&host, &WindowHost::logLines, &host, [&](int, const QStringList &lines) {
        batches.append(lines.join(u'|'));
        if (refills-- > 0)
            host.appendLog(1, u"again"_s);
    });
    host.appendLog(1, u"first"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batches.isEmpty(); }, 10000));
    EXPECT_EQ(batches, QStringList{u"first"_s}) << "one tick, one batch";
    ASSERT_TRUE(QTest::qWaitFor([&] { return batches.size() == 4; }, 10000));

    // An explicit drain passes on everything, including what arrives meanwhile.
    batches.clear();
    refills = 3;
    host.appendLog(1, u"first"_s);
    host.drain();
    EXPECT_EQ(batches, (QStringList{u"first"_s, u"again"_s, u"again"_s, u"again"_s}));
}

} // namespace

} // namespace rs::test
