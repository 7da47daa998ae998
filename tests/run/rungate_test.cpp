/*
 * Checks RunGate from worker threads. checkpoint blocks while paused and returns false once
 * stopped. stop is final, wakes paused waiters and makes later pauses do nothing. stop also waits
 * for an open WriteScope and refuses later ones.
 */
#include "run/rungate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rs;
using namespace std::chrono_literals;

namespace {

TEST(RunGate, PausedWorkerMakesNoProgressUntilResumed)
{
    RunGate gate;
    std::atomic<int> steps{0};
    gate.pause();
    std::thread worker([&] {
        while (steps < 3 && gate.checkpoint())
            ++steps;
    });
    // The sleep only gives a paused worker time to go wrong; steps still 0 after it shows
    // checkpoint blocked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(steps.load(), 0);
    gate.resume();
    worker.join();
    EXPECT_EQ(steps.load(), 3);
}

TEST(RunGate, StopReleasesPausedWorkersAndNeverResumes)
{
    RunGate gate;
    gate.pause();
    std::atomic<bool> passed{true};
    std::thread worker([&] { passed = gate.checkpoint(); });
    gate.stop();
    worker.join();
    EXPECT_FALSE(passed.load());
    gate.resume();
    EXPECT_FALSE(gate.checkpoint());
    EXPECT_TRUE(gate.stopFlag().load());
}

TEST(RunGate, PauseAfterStopDoesNotBlock)
{
    RunGate gate;
    gate.stop();
    gate.pause();
    EXPECT_FALSE(gate.isPaused());
    EXPECT_FALSE(gate.checkpoint());
}

TEST(RunGate, StopWaitsForAWriteInProgressAndRefusesNewOnes)
{
    RunGate gate;
    std::atomic<bool> inWrite{false};
    std::atomic<bool> writeFinished{false};
    std::thread writer([&] {
        RunGate::WriteScope scope(gate);
        ASSERT_TRUE(scope.allowed());
        inWrite = true;
        std::this_thread::sleep_for(50ms);
        writeFinished = true;
    });
    while (!inWrite)
        std::this_thread::yield();
    // The writer is inside its scope here, so writeFinished already true when stop returns shows
    // that stop waited for it.
    gate.stop();
    EXPECT_TRUE(writeFinished.load());
    writer.join();
    RunGate::WriteScope late(gate);
    EXPECT_FALSE(late.allowed());
}

} // namespace
