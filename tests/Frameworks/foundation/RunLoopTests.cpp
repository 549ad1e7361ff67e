/*
 * Tests timers, posted work and stopping on the run loop, mostly on a virtual clock so that
 * seconds pass at once and firing times can be compared exactly. Either the clock is advanced,
 * which runs the timers as they fall due, or the loop is run and moves the clock to the next timer
 * when idle. Tests on the steady clock and with worker threads cover what needs real time: waking
 * a waiting loop and stopping it from elsewhere.
 */
#include "Frameworks/foundation/RealTimeWork.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/SteadyClock.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/foundation/WorkerThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

class RunLoopOnVirtualClock : public ::testing::Test {
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<RunLoop> loop = RunLoop::create(clock);
    std::vector<std::string> fired;

    auto record(std::string name) {
        return [this, name = std::move(name)] { fired.push_back(name + "@" + std::to_string(clock->now())); };
    }
};

TEST_F(RunLoopOnVirtualClock, TimersFireInDueOrderWithTiesInSchedulingOrder) {
    loop->performAfterDelay(2, record("c"));
    loop->performAfterDelay(1, record("a"));
    loop->performAfterDelay(2, record("d"));
    loop->performAfterDelay(1.5, record("b"));
    loop->performAfterDelay(5, record("late"));

    clock->advance(1.9);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1.000000", "b@1.500000"}));
    // Brings the clock to 2, where c and d are both due. Four have fired by then, as the timer at
    // 5 is still waiting.
    clock->advance(0.1);
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[2], "c@2.000000");
    EXPECT_EQ(fired[3], "d@2.000000");
}

TEST_F(RunLoopOnVirtualClock, InvalidatedTimerNeverFiresAndReleasesItsAction) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    auto timer = loop->performAfterDelay(1, [captured, this] { fired.push_back("cancelled"); });
    // From here the timer's action holds the last reference to the int, so the weak pointer
    // expires only once that action is destroyed. The test still holds the timer itself, so
    // invalidating has to drop the action.
    captured.reset();
    loop->performAfterDelay(0.5, [&] { timer->invalidate(); });

    clock->advance(3);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopOnVirtualClock, RepeatingTimerFiresOncePerPeriodUntilInvalidated) {
    int count = 0;
    // Invalidates the timer from within its own action, so the timer has to survive that call and
    // then not be scheduled again.
    auto timer = loop->scheduleTimer(0.25, true, [&](Timer& t) {
        if (++count == 6) t.invalidate();
    });
    // One second holds four periods of 0.25. The next ten would hold forty more, but the sixth
    // firing ends the timer.
    clock->advance(1);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(timer->isValid());
    clock->advance(10);
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopOnVirtualClock, OneShotTimerIsInvalidAfterFiring) {
    auto timer = loop->scheduleTimer(1, false, [&](Timer&) { fired.push_back("once"); });
    clock->advance(5);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopOnVirtualClock, LateRepeatingTimerFiresOnceAndKeepsItsGrid) {
    std::vector<double> times;
    loop->scheduleTimer(1, true, [&](Timer&) { times.push_back(clock->now()); });
    clock->skip(3.5);  // the loop was busy for three and a half periods
    loop->runOnce();
    EXPECT_EQ(times, (std::vector<double>{3.5}));
    // The firings due at 1, 2 and 3 were merged into the one at 3.5. The next comes at 4, not 4.5,
    // because due times stay multiples of the period instead of counting from the late firing.
    clock->advance(1);
    EXPECT_EQ(times, (std::vector<double>{3.5, 4}));
}

