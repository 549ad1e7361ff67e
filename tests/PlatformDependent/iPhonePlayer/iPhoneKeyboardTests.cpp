/*
 * Tests the on-screen keyboard: where its controls sit, when it counts as visible, active or done,
 * and how its text is read and set. Opening a record places a text field or a text view with a
 * toolbar over the GL view and makes it first responder, and the keyboard's notifications then
 * drive the state. There is one set of controls for all records, so opening another record takes
 * over from the one before. That state is global, which is why the fixture tears the controls down
 * after each test.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Keyboard.h"
#include "Frameworks/ui/View.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
// The density can be changed during a test, because the height of the multiline text view depends
// on it.
class DenseScreen final : public ScreenManager
{
public:
    float GetDPI() const override { return dpi; }
    float dpi = 163.0f;
};

// The controls go over a portrait phone's GL view; the stand-in keyboard
// answers first responders with its notifications.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen = new DenseScreen;
        InstallScreenManager(screen);
        ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        SetKeyboardGLView(glView.get());
    }
    void TearDown() override
    {
        // The controls sit on glView, so they go first, while the view is still alive and known to
        // the keyboard.
        DestroyKeyboardControls();
        SetKeyboardGLView(nullptr);
        // The setting is global and one test turns it on. Left on, it would hide the toolbar in
        // the tests that follow.
        KeyboardImpl::SetHideInput(false);
        ReleaseScreenManager();
    }
    // Valid only once the controls exist, after Open or CreateKeyboardControls. Before that the
    // pointer is null.
    static KeyboardDelegate& Delegate() { return *GetKeyboardDelegate(); }
    static void Open(KeyboardRecord& record, int type, bool multiline = false, const std::string& text = "")
    {
        KeyboardImpl::Create(record, text, type, true, multiline, false, false, "name");
    }

    std::shared_ptr<ui::View> glView = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    DenseScreen* screen = nullptr;
};

TEST_F(KeyboardTest, HideInputHidesTheToolbarExceptOnThePads)
{
    struct Case
    {
        int type;
        bool toolbarHidden;
        ui::ReturnKeyType returnKey;
    };
    KeyboardImpl::SetHideInput(true);
    // Types 4 and 9 are the pads. They keep their toolbar and the default return key even with the
    // input hidden, while 0 and 7 lose the toolbar and get a Done key.
    for (const Case c : {Case{0, true, ui::ReturnKeyType::Done}, Case{4, false, ui::ReturnKeyType::Default},
                         Case{7, true, ui::ReturnKeyType::Done}, Case{9, false, ui::ReturnKeyType::Default}})
    {
        KeyboardRecord record;
        Open(record, c.type);
        ASSERT_TRUE(KeyboardImpl::GetVisible()) << c.type;
        EXPECT_EQ(Delegate().fieldToolbar->isHidden(), c.toolbarHidden) << c.type;
        EXPECT_EQ(Delegate().textField->returnKeyType(), c.returnKey) << c.type;
        EXPECT_EQ(Delegate().textField->inputTraits().keyboardType, c.type);
    }
}

TEST_F(KeyboardTest, AShownKeyboardSitsAboveTheSystemKeyboard)
{
    KeyboardRecord record;
    EXPECT_EQ(KeyboardImpl::GetArea(), KeyboardArea());
    Open(record, 0);
    EXPECT_TRUE(KeyboardImpl::GetActive());
    EXPECT_TRUE(KeyboardImpl::GetVisible());
    EXPECT_FALSE(KeyboardImpl::GetDone());
    // The keyboard fills the bottom of the 480 high view, 264 + 216 = 480. The 48 high toolbar
    // sits right on top of it, starting at 264 - 48 = 216.
    EXPECT_EQ(KeyboardImpl::GetArea(), (KeyboardArea{0, 264, 320, 216}));
    EXPECT_EQ(Delegate().fieldToolbar->frame(), ui::Rect(0, 216, 320, 48));
    EXPECT_EQ(Delegate().textField->frame().width(), 234.0f);
    EXPECT_EQ(Delegate().fieldToolbar->superview(), glView.get());

    for (const float dpi : {163.0f, 326.0f})
    {
        screen->dpi = dpi;
        KeyboardRecord multi;
        Open(multi, 0, true);
        // A dense screen gets a lower text view, 75 instead of 100. The bottom edge stays at 216
        // either way, so just the top moves, from 116 to 141.
        EXPECT_EQ(Delegate().textView->frame(), ui::Rect(0, 216 - (dpi > 300 ? 75 : 100), 320, dpi > 300 ? 75 : 100))
            << dpi;
        EXPECT_FALSE(Delegate().textView->isHidden());
    }
}

TEST_F(KeyboardTest, DoneKeepsTheTextAndHidesTheKeyboard)
{
    // The two kinds are finished in different ways: the text view through its Done action, the
    // field through a typed newline.
    for (const bool multiline : {false, true})
    {
        KeyboardRecord record;
        Open(record, 0, multiline, "draft");
        if (multiline)
        {
            Delegate().textView->insertText(" note");
            Delegate().textViewDone();
        }
        else
        {
            Delegate().textField->insertText(" note");
            // In the field a newline ends the editing and must not become part of the text, as the
            // check for "draft note" shows.
            Delegate().textField->insertText("\n");
        }
        EXPECT_TRUE(KeyboardImpl::GetDone()) << multiline;
        EXPECT_FALSE(KeyboardImpl::GetVisible());
        EXPECT_FALSE(KeyboardImpl::GetActive());
        EXPECT_EQ(KeyboardImpl::GetArea(), KeyboardArea());
        EXPECT_EQ(KeyboardImpl::GetText(record), "draft note");
        EXPECT_EQ(Delegate().fieldToolbar->superview(), nullptr);
        EXPECT_EQ(ui::Application::shared().firstResponder(), nullptr);
    }
}

TEST_F(KeyboardTest, AFrameBelowTheGLViewMarksTheKeyboardHidden)
{
    KeyboardRecord record;
    Open(record, 0);
    // A keyboard whose top is at 480 lies just below the GL view and covers none of it. The state
    // turns hidden, but the area keeps its last value.
    foundation::NotificationCenter::defaultCenter().post(ui::kKeyboardDidChangeFrameNotification, nullptr,
                                                         ui::keyboardUserInfo(ui::Rect(0, 480, 320, 216)));
    EXPECT_FALSE(KeyboardImpl::GetVisible());
    EXPECT_FALSE(KeyboardImpl::GetActive());
    EXPECT_TRUE(Delegate().fieldToolbar->isHidden());
    EXPECT_EQ(KeyboardImpl::GetArea(), (KeyboardArea{0, 264, 320, 216})) << "no will-hide came";
}

TEST_F(KeyboardTest, DestroyLeavesAShownKeyboardAndASecondShowHidesTheFirst)
{
    KeyboardRecord first;
    Open(first, 0);
    // Destroying a record clears its own settings and leaves the controls alone, so the keyboard
    // stays up until something hides it.
    KeyboardImpl::Destroy(first);
    EXPECT_TRUE(KeyboardImpl::GetVisible());
    EXPECT_TRUE(first.placeholder.empty());

    KeyboardRecord second;
    // The second record is multiline and uses the other pair of controls, so the field's toolbar
    // must be gone and the text view must take over as first responder.
    Open(second, 0, true, "two");
    EXPECT_TRUE(KeyboardImpl::GetVisible());
    EXPECT_EQ(Delegate().fieldToolbar->superview(), nullptr) << "the first keyboard's controls left";
    EXPECT_EQ(Delegate().viewToolbar->superview(), glView.get());
    EXPECT_EQ(ui::Application::shared().firstResponder(), Delegate().textView.get());
    KeyboardImpl::SetActive(second, false);
    EXPECT_TRUE(KeyboardImpl::GetDone());
}

TEST_F(KeyboardTest, CallsBeforeTheControlsExistGiveNeutralAnswers)
{
    KeyboardRecord record;
    // None of these three calls may create the controls, so the delegate is still null afterwards
    // and the text given to SetText is dropped.
    KeyboardImpl::SetActive(record, true);
    KeyboardImpl::SetText(record, "lost");
    HideKeyboardIfShown();
    EXPECT_EQ(GetKeyboardDelegate(), nullptr);
    EXPECT_EQ(KeyboardImpl::GetText(record), "");
    EXPECT_FALSE(KeyboardImpl::GetActive());
    EXPECT_FALSE(KeyboardImpl::GetDone());
    EXPECT_FALSE(KeyboardImpl::GetVisible());

    CreateKeyboardControls();
    KeyboardDelegate* made = GetKeyboardDelegate();
    // A second call must keep the existing controls, since replacing them would drop the state of
    // a keyboard in use.
    CreateKeyboardControls();
    EXPECT_EQ(GetKeyboardDelegate(), made) << "made once";
    EXPECT_TRUE(made->textView->isHidden());
    EXPECT_EQ(made->textField->borderStyle(), ui::TextBorderStyle::RoundedRect);
}

TEST_F(KeyboardTest, TextsRoundTripWhateverTheirLengthAndContent)
{
    // An empty text, one with multi-byte characters and a newline, and a very long one. Set from
    // code, the newline is kept even in the single-line field, where typing it would end the
    // editing.
    const std::string texts[] = {"", "ünïcødé ✓ \n second line", std::string(100000, 'x')};
    for (const bool multiline : {false, true})
        for (const std::string& text : texts)
        {
            KeyboardRecord record;
            Open(record, 0, multiline);
            KeyboardImpl::SetText(record, text);
            EXPECT_EQ(KeyboardImpl::GetText(record), text) << multiline << text.size();
        }
}

TEST_F(KeyboardTest, RotationHidesAndShowsTheControlsOfAVisibleKeyboard)
{
    KeyboardRecord record;
    Open(record, 0, true);
    HideKeyboardForRotation();
    EXPECT_TRUE(Delegate().textView->isHidden());
    EXPECT_TRUE(Delegate().viewToolbar->isHidden());
    // The orientation changes between hiding and showing, as in a real rotation, so the area
    // afterwards must be the landscape one.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    ShowKeyboardAfterRotation();
    EXPECT_TRUE(KeyboardImpl::GetVisible());
    EXPECT_FALSE(Delegate().viewToolbar->isHidden());
    // Width and height have changed places, so the keyboard is 480 wide and ends at 158 + 162 =
    // 320.
    EXPECT_EQ(KeyboardImpl::GetArea(), (KeyboardArea{0, 158, 480, 162}));
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
}

TEST(KeyboardSettings, TheFourAutorotationFlags)
{
    // Orientations run from 1 to 4. Setting one outside that range has no effect, and reading it
    // gives false.
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        KeyboardSettings::SetAutorotate(orientation, true);
        EXPECT_TRUE(KeyboardSettings::GetAutorotate(orientation));
        KeyboardSettings::SetAutorotate(orientation, false);
        EXPECT_FALSE(KeyboardSettings::GetAutorotate(orientation));
    }
    KeyboardSettings::SetAutorotate(5, true);
    EXPECT_FALSE(KeyboardSettings::GetAutorotate(5));
    EXPECT_FALSE(KeyboardSettings::GetAutorotate(-1));
}
} // namespace

namespace
{
// Scripts reach the keyboard through the engine's hooks, each object with its own settings.
TEST_F(KeyboardTest, ThePlayersHooksDriveTheOneKeyboard)
{
    InstallPlayerDeviceHooks();
    KeyboardHooks& keyboard = InstalledHooks<KeyboardHooks>::Get();
    OnScreenKeyboardRecord pad;
    pad.keyboardType = 4;
    pad.placeholder = "digits";
    // Hiding the input is turned on before the pad is shown, so the visible toolbar proves that
    // the keyboard type passed through the hooks.
    keyboard.SetHideInput(true);
    keyboard.Show(pad, "12");
    EXPECT_TRUE(keyboard.GetActive());
    EXPECT_FALSE(Delegate().fieldToolbar->isHidden()) << "a pad keeps its field";
    EXPECT_EQ(Delegate().textField->placeholder(), "digits");
    EXPECT_EQ(keyboard.GetText(pad), "12");
    EXPECT_EQ(keyboard.GetArea(), Rectf(0.0f, 264.0f, 320.0f, 216.0f));

    OnScreenKeyboardRecord notes;
    notes.multiline = true;
    keyboard.Show(notes, "");
    keyboard.SetText(notes, "written");
    EXPECT_EQ(Delegate().textView->text(), "written");
    // The pad's record is no longer the one on show, yet the call closes the keyboard, because
    // there is just one and the record doesn't select it.
    keyboard.SetActive(pad, false);
    EXPECT_TRUE(keyboard.GetDone());
    EXPECT_FALSE(keyboard.GetActive());

    keyboard.SetAutorotate(4, true);
    EXPECT_TRUE(keyboard.GetAutorotate(4));
    // The autorotation flags are global, so the flag is cleared again for the tests that come
    // later.
    keyboard.SetAutorotate(4, false);
    UninstallPlayerDeviceHooks();
}
} // namespace
