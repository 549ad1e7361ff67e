/*
 * Checks the wait for a download: it polls through the delayed call manager, resumes the waiter
 * once, runs the cleanup and gives back its reference to the download. Frame() plays one frame,
 * and www->done is the switch that ends the wait.
 */
#include "Runtime/GameCode/WWWDoneCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Streams/WWW.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/support/SwitchedWWW.h"

namespace
{
// Global because the callbacks are plain functions that receive nothing of the fixture but a
// string.
std::vector<std::string> gEvents;

void Resume(Object*, void* userData)
{
    gEvents.push_back("resume " + *static_cast<std::string*>(userData));
}

void Cleanup(void* userData)
{
    gEvents.push_back("cleanup " + *static_cast<std::string*>(userData));
}

class WWWDoneCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        www = new SwitchedWWW(&deleted);
        // This is the test's own reference. Once the wait has dropped its one, a single Release()
        // must delete the object and set deleted.
        www->Retain();
        waiter = NewTestObject<EditorExtension>();
        manager = NewTestObject<DelayedCallManager>();
        // CallWhenWWWDone() takes no manager, so the test's one is put into the global slot;
        // TearDown() empties the slot before destroying it.
        SetGlobalManager(kDelayedCallManagerSlot, manager);
    }
    void TearDown() override
    {
        SetGlobalManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectLocked(manager);
        DestroyObjectLocked(waiter);
        if (!deleted)
            www->Release();
    }

    std::vector<std::string> Frame(int frame)
    {
        clock.frame = frame;
        clock.time += 0.1;
        gEvents.clear();
        manager->Update(kRunOnFrameUpdate);
        return gEvents;
    }

    using Events = std::vector<std::string>;
    FakeTimeManager clock;
    bool deleted = false;
    SwitchedWWW* www = nullptr;
    EditorExtension* waiter = nullptr;
    DelayedCallManager* manager = nullptr;
    std::string userData = "u";
};

TEST_F(WWWDoneCallTest, ADownloadDoneInTheFrameOfTheWaitResumesOnceInTheNextFrame)
{
    clock.frame = 5;
    www->done = true;
    ASSERT_TRUE(CallWhenWWWDone(www, &Resume, waiter, &userData, &Cleanup));
    // The download is already done, but a wait never resumes in the frame it began in.
    EXPECT_EQ(Frame(5), Events{});
    EXPECT_EQ(Frame(6), (Events{"resume u", "cleanup u"}));
    EXPECT_EQ(Frame(7), Events{});
    www->Release();
    EXPECT_TRUE(deleted) << "the wait gave its reference back";
}

TEST_F(WWWDoneCallTest, TheWaitPollsEveryFrameUntilTheDownloadIsDone)
{
    clock.frame = 1;
    CallWhenWWWDone(www, &Resume, waiter, &userData, nullptr);
    EXPECT_EQ(Frame(2), Events{});
    EXPECT_EQ(Frame(3), Events{});
    www->done = true;
    EXPECT_EQ(Frame(4), Events{"resume u"});
    EXPECT_EQ(Frame(5), Events{});
}

TEST_F(WWWDoneCallTest, CancellingTheWaitsOfAnObjectRunsOnlyTheirCleanups)
{
    clock.frame = 1;
    CallWhenWWWDone(www, &Resume, waiter, &userData, &Cleanup);
    CancelWWWDoneCalls(*waiter);
    // The cleanup runs during the cancel itself, before any further frame, and the reference is
    // returned as well, as the Release() below shows.
    EXPECT_EQ(gEvents, Events{"cleanup u"});
    www->done = true;
    EXPECT_EQ(Frame(2), Events{});
    www->Release();
    EXPECT_TRUE(deleted);
}
} // namespace
