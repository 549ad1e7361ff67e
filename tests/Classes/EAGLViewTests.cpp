/*
 * Presses, moves and lifts a simulated finger on a window and reads the resulting touch from the
 * engine's input. The overlay fills the GL view, so the finger lands on the overlay and the touch
 * must get from there to the GL view. Each step is followed by an input update before the touch is
 * read.
 */
#include "Classes/EAGLView.h"

#include <gtest/gtest.h>

#include <memory>

#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/View.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The shell's layout: the app's overlay inside the GL view, in a 320 x 480 window.
class GLViewTouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->SetScreenSize(320, 480);
        PlayerSetScreenScale(1.0f);
        // A dispatcher may already exist; the flag makes TearDown clean up only one made here.
        if (GetGUIDispatcherPtr() == nullptr)
        {
            InitGUIDispatcher();
            ownsDispatcher = true;
        }
        // Kept so that TearDown can put back whatever manager held the slot.
        previousInput = GetGlobalManager(kInputManagerSlot);
        input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, input);
        ResetDeviceInput();
        window->addSubview(glView);
        glView->addSubview(overlay);
    }
    void TearDown() override
    {
        ResetDeviceInput();
        // The slot is restored before the test's manager is destroyed, so it never points to a
        // dead object.
        SetGlobalManager(kInputManagerSlot, previousInput);
        DestroyObjectLocked(input);
        if (ownsDispatcher)
            CleanupGUIDispatcher();
        ReleaseScreenManager();
    }
    // Expects exactly one touch. A failed expectation does not stop the test, so the record is
    // still returned.
    static TouchRecord OnlyTouch()
    {
        TouchRecord record;
        EXPECT_EQ(InputImpl::GetTouchCount(), 1);
        EXPECT_TRUE(InputImpl::GetTouch(0, record));
        return record;
    }

    std::shared_ptr<ui::View> window = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    std::shared_ptr<EAGLView> glView = std::make_shared<EAGLView>(ui::Rect(0, 0, 320, 480));
    std::shared_ptr<ui::View> overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    bool ownsDispatcher = false;
    Object* previousInput = nullptr;
    InputManager* input = nullptr;
};

TEST_F(GLViewTouchTest, FingersOnTheOverlayReachTheEngineThroughTheGLView)
{
    ui::TouchScreen screen(*window);
    const int finger = screen.press({10, 20}, 1.0);
    ASSERT_GE(finger, 0);
    PlayerUpdateDeviceInput();
    EXPECT_EQ(OnlyTouch().phase, 0);
    // The engine counts y from the bottom: 480 - 20 = 460, while x stays 10.
    EXPECT_EQ(OnlyTouch().position, Vector2f(10.0f, 460.0f));

    screen.move(finger, {15, 20}, 1.1);
    PlayerUpdateDeviceInput();
    EXPECT_EQ(OnlyTouch().phase, 1);
    // The finger went from x = 10 to 15 at the same height, hence (5, 0).
    EXPECT_EQ(OnlyTouch().deltaPosition, Vector2f(5.0f, 0.0f));

    screen.lift(finger, 1.2);
    PlayerUpdateDeviceInput();
    // A lifted finger is still reported as one touch in the update after the lift.
    EXPECT_EQ(OnlyTouch().phase, 3);
}
} // namespace