TEST_F(RunLoopOnVirtualClock, ZeroDelayPerformChainRunsOneLinkPerTurn) {
    // Each link schedules the next with no delay. A turn must leave work added during it for the
    // following turn, or the first runOnce would never return.
    std::function<void()> again = [&] {
        fired.push_back("link");
        loop->performAfterDelay(0, again);
    };
    loop->performAfterDelay(0, again);
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(RunLoopOnVirtualClock, RunUntilLetsIdleTimeJumpToTheNextTimer) {
    bool done = false;
    loop->performAfterDelay(30, [&] { done = true; });
    EXPECT_TRUE(loop->runUntil([&] { return done; }, 60));
    EXPECT_DOUBLE_EQ(clock->now(), 30);

    // The limit counts from the present, so the clock stops at 30 + 5 = 35 although no timer is
    // left.
    EXPECT_FALSE(loop->runUntil([] { return false; }, 5));
    EXPECT_DOUBLE_EQ(clock->now(), 35);
}

TEST_F(RunLoopOnVirtualClock, StopEndsTheRunFromInsideATimer) {
    loop->performAfterDelay(1, [&] { loop->stop(); });
    loop->performAfterDelay(2, record("after stop"));
    loop->run();
    EXPECT_DOUBLE_EQ(clock->now(), 1);
    EXPECT_TRUE(fired.empty());
}

TEST_F(RunLoopOnVirtualClock, AStopInsideANestedRunEndsTheRunAroundItToo) {
    // A timer that drains the loop itself, as the display link's tick does;
    // the stop comes while it drains.
    loop->scheduleTimer(1, true, [&](foundation::Timer&) {
        while (loop->runOnce(0.3)) {
        }
    });
    loop->performAfterDelay(1.2, [&] { loop->stop(); });
    loop->performAfterDelay(3, record("after stop"));
    // The timer's action starts at 1 and drains the loop until the stop arrives at 1.2. If the
    // stop ended only that inner draining, this outer run would go on to 5 and fire "after stop"
    // at 3.
    EXPECT_FALSE(loop->runUntil([] { return false; }, 5));
    EXPECT_DOUBLE_EQ(clock->now(), 1.2);
    EXPECT_TRUE(fired.empty());
}

TEST_F(RunLoopOnVirtualClock, WorkPostedFromAnotherThreadRunsOnTheLoopThread) {
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) loop->post([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
    });
    worker.join();
    // Posting only queues the work, even though the worker has already ended. A single turn then
    // runs all three blocks.
    EXPECT_TRUE(ranOn.empty());
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

// A reply on its way from a worker, while a frame timer is always due: a
// clock that skips idle time runs its whole limit before the reply comes; one
// that keeps pace with real-time work waits for it, however the work is done.
TEST(RunLoopOnPacedVirtualClock, AClockKeepingPaceWaitsForRealTimeWorkBeforeMovingPastIt) {
    struct Case {
        VirtualClock::RealTimeWorkPolicy policy;
        bool answered;
    };
    for (const Case& test : {Case{VirtualClock::RealTimeWorkPolicy::Skip, false},
                             Case{VirtualClock::RealTimeWorkPolicy::KeepPace, true}}) {
        auto clock = std::make_shared<VirtualClock>(0, test.policy);
        auto loop = RunLoop::create(clock);
        int frames = 0;
        // Keeps a timer due every 1/60 s, so the loop always has a next moment to jump to: 150 s
        // hold 9000 frames, while the 200 ms reply is worth about 12.
        const auto frame = loop->scheduleTimer(1.0 / 60, true, [&frames](Timer&) { ++frames; });
        bool replied = false;
        WorkerThreadPool workers(1);
        workers.submit([&loop, &replied] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            loop->post([&replied] { replied = true; });
        });
        EXPECT_EQ(loop->runUntil([&replied] { return replied; }, 150), test.answered);
        // The job refers to loop and replied, which end with this pass, so it must finish first
        // even when the run gave up before the reply.
        workers.waitUntilIdle();
        frame->invalidate();
        if (test.answered) {
            EXPECT_LT(clock->now(), 5) << "the clock went no faster than the work";
            EXPECT_GT(frames, 0) << "frames went on meanwhile";
        }
    }
    EXPECT_FALSE(RealTimeWork::outstanding()) << "every piece of work ended";
}

TEST(RunLoopOnSteadyClock, WakesForWorkPostedWhileItWaits) {
    auto loop = RunLoop::create();
    std::thread::id ranOn;
    // Needs no lock: the posted block sets it on the loop's thread, which is also where the
    // condition is checked.
    bool done = false;
    std::thread worker([&] {
        loop->post([&] {
            ranOn = std::this_thread::get_id();
            done = true;
        });
    });
    // A generous limit only guards against a hang; the post wakes the loop.
    EXPECT_TRUE(loop->runUntil([&] { return done; }, 60));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoopOnSteadyClock, StopFromAnotherThreadEndsRun) {
    auto loop = RunLoop::create();
    // The stop may come before run() begins or while it waits, and run() has to return in both
    // cases. Reaching the end of the test is the check.
    std::thread worker([&] { loop->stop(); });
    loop->run();
    worker.join();
    SUCCEED();
}

TEST(RunLoopMain, CanBeReplacedAndRestored) {
    auto mine = RunLoop::create(std::make_shared<VirtualClock>());
    auto previous = RunLoop::setMain(mine);
    EXPECT_EQ(&RunLoop::main(), mine.get());
    // The main loop is shared by the whole process, so the earlier one goes back for later tests.
    RunLoop::setMain(previous);
    EXPECT_NE(&RunLoop::main(), mine.get());
}

}  // namespace
