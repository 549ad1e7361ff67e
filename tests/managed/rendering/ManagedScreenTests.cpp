/*
 * Compares what the managed ScreenCases see of the screen with the state of a native screen
 * manager. The fixture installs a ScreenManagerIPhone on faked device facts, and its tests change
 * orientation or scale natively and then ask the managed side, or read natively what a script has
 * set. A separate test installs a recording manager to see which resolution request arrives. The
 * installed manager is shared through GetScreenManager, so whoever installs one must release it
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/PlatformDependent/iPhonePlayer/DeviceFactsFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/MapPlayerPrefs.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
std::string RunScreenCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ScreenCases", ""), method, arguments);
}

// The player's screen on a portrait phone of 320 x 480 pixels.
class ManagedScreenTest : public DeviceFactsTest
{
protected:
    void SetUp() override
    {
        DeviceFactsTest::SetUp();
        GetTestMonoManager();
        // The store is in place before the manager is created and is removed only after its
        // release, so the manager has it for its whole life.
        SetPlayerPrefsStore(&m_Prefs);
        InstallScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->SetScreenSize(320, 480);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        SetPlayerPrefsStore(nullptr);
        DeviceFactsTest::TearDown();
    }
    static std::string Expect(int width, int height, int orientation)
    {
        return RunScreenCase("SizeAndOrientation", {&width, &height, &orientation});
    }

private:
    MapPlayerPrefs m_Prefs;
};

TEST_F(ManagedScreenTest, ResolutionsSleepAndRotation)
{
    EXPECT_EQ(RunScreenCase("ResolutionsOfThePortraitPhone"), "");
    EXPECT_EQ(RunScreenCase("SleepTimeoutAndRotationMask"), "");
    // The mask is what the case before this line left behind. 1 | 2 | 8 is 11, so the bit with
    // value 4 must be off.
    EXPECT_EQ(GetScreenManager()->GetAllowedOrientations(), 1 | 2 | 8);
}

TEST_F(ManagedScreenTest, AReportedOrientationTurnsTheSize)
{
    EXPECT_EQ(Expect(320, 480, 1), "");
    GetScreenManager()->SetScreenOrientation(3);
    EXPECT_EQ(Expect(480, 320, 3), "") << "landscape: the larger side across";
    GetScreenManager()->SetScreenOrientation(1);
    EXPECT_EQ(Expect(320, 480, 1), "") << "portrait: the larger side down";
    // 7 must be ignored altogether, leaving both the size and orientation 1 from the step before.
    GetScreenManager()->SetScreenOrientation(7);
    EXPECT_EQ(Expect(320, 480, 1), "") << "no such orientation";
}

TEST_F(ManagedScreenTest, DensityFollowsTheScaleAndTheTablet)
{
    struct Case
    {
        ui::DeviceFacts device;
        float scale;
        float dpi;
    };
    // The phone has 160 dots per inch for each unit of scale, giving 320 at scale 2, while the
    // tablet gives 260 at that scale.
    for (Case c : {Case{ui::DeviceFacts::phone(), 1.0f, 160.0f}, Case{ui::DeviceFacts::phone(), 2.0f, 320.0f},
                   Case{ui::DeviceFacts::pad(), 2.0f, 260.0f}})
    {
        RunOn([&c](ui::DeviceFacts& facts) {
            // This assignment replaces all the facts, so the scale has to be set after it or it
            // would be overwritten.
            facts = c.device;
            facts.screenScale = c.scale;
        });
        EXPECT_EQ(RunScreenCase("Density", {&c.dpi}), "") << c.device.machine << " at " << c.scale;
    }
}

// The requests of a screen that keeps them until the end of the frame.
class RequestRecordingScreen final : public ScreenManager
{
public:
    bool SetResolution(int width, int height, bool fullScreen, int refreshRate) override
    {
        // Notes the request as text and changes nothing. A full-screen request for 640 x 960
        // without a rate becomes "640x960 full 0".
        applied = std::to_string(width) + "x" + std::to_string(height) + (fullScreen ? " full " : " window ") +
                  std::to_string(refreshRate);
        return true;
    }
    std::string applied;
};

TEST(ManagedScreen, TheShortResolutionRequestAsksForNoRefreshRate)
{
    GetTestMonoManager();
    auto* screen = new RequestRecordingScreen;
    InstallScreenManager(screen);
    EXPECT_EQ(RunScreenCase("AskForAFullScreenResolution"), "");
    // The script's request is held back until here, and the text must be read before the release
    // below gives up the screen.
    screen->ApplyPendingRequests();
    EXPECT_EQ(screen->applied, "640x960 full 0");
    ReleaseScreenManager();
}

// The engine writes whole 16-byte records into the script's.
TEST(ManagedScreen, TheResolutionRecordHasTheNativeLayout)
{
    MonoClass* resolution = GetTestMonoManager().GetEngineClass("Resolution");
    ASSERT_NE(resolution, nullptr);
    std::uint32_t alignment = 0;
    EXPECT_EQ(mono_class_value_size(resolution, &alignment), 16);
    int expected = 0;
    for (const char* field : {"m_Width", "m_Height", "m_RefreshRate", "m_Reserved"})
    {
        MonoClassField* found = mono_class_get_field_from_name(resolution, field);
        ASSERT_NE(found, nullptr) << field;
        // Mono counts field offsets from the start of the boxed object, even for value types.
        // Taking off the header leaves the offset inside the record, which must run 0, 4, 8, 12.
        EXPECT_EQ(static_cast<int>(mono_field_get_offset(found) - sizeof(MonoObject)), expected) << field;
        expected += 4;
    }
}
} // namespace
