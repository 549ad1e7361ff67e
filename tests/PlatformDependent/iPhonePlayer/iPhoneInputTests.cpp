/*
 * Follows touches, acceleration samples, multi-touch and device orientation from the player's
 * entry points to what scripts read. Touch events arrive between frames and are held in slots. A
 * frame pass turns them into touch records, mouse buttons, a mouse position and GUI events, and
 * EndFrame then closes the frame. The slots, the input manager, the screen manager and the GUI
 * dispatcher are global, so the fixture puts its own in place and undoes that afterwards. The last
 * two tests need no fixture and work on a window and on the shared device.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Filled by the log callback and emptied in SetUp, so it holds just the errors of the running
// test.
std::vector<std::string> gErrors;

void RecordError(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        gErrors.push_back(message);
}

// Touches arrive between frames; NextFrame starts a frame as the frame driver does.
class DeviceInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->SetScreenSize(320, 480);
        PlayerSetScreenScale(1.0f);
        // An earlier test may have left a dispatcher running. Only one made here is cleaned up in
        // TearDown.
        if (GetGUIDispatcherPtr() == nullptr)
        {
            InitGUIDispatcher();
            ownsDispatcher = true;
        }
        previousInput = GetGlobalManager(kInputManagerSlot);
        input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, input);
        ResetDeviceInput();
        gErrors.clear();
        SetLogCallback(&RecordError, false);
    }
    void TearDown() override
    {
        // The callback is removed first, so nothing logged during the cleanup lands in gErrors.
        SetLogCallback(nullptr, false);
        ResetDeviceInput();
        // The old manager goes back into the slot before the test's own is destroyed, so the slot
        // doesn't point at a dead object.
        SetGlobalManager(kInputManagerSlot, previousInput);
        DestroyObjectLocked(input);
        if (ownsDispatcher)
            CleanupGUIDispatcher();
        PlayerSetScreenScale(1.0f);
        ReleaseScreenManager();
    }

    // The event names the new finger as changed and lists every finger on screen. Listing them all
    // matters, because a finger missing from an event counts as stale.
    ui::Touch& Press(float x, float y, double time = 0.0)
    {
        fingers.push_back(std::make_unique<ui::Touch>());
        ui::Touch& touch = *fingers.back();
        touch.phase = ui::TouchPhase::Began;
        touch.location = touch.previousLocation = ui::Point{x, y};
        touch.timestamp = time;
        onScreen.push_back(&touch);
        PlayerTouchesBegan({&touch}, ui::TouchEvent{onScreen});
        return touch;
    }
    void Move(ui::Touch& touch, float x, float y, double time)
    {
        Change(touch, ui::TouchPhase::Moved, ui::Point{x, y}, time);
        PlayerTouchesMoved({&touch}, ui::TouchEvent{onScreen});
    }
    // The finger leaves onScreen only after the event is sent, so the event that ends it still
    // lists it.
    void Lift(ui::Touch& touch, double time)
    {
        Change(touch, ui::TouchPhase::Ended, touch.location, time);
        PlayerTouchesEnded({&touch}, ui::TouchEvent{onScreen});
        std::erase(onScreen, &touch);
    }
    // The old location has to be saved before the new one overwrites it, or the movement would
    // always be zero.
    static void Change(ui::Touch& touch, ui::TouchPhase phase, ui::Point to, double time)
    {
        touch.phase = phase;
        touch.previousLocation = touch.location;
        touch.location = to;
        touch.timestamp = time;
    }
    // The pass itself ends by clearing what lasts one pass.
    void NextFrame()
    {
        PlayerUpdateDeviceInput();
        input->EndFrame();
    }
    // Every index below the count must give a record, so a gap between count and records fails
    // here for all tests.
    static std::vector<TouchRecord> Touches()
    {
        std::vector<TouchRecord> touches(InputImpl::GetTouchCount());
        for (std::size_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(InputImpl::GetTouch(static_cast<int>(i), touches[i]));
        return touches;
    }

    // Held by pointer so that a finger's address stays the same while the vector grows. Both
    // onScreen and the references returned by Press rely on that.
    std::vector<std::unique_ptr<ui::Touch>> fingers;
    std::vector<const ui::Touch*> onScreen;
    bool ownsDispatcher = false;
    Object* previousInput = nullptr;
    InputManager* input = nullptr;
};

TEST_F(DeviceInputTest, ATapWithinOneFrameIsSeenBeganThenEndedAtTheSameFinger)
{
    // Both events come before the first frame. The end has to wait for the next one, or a script
    // that looks once per frame would miss the tap.
    ui::Touch& finger = Press(10, 20, 1.0);
    Lift(finger, 1.01);
    NextFrame();
    std::vector<TouchRecord> touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, 0);
    const int fingerId = touches[0].fingerId;

    NextFrame();
    touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, 3);
    EXPECT_EQ(touches[0].fingerId, fingerId);

    NextFrame();
    EXPECT_EQ(InputImpl::GetTouchCount(), 0);
}

TEST_F(DeviceInputTest, EveryWayOfEndingFreesTheSlotForTheNextFinger)
{
    // Slot 0 ends each way while slot 1 stays down; the next finger takes slot 0.
    const std::function<void(ui::Touch&)> endings[] = {
        [this](ui::Touch& finger) {
            NextFrame();
            Lift(finger, 2.0);
        },
        [this](ui::Touch& finger) { Lift(finger, 1.0); },  // a tap: its end waits a frame
        [this](ui::Touch& finger) {
            NextFrame();
            std::erase(onScreen, &finger);
            // The second finger was pressed last, so fingers.back() is the one that stays down.
            // Its move sends an event without the first finger.
            Move(*fingers.back(), 5, 5, 2.0);  // the event no longer lists it: stale
        },
    };
    for (std::size_t i = 0; i < std::size(endings); ++i)
    {
        ResetDeviceInput();
        onScreen.clear();
        ui::Touch& first = Press(1, 1, 1.0);
        Press(2, 2, 1.0);
        endings[i](first);
        // Two frames are needed for the tap: the first shows its beginning, the second its end,
        // and only then is slot 0 free.
        NextFrame();
        NextFrame();
        Press(3, 3, 3.0);
        NextFrame();
        std::vector<TouchRecord> touches = Touches();
        ASSERT_EQ(touches.size(), 2u) << i;
        EXPECT_EQ(touches[0].fingerId, 0) << i;
        EXPECT_EQ(touches[0].phase, 0) << i << ": the new finger";
        EXPECT_EQ(touches[1].fingerId, 1) << i;
    }
}

TEST_F(DeviceInputTest, AStillFingerIsStationaryAndAMovingOneAccumulatesItsDelta)
{
    Press(10, 20, 1.0);
    ui::Touch& moving = Press(100, 100, 1.0);
    NextFrame();
    Move(moving, 104, 100, 1.01);
    // Two moves in one frame add up: x goes from 100 to 110, giving 10, and y from 100 to 97,
    // giving +3 because script positions count upwards. The times add up as well, 1.02 - 1.00 =
    // 0.02.
    Move(moving, 110, 97, 1.02);
    NextFrame();
    const std::vector<TouchRecord> touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, 2);
    EXPECT_EQ(touches[0].deltaPosition, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(touches[1].phase, 1);
    EXPECT_EQ(touches[1].deltaPosition, Vector2f(10.0f, 3.0f));
    EXPECT_NEAR(touches[1].deltaTime, 0.02f, 1e-4f);
}

TEST_F(DeviceInputTest, FingersKeepTheirSlotsWhateverOrderEventsListThem)
{
    ui::Touch& a = Press(10, 10);
    ui::Touch& b = Press(20, 10);
    ui::Touch& c = Press(30, 10);
    NextFrame();
    // Each round sends the same three fingers in another order. Were slots handed out by position
    // in the event, the ids and the x values 10, 20, 30 would no longer match.
    for (const std::vector<const ui::Touch*>& order :
         {std::vector<const ui::Touch*>{&c, &b, &a}, {&b, &c, &a}, {&a, &c, &b}})
    {
        // The location stays the same, yet the touch must be reported as moved, since the phase
        // comes from the event and not from the distance.
        for (ui::Touch* touch : {&a, &b, &c})
            Change(*touch, ui::TouchPhase::Moved, touch->location, 0.0);
        PlayerTouchesMoved(order, ui::TouchEvent{order});
        NextFrame();
        const std::vector<TouchRecord> touches = Touches();
        ASSERT_EQ(touches.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(touches[i].fingerId, i);
            EXPECT_EQ(touches[i].position.x, 10.0f * (i + 1));
            EXPECT_EQ(touches[i].phase, 1);
        }
    }
    EXPECT_TRUE(gErrors.empty());
}

TEST_F(DeviceInputTest, PositionsArePixelsFromTheBottomLeft)
{
    GetScreenManager()->SetScreenSize(640, 960);
    PlayerSetScreenScale(2.0f);
    Press(10, 20);
    NextFrame();
    ASSERT_EQ(InputImpl::GetTouchCount(), 1);
    // Points become pixels and y is turned over: x is 10 * 2 = 20 and y is 960 - 20 * 2 = 920.
    EXPECT_EQ(Touches()[0].position, Vector2f(20.0f, 920.0f));
}

TEST_F(DeviceInputTest, ASeventeenthTouchIsIgnored)
{
    // One press more than there are slots. The first ones keep their ids in order and the last
    // gets no record.
    for (int i = 0; i < kTouchSlotCount + 1; ++i)
        Press(static_cast<float>(i), 0);
    NextFrame();
    const std::vector<TouchRecord> touches = Touches();
    ASSERT_EQ(touches.size(), static_cast<std::size_t>(kTouchSlotCount));
    for (int i = 0; i < kTouchSlotCount; ++i)
        EXPECT_EQ(touches[i].fingerId, i);
    EXPECT_TRUE(gErrors.empty()) << "the dropped touch is not a stale one";
}

TEST_F(DeviceInputTest, ATouchMissingFromTheEventIsCancelledWithAnErrorAndItsSlotFreed)
{
    Press(10, 10);
    NextFrame();
    // Emptying the list makes the next press send an event without the first finger, which is how
    // a touch goes stale.
    onScreen.clear();
    Press(50, 50);
    EXPECT_EQ(gErrors, std::vector<std::string>{"Stale touch detected!"});
    NextFrame();
    std::vector<TouchRecord> touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    // Slot 0 was not yet free when the new finger came, so that one got slot 1. The next press can
    // take slot 0 again.
    EXPECT_EQ(touches[0].fingerId, 1);

    Press(70, 70);
    NextFrame();
    touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0) << "the cancelled slot is free again";
    EXPECT_EQ(touches[0].phase, 0);
}

TEST_F(DeviceInputTest, BadEventsLeaveTheSlotsConsistent)
{
    // An end for a touch never begun takes a slot as an end; a negative time counts as 0.
    ui::Touch stranger;
    stranger.phase = ui::TouchPhase::Ended;
    stranger.timestamp = -5.0;
    // The list also holds a null pointer, which must be passed over, and the event lists no
    // touches at all.
    PlayerTouchesEnded({&stranger, nullptr}, ui::TouchEvent{});
    NextFrame();
    std::vector<TouchRecord> touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, 3);
    EXPECT_EQ(touches[0].deltaTime, 0.0f);

    ui::Touch& finger = Press(1, 1, 10.0);
    // The time drops from 10 to 3. A plain difference would be -7, but the delta must stay at 0.
    Move(finger, 2, 1, 3.0);
    NextFrame();
    touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].deltaTime, 0.0f) << "time running backwards adds nothing";
}

TEST_F(DeviceInputTest, TwoFingersPressTwoMouseButtonsAtTheirMean)
{
    Press(10, 10);
    ui::Touch& second = Press(30, 50);
    NextFrame();
    EXPECT_TRUE(input->IsKeyHeld(323));
    EXPECT_TRUE(input->IsKeyHeld(324));
    EXPECT_FALSE(input->IsKeyHeld(325));
    // The mean of the fingers is (20, 30) in points from the top, which is 480 - 30 = 450 from the
    // bottom.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(20.0f, 450.0f));

    Lift(second, 0.1);
    NextFrame();
    // With one finger left only the first button stays held, because the buttons follow the number
    // of fingers and not which finger was lifted.
    EXPECT_TRUE(input->IsKeyHeld(323));
    EXPECT_FALSE(input->IsKeyHeld(324));
}

TEST_F(DeviceInputTest, TheMouseSendsGUIEventsFromTheTop)
{
    GUIDispatcher& gui = GetGUIDispatcher();
    // Nothing here empties the queue, and it may already hold events, so the counts below are
    // relative to this one.
    const std::size_t before = gui.GetQueuedEventCount();
    ui::Touch& finger = Press(10, 20);
    // Changed after the press was delivered. The value is checked on the drag, whose event hands
    // the same touch over again.
    finger.tapCount = 2;
    NextFrame();
    // The mean jumps from where the mouse was, then the button goes down.
    ASSERT_EQ(gui.GetQueuedEventCount(), before + 2);
    EXPECT_EQ(gui.GetLastEvent().type, kGUIMouseDown);
    EXPECT_EQ(gui.GetLastEvent().button, 0);

    Move(finger, 15, 30, 0.1);
    NextFrame();
    ASSERT_EQ(gui.GetQueuedEventCount(), before + 3);
    const GUIEvent& drag = gui.GetLastEvent();
    EXPECT_EQ(drag.type, kGUIMouseDrag);
    EXPECT_EQ(drag.button, 0);
    // GUI events count y from the top, so the finger's 30 arrives unchanged, unlike the mouse
    // position that scripts read.
    EXPECT_EQ(drag.mousePosition, Vector2f(15.0f, 30.0f));
    EXPECT_EQ(drag.pressure, 1.0f);
    EXPECT_EQ(drag.clickCount, 2);

    Lift(finger, 0.2);
    NextFrame();
    ASSERT_EQ(gui.GetQueuedEventCount(), before + 4);
    EXPECT_EQ(gui.GetLastEvent().type, kGUIMouseUp);
    EXPECT_EQ(gui.GetLastEvent().clickCount, 1) << "no active touch: at least 1";
}

TEST_F(DeviceInputTest, AccelerationEventsAccumulateWithinAFrameAndAreReplacedByALaterOne)
{
    PlayerSetAcceleration(0.1f, 0, 0, 5.0);
    PlayerSetAcceleration(0.2f, 0, 0, 5.25);
    PlayerSetAcceleration(0.3f, 0, -1, 5.5);
    ASSERT_EQ(InputImpl::GetAccelerationEventCount(), 3);
    // Each delta is the time since the sample before: none for the first, then 5.25 - 5.0 and 5.5
    // - 5.25.
    const float expectedDeltas[] = {0.0f, 0.25f, 0.25f};
    for (int i = 0; i < 3; ++i)
    {
        AccelerationEvent event;
        ASSERT_TRUE(InputImpl::GetAccelerationEvent(i, event));
        EXPECT_FLOAT_EQ(event.deltaTime, expectedDeltas[i]) << i;
    }
    EXPECT_EQ(InputImpl::GetAcceleration(), Vector3f(0.3f, 0.0f, -1.0f));
    AccelerationEvent none;
    EXPECT_FALSE(InputImpl::GetAccelerationEvent(3, none));

    NextFrame();
    EXPECT_EQ(InputImpl::GetAccelerationEventCount(), 3) << "a frame without samples keeps the list";
    // The first sample after a frame starts a new list, but the last time is kept: 6.0 - 5.5 =
    // 0.5.
    PlayerSetAcceleration(0.4f, 0, 0, 6.0);
    ASSERT_EQ(InputImpl::GetAccelerationEventCount(), 1);
    AccelerationEvent event;
    ASSERT_TRUE(InputImpl::GetAccelerationEvent(0, event));
    EXPECT_FLOAT_EQ(event.deltaTime, 0.5f);
}
class GLLayerView final : public ui::View
{
public:
    bool hasGLLayer() const override { return true; }
};

// The shell's window: a plain view first, then the GL view.
class WindowMaker final : public AppShellHooks
{
public:
    // Hands out the address of its own window, so this object has to outlive every use of that
    // window.
    bool CreateWindowAndContext(void*& made, int& width, int& height, int& apiVersion) override
    {
        made = &window;
        width = height = apiVersion = 0;
        return true;
    }
    ui::Window window;
};

TEST(MultiTouch, IsSetOnTheGLViewOfTheMainWindowAndFalseWithoutOne)
{
    InputImpl::SetMultiTouchEnabled(true);
    EXPECT_FALSE(InputImpl::GetMultiTouchEnabled()) << "no main window";

    WindowMaker maker;
    auto plain = std::make_shared<ui::View>();
    auto gl = std::make_shared<GLLayerView>();
    // The plain view comes first, so a search that just took the first subview would fail the
    // checks below.
    maker.window.addSubview(plain);
    maker.window.addSubview(gl);
    ScopedHooks<AppShellHooks> installed(&maker);
    // The window is obtained through the installed hooks, so they must be in place before this
    // call. Until then there is no view to set.
    CreatePlatformGfxDevice();
    InputImpl::SetMultiTouchEnabled(true);
    EXPECT_TRUE(InputImpl::GetMultiTouchEnabled());
    EXPECT_TRUE(gl->isMultipleTouchEnabled());
    EXPECT_FALSE(plain->isMultipleTouchEnabled());
    InputImpl::SetMultiTouchEnabled(false);
    EXPECT_FALSE(gl->isMultipleTouchEnabled());
    // Called while the local window still exists, so the player doesn't go on holding a window
    // that ends with this test.
    ResetPlayerEntryPoints();
}

TEST(DeviceOrientation, StartsTheOrientationNotificationsAndShutdownEndsThem)
{
    ui::Device& device = ui::Device::currentDevice();
    // Switched off first, so the check below shows that asking for the orientation is what starts
    // them.
    device.endGeneratingDeviceOrientationNotifications();
    device.setOrientation(3);
    EXPECT_EQ(InputImpl::GetDeviceOrientation(), 3);
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications());
    ShutdownDeviceInput();
    EXPECT_FALSE(device.isGeneratingDeviceOrientationNotifications());
    // The device is shared by the whole process, so the orientation doesn't stay behind for later
    // tests.
    device.setOrientation(0);
}
} // namespace
