/*
 * Checks the managed device classes against the player's native input, keyboard and screen code.
 * The first test compares record sizes and field offsets between the two sides. The fixture then
 * builds the surroundings the player needs, namely screen manager, dispatcher, input manager, GL
 * view and hooks, and takes them down again after a test. Touches and typed text enter on the
 * native side, and managed cases report what they see as text, empty when all is well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/TextField.h"
#include "Frameworks/ui/TouchEvent.h"
#include "Frameworks/ui/View.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Where a field of an engine value type starts, counted from its first byte.
int ValueFieldOffset(const char* className, const char* field)
{
    MonoClass* klass = GetTestMonoManager().GetEngineClass(className);
    // Mono counts a value type's field offsets as if it were boxed, so the object header comes
    // off: with a 16-byte header, 20 becomes 4.
    return static_cast<int>(mono_field_get_offset(mono_class_get_field_from_name(klass, field))) -
           static_cast<int>(sizeof(MonoObject));
}

int ValueSize(const char* className)
{
    return mono_class_value_size(GetTestMonoManager().GetEngineClass(className), nullptr);
}

// The native side reads these records whole; the keyboard's arguments arrive
// by value with their two string references first.
TEST(ManagedDevice, RecordsHaveTheNativeLayout)
{
    EXPECT_EQ(ValueSize("iPhoneTouch"), 32);
    EXPECT_EQ(ValueFieldOffset("iPhoneTouch", "m_Position"), 4);
    EXPECT_EQ(ValueFieldOffset("iPhoneTouch", "m_Phase"), 28);
    EXPECT_EQ(ValueSize("iPhoneAccelerationEvent"), 16);
    EXPECT_EQ(ValueFieldOffset("iPhoneAccelerationEvent", "m_TimeDelta"), 12);
    for (const char* record : {"TouchScreenKeyboard_InternalConstructorHelperArguments",
                               "iPhoneKeyboard_InternalConstructorHelperArguments"})
    {
        // Two 8-byte references fill bytes 0 to 15, which puts keyboardType at 16. Their alignment
        // also makes the size a multiple of 8.
        EXPECT_EQ(ValueSize(record), 40) << record;
        EXPECT_EQ(ValueFieldOffset(record, "textPlaceholder"), 8) << record;
        EXPECT_EQ(ValueFieldOffset(record, "keyboardType"), 16) << record;
        EXPECT_EQ(ValueFieldOffset(record, "alert"), 32) << record;
    }
}

// The player's device input, keyboard and screen behind the engine's hooks,
// as the shell installs them; the GL view is a portrait phone's.
class ManagedDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        InstallScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->SetScreenSize(320, 480);
        PlayerSetScreenScale(1.0f);
        // A dispatcher that already exists is used as it is; only one made here is cleaned up in
        // TearDown.
        if (GetGUIDispatcherPtr() == nullptr)
        {
            InitGUIDispatcher();
            m_OwnsDispatcher = true;
        }
        m_PreviousInput = GetGlobalManager(kInputManagerSlot);
        m_Input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, m_Input);
        ResetDeviceInput();
        ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        SetKeyboardGLView(m_GLView.get());
        InstallPlayerDeviceHooks();
    }
    void TearDown() override
    {
        // The hooks go first, while the input, keyboard and screen behind them still exist.
        UninstallPlayerDeviceHooks();
        DestroyKeyboardControls();
        SetKeyboardGLView(nullptr);
        KeyboardImpl::SetHideInput(false);
        ResetDeviceInput();
        // The slot gets its former manager back before the test's own is destroyed, so it does not
        // point at a dead object.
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

    static MonoClass* Cases() { return GetTestMonoManager().FindClassInAssemblies("ManagedDeviceCases", ""); }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(Cases(), method, arguments);
    }

private:
    // Same size as the screen set in SetUp, 320 by 480 at scale 1, so view and screen coordinates
    // agree.
    std::shared_ptr<ui::View> m_GLView = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    InputManager* m_Input = nullptr;
    Object* m_PreviousInput = nullptr;
    bool m_OwnsDispatcher = false;
};

TEST_F(ManagedDeviceTest, ATapIsSeenBeganThenEndedThenGone)
{
    ui::Touch finger;
    finger.location = finger.previousLocation = ui::Point{10, 20};
    PlayerTouchesBegan({&finger}, ui::TouchEvent{{&finger}});
    finger.phase = ui::TouchPhase::Ended;
    PlayerTouchesEnded({&finger}, ui::TouchEvent{{}});

    // Both phases arrived before the first frame, yet are reported one per frame: began (0), then
    // ended (3), then no touch.
    NextFrame();
    int began = 0;
    EXPECT_EQ(Run("OneTouchInPhase", {&began}), "");
    NextFrame();
    int ended = 3;
    EXPECT_EQ(Run("OneTouchInPhase", {&ended}), "");
    NextFrame();
    EXPECT_EQ(Run("NoTouch"), "");
}

TEST_F(ManagedDeviceTest, TheLastLocationOfAStoppedServiceWarnsAndIsStillRead)
{
    testing::internal::CaptureStdout();
    const std::string failure = Run("StaleLocation");
    // Ends the capture before the checks run, so that a failure message is not swallowed with the
    // output.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(printed, "Location service updates are not enabled. Check Handheld.locationServiceStatus before "
                       "querying last location.\n");
}

TEST_F(ManagedDeviceTest, NotVerticalIsLandscapeLeft)
{
    EXPECT_EQ(Run("LandscapeIsLeft"), "");
}

TEST_F(ManagedDeviceTest, AKeyboardShowsItsTextAndReadsWhatWasTypedUntilDestroyed)
{
    MonoObject* keyboard = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "OpenHi", {}, &keyboard), "");
    // The handle keeps the keyboard alive but is not pinned, so the object is fetched through it
    // again below rather than by the old pointer.
    const std::uint32_t handle = mono_gchandle_new(keyboard, false);
    KeyboardDelegate& shown = *GetKeyboardDelegate();
    EXPECT_FALSE(shown.multiline) << "one line";
    EXPECT_EQ(shown.textField->text(), "hi");
    EXPECT_EQ(shown.textField->placeholder(), "");

    shown.textField->insertText(" there");
    shown.textField->insertText("\n");
    EXPECT_EQ(Run("ReadAfterDone", {mono_gchandle_get_target(handle)}), "");
    mono_gchandle_free(handle);
}

TEST_F(ManagedDeviceTest, HiddenInputAndAutorotationAreOneSettingForBothClasses)
{
    EXPECT_EQ(Run("SettingsReadTheSameThroughBothClasses"), "");
    // The settings are static, and TearDown resets the hidden input but not autorotation, so the
    // four orientations are switched off here.
    for (int orientation = 1; orientation <= 4; ++orientation)
        KeyboardSettings::SetAutorotate(orientation, false);
}
} // namespace
