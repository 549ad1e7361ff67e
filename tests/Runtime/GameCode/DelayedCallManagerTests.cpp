/*
 * Exercises the queue of delayed calls against a clock that the tests set by hand. Schedule()
 * queues RecordCall with a CallRecord as its user data, UpdateAt() moves the clock and runs one
 * Update(), and the callbacks write their names into events, so one list shows runs, cleanups and
 * their order. The cases cover due times, masks, repeating, cancelling from inside a callback and
 * targets that are destroyed while calls wait.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// What a call does when it runs or is cleaned up: it records its name.
struct CallRecord
{
    std::string name;
    std::vector<std::string>* events;
    DelayedCallManager* manager = nullptr;
    // When set, RecordCall cancels every call of this object from inside the running callback.
    Object* cancelObject = nullptr;
    CallRecord* scheduleFromCallback = nullptr;
};

// The name is recorded before cancelling, so the cleanups that the cancelling triggers appear
// after it in events.
void RecordCall(Object*, void* userData)
{
    auto& record = *static_cast<CallRecord*>(userData);
    record.events->push_back(record.name);
    if (record.cancelObject != nullptr)
        record.manager->CancelAllCallDelayed(record.cancelObject);
}

void RecordCleanup(void* userData)
{
    auto& record = *static_cast<CallRecord*>(userData);
    record.events->push_back("cleanup " + record.name);
}

// Does nothing; it gives the tests a second callback address to tell apart from RecordCall.
void OtherCall(Object*, void*)
{
}

// The first argument is the user data of a queued call, the second the value handed to the query
// or the cancel.
bool SameName(void* callUserData, void* userData)
{
    return static_cast<CallRecord*>(callUserData)->name == *static_cast<std::string*>(userData);
}

class DelayedCallManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = NewTestObject<DelayedCallManager>();
        target = NewTestObject<EditorExtension>();
        other = NewTestObject<EditorExtension>();
    }
    void TearDown() override
    {
        // The manager goes first, while the objects and records that its pending calls point at
        // still exist. The check on other allows for a test that has already destroyed it.
        DestroyObjectLocked(manager);
        if (other != nullptr)
            DestroyObjectLocked(other);
        DestroyObjectLocked(target);
    }

    // The manager keeps raw pointers to the records, so each is allocated on its own and stays in
    // place when the vector grows.
    CallRecord& Record(const std::string& name)
    {
        records.push_back(std::make_unique<CallRecord>(CallRecord{name, &events, manager}));
        return *records.back();
    }

    // The delay counts from the clock's current time. A rate of 0 runs the call once, a positive
    // rate repeats it after that many seconds, and a null object means target.
    void Schedule(CallRecord& record, float delay, int mode = kRunOnFrameUpdate, float rate = 0.0f,
                  Object* object = nullptr)
    {
        manager->CallDelayed(&RecordCall, object != nullptr ? object : target, delay, &record, rate,
                             &RecordCleanup, mode);
    }

    // The calls run by one Update at the given time.
    std::vector<std::string> UpdateAt(double time, int mask = kRunOnFrameUpdate)
    {
        clock.time = time;
        events.clear();
        manager->Update(mask);
        return events;
    }

    // As a member it is installed before SetUp() and removed after TearDown(), so the manager has
    // a clock for its whole life.
    FakeTimeManager clock;
    DelayedCallManager* manager = nullptr;
    EditorExtension* target = nullptr;
    EditorExtension* other = nullptr;
    std::vector<std::string> events;
    std::vector<std::unique_ptr<CallRecord>> records;
};

using Events = std::vector<std::string>;

TEST_F(DelayedCallManagerTest, DueCallsRunOnceInDueAndSchedulingOrderWithTheirMask)
{
    // The due times become 7, 5, 5, 5 and 6. Equal times keep the order of scheduling.
    clock.time = 5.0;
    Schedule(Record("late"), 2.0f);
    Schedule(Record("first"), 0.0f);
    Schedule(Record("second"), 0.0f);
    Schedule(Record("level"), 0.0f, kRunAfterLevelLoad);
    Schedule(Record("soon"), 1.0f);

    EXPECT_EQ(UpdateAt(5.5), (Events{"first", "cleanup first", "second", "cleanup second"}));
    EXPECT_EQ(UpdateAt(6.0), (Events{"soon", "cleanup soon"}));
    // This call has been due since 5.0, but the two updates before did not carry its mask and left
    // it queued.
    EXPECT_EQ(UpdateAt(6.5, kRunAfterLevelLoad), (Events{"level", "cleanup level"}));
    EXPECT_EQ(UpdateAt(6.9), Events{});
    // A due time equal to the current time counts as due.
    EXPECT_EQ(UpdateAt(7.0), (Events{"late", "cleanup late"}));
    EXPECT_EQ(UpdateAt(100.0), Events{});
}

TEST_F(DelayedCallManagerTest, CallsScheduledDuringUpdateWaitForTheNextOne)
{
    CallRecord& inner = Record("inner");
    manager->CallDelayed(
        [](Object* object, void* userData) {
            auto& record = *static_cast<CallRecord*>(userData);
            record.events->push_back("outer");
            record.manager->CallDelayed(&RecordCall, object, 0.0f, record.scheduleFromCallback, 0.0f, nullptr,
                                        kRunOnFrameUpdate);
        },
        target, 0.0f, &Record("outer"), 0.0f, nullptr, kRunOnFrameUpdate);
    // The record for "outer" is made inside the call above, so its link to inner can only be set
    // afterwards. That must happen before the first update, when the callback reads it.
    records.back()->scheduleFromCallback = &inner;

    EXPECT_EQ(UpdateAt(1.0), Events{"outer"});
    // The inner call was due at once at time 1.0, yet it runs only in this second update at the
    // same time.
    EXPECT_EQ(UpdateAt(1.0), Events{"inner"});
}

TEST_F(DelayedCallManagerTest, ARepeatingCallCatchesUpOneRunPerUpdate)
{
    clock.time = 10.0;
    Schedule(Record("tick"), 1.0f, kRunOnFrameUpdate, 0.5f);
    struct Step
    {
        double time;
        // The next due time counts from the last due time, not from now. After the run at 11.0 it
        // is 11.5; the updates from 13.2 on then work off 11.5, 12.0, 12.5 and 13.0 one by one.
        // The third update at 13.4 finds 13.5 and runs nothing.
        std::size_t runs;
    } const steps[] = {{10.9, 0}, {11.0, 1}, {11.2, 0}, {13.2, 1}, {13.3, 1}, {13.4, 1}, {13.4, 1}, {13.4, 0}, {13.5, 1}};
    for (const Step& step : steps)
        EXPECT_EQ(UpdateAt(step.time).size(), step.runs) << step.time;
    EXPECT_TRUE(manager->HasDelayedCall(target, &RecordCall, nullptr, nullptr));
}

TEST_F(DelayedCallManagerTest, PerFrameCallsRunOncePerFrame)
{
    // With a rate of -1 and kWaitForNextFrame the frame number decides: the call skips the frame
    // it was scheduled in, and later updates within one frame do not repeat it though the time
    // moves on.
    Schedule(Record("frame"), 0.0f, kRunOnFrameUpdate | kWaitForNextFrame, -1.0f);
    EXPECT_EQ(UpdateAt(0.0), Events{});
    clock.frame = 1;
    EXPECT_EQ(UpdateAt(0.1), Events{"frame"});
    EXPECT_EQ(UpdateAt(0.2), Events{});
    clock.frame = 2;
    EXPECT_EQ(UpdateAt(0.3), Events{"frame"});
    EXPECT_EQ(UpdateAt(0.4), Events{});
}

// Rates below the float spacing of the due time used to leave the repeated
// copies at the same time, behind the walk, so one Update never ended.
TEST_F(DelayedCallManagerTest, RepeatingCallsWithRatesBelowTheTimeSpacingStillMoveOn)
{
    clock.time = 1000.0;
    Schedule(Record("a"), 1.0f, kRunOnFrameUpdate, 1e-6f);
    Schedule(Record("b"), 1.0f, kRunOnFrameUpdate, 1e-6f);
    // Near 1001 neighbouring floats lie about 0.00006 apart, so adding 1e-6 rounds back to 1001.
    // The copies have to move to the next float instead, which is why each runs once here and
    // again at nextStep.
    EXPECT_EQ(UpdateAt(1001.0), (Events{"a", "b"}));
    const float nextStep = std::nextafter(1001.0f, 2000.0f);
    EXPECT_EQ(UpdateAt(nextStep), (Events{"a", "b"}));
    // Copies that land behind the walk within now run again: still finite.
    EXPECT_EQ(UpdateAt(std::nextafter(std::nextafter(nextStep, 2000.0f), 2000.0f)),
              (Events{"a", "b", "a", "b"}));
}

TEST_F(DelayedCallManagerTest, CallsOfDestroyedObjectsAreDroppedWithOneCleanup)
{
    Schedule(Record("gone"), 0.0f, kRunOnFrameUpdate, 0.0f, other);
    Schedule(Record("repeating"), 0.0f, kRunOnFrameUpdate, 1.0f, other);
    // The manager is not told. The next update finds the target gone, skips both callbacks, runs
    // each cleanup once and does not queue the repeating call again.
    DestroyObjectLocked(other);
    // Keeps TearDown() from destroying the object a second time.
    other = nullptr;
    EXPECT_EQ(UpdateAt(1.0), (Events{"cleanup gone", "cleanup repeating"}));
    EXPECT_EQ(UpdateAt(5.0), Events{});
}

TEST_F(DelayedCallManagerTest, CancellingAllCallsFromACallbackRemovesTheNextPositionSafely)
{
    CallRecord& canceller = Record("canceller");
    canceller.cancelObject = target;
    Schedule(canceller, 0.0f);
    Schedule(Record("next"), 0.0f);
    Schedule(Record("later"), 0.0f);
    Schedule(Record("bystander"), 0.0f, kRunOnFrameUpdate, 0.0f, other);
    // Cancelling removes "next", the very entry the walk would go to after the callback. The
    // cleanups of the waiting calls run inside the callback, that of the running call follows once
    // it has returned, and the call of the other object is untouched.
    EXPECT_EQ(UpdateAt(1.0), (Events{"canceller", "cleanup next", "cleanup later", "cleanup canceller", "bystander",
                                     "cleanup bystander"}));
}

TEST_F(DelayedCallManagerTest, CancelAndQueryPickCallsByObjectCallbackAndMatch)
{
    Schedule(Record("a"), 5.0f);
    Schedule(Record("b"), 5.0f);
    manager->CallDelayed(&OtherCall, target, 5.0f, nullptr, 0.0f, nullptr, kRunOnFrameUpdate);
    Schedule(Record("elsewhere"), 5.0f, kRunOnFrameUpdate, 0.0f, other);

    std::string wanted = "b";
    EXPECT_TRUE(manager->HasDelayedCall(target, &RecordCall, &SameName, &wanted));
    manager->CancelCallDelayed(target, &RecordCall, &SameName, &wanted);
    // Cancelling runs the cleanup at once, without waiting for an update.
    EXPECT_EQ(events, Events{"cleanup b"});
    EXPECT_FALSE(manager->HasDelayedCall(target, &RecordCall, &SameName, &wanted));
    EXPECT_TRUE(manager->HasDelayedCall(target, &RecordCall, nullptr, nullptr));

    events.clear();
    // Calls with either callback are cancelled. OtherCall was queued without a cleanup, so only
    // "a" leaves a trace.
    manager->CancelCallDelayedEither(target, &OtherCall, &RecordCall);
    EXPECT_EQ(events, Events{"cleanup a"});
    EXPECT_FALSE(manager->HasDelayedCall(target, &OtherCall, nullptr, nullptr));
    EXPECT_TRUE(manager->HasDelayedCall(other, &RecordCall, nullptr, nullptr));

    events.clear();
    manager->ClearAll();
    EXPECT_EQ(events, Events{"cleanup elsewhere"});
    EXPECT_FALSE(manager->HasDelayedCall(other, &RecordCall, nullptr, nullptr));
}

TEST_F(DelayedCallManagerTest, TimesThatAreNotNumbersAreRefused)
{
    LogCapture log;
    // NaN compares false with every time and so has no place in an order by due time. The call is
    // refused when scheduled: its cleanup still runs, one message is logged, and the queue goes on
    // working.
    Schedule(Record("nan"), std::nanf(""));
    EXPECT_EQ(events, Events{"cleanup nan"});
    EXPECT_EQ(log.Messages().size(), 1u);
    Schedule(Record("due"), 0.0f);
    EXPECT_EQ(UpdateAt(1.0), (Events{"due", "cleanup due"}));
}
} // namespace
