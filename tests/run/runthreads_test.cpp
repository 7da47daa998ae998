#include "run/runthreads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

using namespace rs;

namespace {

// Threads that end only when the test lets them (or the gate stops them), and a context on the test's thread that
// counts the reported ends.
class RunThreadsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_run";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            s_app = new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        m_release = false;
        m_ends = 0;
        m_aliveAtEnd = -1;
        m_alive = 0;
        m_threads = std::make_unique<RunThreads>(m_gate);
        m_threads->onEnded(&m_context, [this] {
            ++m_ends;
            m_aliveAtEnd = m_alive.load();
        });
    }

    void TearDown() override
    {
        m_release = true;
        m_threads.reset();
    }

    // A worker that holds its thread until released or stopped, the way a worker waits in a transfer.
    std::function<void(int)> heldWorker()
    {
        return [this](int) {
            ++m_alive;
            while (!m_release && !m_gate.isStopped())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --m_alive;
        };
    }

    // Processes events until the condition holds; generous, so that a loaded machine still passes.
    static bool processUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    static inline QCoreApplication *s_app = nullptr;
    RunGate m_gate;
    QObject m_context;
    std::atomic<bool> m_release{false};
    std::atomic<int> m_alive{0};
    int m_ends = 0;
    int m_aliveAtEnd = -1;
    std::unique_ptr<RunThreads> m_threads;
};

TEST_F(RunThreadsTest, StartsNumberedWorkersAndReportsTheEndOnceAfterTheLast)
{
    std::atomic<int> numbers{0};
    std::latch third(1);
    m_threads->start(3, [&](int n) {
        numbers += 1 << n;
        if (n == 3) {
            // The last of the three ends well after the others.
            third.wait();
        }
    });
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 0) << "an end was reported while a thread still ran";
    third.count_down();
    ASSERT_TRUE(processUntil([this] { return m_ends > 0; }));
    EXPECT_EQ(numbers.load(), 2 + 4 + 8);
    // Reported once: a later turn of the event loop brings no second end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 1);
}

TEST_F(RunThreadsTest, StopReturnsWhileTheThreadsStillRunAndTheEndFollowsOnTheOwnersThread)
{
    // Workers that do not look at the gate for a while, as in a long step.
    std::latch leave(1);
    m_threads->start(4, [&](int) {
        ++m_alive;
        leave.wait();
        --m_alive;
    });
    ASSERT_TRUE(processUntil([this] { return m_alive == 4; }));

    m_threads->stop();
    EXPECT_TRUE(m_gate.isStopped());
    EXPECT_EQ(m_alive.load(), 4) << "stop waited for the threads";
    // The owner's thread goes on with its events while the threads live.
    bool timerFired = false;
    QTimer::singleShot(0, &m_context, [&timerFired] { timerFired = true; });
    ASSERT_TRUE(processUntil([&timerFired] { return timerFired; }));
    EXPECT_EQ(m_alive.load(), 4);
    EXPECT_EQ(m_ends, 0);

    leave.count_down();
    ASSERT_TRUE(processUntil([this] { return m_ends > 0; }));
    EXPECT_EQ(m_aliveAtEnd, 0);
    EXPECT_EQ(m_ends, 1);
}

TEST_F(RunThreadsTest, StopAfterTheEndReportsTheEndAgain)
{
    m_threads->start(2, [](int) {});
    ASSERT_TRUE(processUntil([this] { return m_ends == 1; }));
    m_threads->stop();
    ASSERT_TRUE(processUntil([this] { return m_ends == 2; }));
}

TEST_F(RunThreadsTest, AThreadStartedByARunningThreadKeepsTheRunFromEnding)
{
    std::latch second(1);
    m_threads->start([&] { m_threads->start([&] { second.wait(); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 0);
    second.count_down();
    ASSERT_TRUE(processUntil([this] { return m_ends == 1; }));
}

TEST_F(RunThreadsTest, DestroyedDuringARunStopsAndWaitsForItsThreads)
{
    m_threads->start(3, heldWorker());
    ASSERT_TRUE(processUntil([this] { return m_alive == 3; }));
    m_threads.reset();
    EXPECT_TRUE(m_gate.isStopped());
    EXPECT_EQ(m_alive.load(), 0);
    // The end queued to the context may be dropped or delivered; either way nothing runs any more.
    QCoreApplication::processEvents();
}

TEST_F(RunThreadsTest, AWorkerThatStopsItsOwnRunIsNotJoinedByItself)
{
    std::atomic<bool> waitReturned{false};
    m_threads->start(2, [&](int n) {
        if (n == 1) {
            m_threads->stop();
            // Waiting for the run's own threads on one of them returns instead of waiting for itself.
            EXPECT_TRUE(m_threads->isOwnThread());
            m_threads->wait();
            waitReturned = true;
        } else {
            heldWorker()(n);
        }
    });
    ASSERT_TRUE(processUntil([this] { return m_ends == 1; }));
    EXPECT_TRUE(waitReturned.load());
    EXPECT_EQ(m_aliveAtEnd, 0);
    EXPECT_FALSE(m_threads->isOwnThread());
}

TEST_F(RunThreadsTest, WaitBlocksUntilEveryThreadIsJoinedAndTheEndReportedWithoutAContext)
{
    RunGate gate;
    std::atomic<int> ends{0};
    std::atomic<int> aliveAtEnd{-1};
    RunThreads threads(gate);
    threads.onEnded([&] {
        aliveAtEnd = m_alive.load();
        ++ends;
    });
    threads.start(3, [this](int) {
        ++m_alive;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --m_alive;
    });
    threads.wait();
    EXPECT_EQ(ends.load(), 1);
    EXPECT_EQ(aliveAtEnd.load(), 0);
}

} // namespace
