/*
 * Feeds finger events to the player's touch handlers and reads them back through the installed
 * DeviceInputHooks, as scripts do. The handlers take in events as they come;
 * PlayerUpdateDeviceInput then makes one frame's touches of them and InputManager::EndFrame closes
 * the frame, so a test calls NextFrame before it reads. The fixture puts a screen manager, a GUI
 * dispatcher and an input manager in place for the whole process and takes them out after the
 * test.
 */
#include <gtest/gtest.h>

#include "Frameworks/ui/TouchEvent.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Scripts read touches through the engine's hooks, a frame after their events.
class PlayerDeviceInputHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->SetScreenSize(320, 480);
        PlayerSetScreenScale(1.0f);
        // The process may already have a dispatcher; TearDown cleans up only one that was made
        // here.
        if (GetGUIDispatcherPtr() == nullptr)
        {
            InitGUIDispatcher();
            m_OwnsDispatcher = true;
        }
        m_PreviousInput = GetGlobalManager(kInputManagerSlot);
        m_Input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, m_Input);
        ResetDeviceInput();
        InstallPlayerDeviceHooks();
    }
    void TearDown() override
    {
        UninstallPlayerDeviceHooks();
        ResetDeviceInput();
        // The slot gets its old manager back before m_Input is destroyed, so it never points at a
        // dead object.
        SetGlobalManager(kInputManagerSlot, m_PreviousInput);
        DestroyObjectLocked(m_Input);
        if (m_OwnsDispatcher)
            CleanupGUIDispatcher();
        ReleaseScreenManager();
    }
    void NextFrame()
    {
        PlayerUpdateDeviceInput();
        m_Input->EndFrame();
    }
    static ScriptTouch OnlyTouch()
    {
        DeviceInputHooks& device = InstalledHooks<DeviceInputHooks>::Get();
        ScriptTouch touch;
        EXPECT_EQ(device.GetTouchCount(), 1);
        EXPECT_TRUE(device.GetTouch(0, touch));
        EXPECT_FALSE(device.GetTouch(1, touch)) << "no second touch";
        return touch;
    }

private:
    InputManager* m_Input = nullptr;
    Object* m_PreviousInput = nullptr;
    bool m_OwnsDispatcher = false;
};

TEST_F(PlayerDeviceInputHooksTest, ATapInOneFrameReadsBeganThenEnded)
{
    ui::Touch finger;
    finger.location = finger.previousLocation = ui::Point{10, 20};
    finger.tapCount = 2;
    PlayerTouchesBegan({&finger}, ui::TouchEvent{{&finger}});
    // The finger ends before any NextFrame, so both phases fall in one frame; the end has to wait
    // for the next frame or scripts would miss the beginning.
    finger.phase = ui::TouchPhase::Ended;
    PlayerTouchesEnded({&finger}, ui::TouchEvent{{}});
    NextFrame();
    const ScriptTouch began = OnlyTouch();
    EXPECT_EQ(began.phase, 0);
    // The screen is 480 high at scale 1, so a finger at y 20 from the top reads 480 - 20 = 460.
    EXPECT_EQ(began.position, Vector2f(10.0f, 460.0f)) << "y from the bottom";
    EXPECT_EQ(began.tapCount, 2);

    NextFrame();
    const ScriptTouch ended = OnlyTouch();
    EXPECT_EQ(ended.phase, 3);
    EXPECT_EQ(ended.touchId, began.touchId);
}

TEST_F(PlayerDeviceInputHooksTest, AStillFingerIsStationaryWithoutMovement)
{
    ui::Touch finger;
    finger.location = finger.previousLocation = ui::Point{50, 50};
    PlayerTouchesBegan({&finger}, ui::TouchEvent{{&finger}});
    NextFrame();
    // The first frame reports the beginning; the second has no new event and so reports phase 2.
    NextFrame();
    const ScriptTouch still = OnlyTouch();
    EXPECT_EQ(still.phase, 2);
    EXPECT_EQ(still.deltaPosition, Vector2f(0.0f, 0.0f));
}
} // namespace
