/*
 * Runs the managed methods of DeviceCases against fake keyboard, handheld, device and application
 * hooks, then checks in C++ what arrived at the fakes. The fixture owns the fakes and installs
 * them for the length of a test, so a call made from C# ends in plain fields and vectors that the
 * test can read. A managed case reports through a string, which the test compares with the one it
 * expects. The settings test also swaps in engine managers and puts the old state back itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Misc/HandheldHooks.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ScreenManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// One platform keyboard, whichever record shows it.
class FakeKeyboard final : public KeyboardHooks
{
public:
    // Replaces the text first and leaves the rest to SetActive, so one Show adds exactly one entry
    // to the shown list.
    void Show(const OnScreenKeyboardRecord& record, const std::string& shownText) override
    {
        text = shownText;
        SetActive(record, true);
    }
    // After the first call, done is the opposite of active; before it, both are false. Only a
    // showing is recorded, so hiding leaves the list as it was.
    void SetActive(const OnScreenKeyboardRecord& record, bool show) override
    {
        active = show;
        done = !show;
        if (show)
            shown.push_back(record);
    }
    void SetText(const OnScreenKeyboardRecord&, const std::string& newText) override { text = newText; }
    std::string GetText(const OnScreenKeyboardRecord&) override { return text; }
    bool GetActive() override { return active; }
    bool GetDone() override { return done; }
    Rectf GetArea() override { return active ? Rectf(0.0f, 200.0f, 320.0f, 216.0f) : Rectf(); }
    void SetHideInput(bool hide) override { hideInput = hide; }
    bool GetHideInput() override { return hideInput; }
    void SetAutorotate(int orientation, bool autorotate) override { autorotation[orientation] = autorotate; }
    bool GetAutorotate(int orientation) override { return autorotation[orientation]; }

    std::string text;
    bool active = false;
    bool done = false;
    bool hideInput = false;
    // Indexed directly by the orientation, so the usable values are 0 to 4.
    bool autorotation[5] = {};
    // Copies in the order of showing, which lets a test address the keyboards by index.
    std::vector<OnScreenKeyboardRecord> shown;
};

// The arguments of one PlayFullScreenMovie call. The fields must keep the order of its parameters,
// because the braced push_back fills them by position.
struct Movie
{
    std::string path;
    ColorRGBA32 color;
    int controlMode;
    int scalingMode;
};

// Refuses every movie: the script is told true all the same.
class FakeHandheld final : public HandheldHooks
{
public:
    bool PlayFullScreenMovie(const std::string& path, const ColorRGBA32& color, int controlMode,
                             int scalingMode) override
    {
        // Recorded before the refusal, so the arguments can be checked although no movie plays.
        movies.push_back({path, color, controlMode, scalingMode});
        return false;
    }
    void Vibrate() override { ++vibrations; }

    std::vector<Movie> movies;
    int vibrations = 0;
};

class FakeDevice final : public DeviceHooks
{
public:
    int GetDeviceGeneration() override { return 11; }
    std::string GetDeviceName() override { return "Tester's phone"; }
    bool GetScreenCanDarken() override { return canDarken; }
    void SetScreenCanDarken(bool darken) override { canDarken = darken; }

    // Starts as true, so the false found after the Settings case proves that the setter was
    // reached.
    bool canDarken = true;
};

class FakeApplication final : public ApplicationHooks
{
public:
    int GetInternetReachability() override { return 2; }
};

class DeviceBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("DeviceCases"), method, arguments);
    }

    // The fakes stand before the hooks that point at them. Members are destroyed in reverse order,
    // so each hook goes while its fake still exists.
    FakeKeyboard m_Keyboard;
    FakeHandheld m_Handheld;
    FakeDevice m_Device;
    FakeApplication m_Application;
    ScopedHooks<KeyboardHooks> m_KeyboardHooks{&m_Keyboard};
    ScopedHooks<HandheldHooks> m_HandheldHooks{&m_Handheld};
    ScopedHooks<DeviceHooks> m_DeviceHooks{&m_Device};
    ScopedHooks<ApplicationHooks> m_ApplicationHooks{&m_Application};
};

TEST_F(DeviceBindingTest, AKeyboardWithoutItsRecordReadsEmptyAndDoesNothing)
{
    // The fake outlives the managed keyboard's record, so it shows whether a later call got
    // through: the one showing and the text both stem from before Destroy.
    EXPECT_EQ(Run("DestroyedKeyboardIsInert"), "");
    EXPECT_EQ(m_Keyboard.shown.size(), 1u) << "activating after Destroy shows nothing";
    EXPECT_EQ(m_Keyboard.text, "hello") << "nor sets the text";
}

TEST_F(DeviceBindingTest, TheConstructorShowsTheRecordOfItsArguments)
{
    EXPECT_EQ(Run("KeyboardsShareThePlatformKeyboard"), "");
    // Asserted because the indexing below needs both entries. Both keyboards reach the same fake,
    // so the entries follow the order of construction.
    ASSERT_EQ(m_Keyboard.shown.size(), 2u);
    const OnScreenKeyboardRecord& first = m_Keyboard.shown[0];
    EXPECT_EQ(first.keyboardType, 3);
    EXPECT_EQ(first.placeholder, "first");
    EXPECT_FALSE(first.autocorrection);
    EXPECT_FALSE(first.multiline);
    // Secure is the only flag set in the first record and the only one clear in the second, so
    // swapping it with another flag would fail here.
    EXPECT_TRUE(first.secure);
    EXPECT_FALSE(first.alert);
    const OnScreenKeyboardRecord& second = m_Keyboard.shown[1];
    EXPECT_EQ(second.keyboardType, 4);
    EXPECT_EQ(second.placeholder, "second");
    EXPECT_TRUE(second.autocorrection && second.multiline && second.alert);
    EXPECT_FALSE(second.secure);
}

TEST_F(DeviceBindingTest, MoviesTakeTheirColourAsClampedBytes)
{
    // A one-element array carries the script's own result back: element 0 is true although the
    // fake returned false.
    MonoArray* results = mono_array_new(mono_domain_get(), mono_get_boolean_class(), 1);
    EXPECT_EQ(Run("Movies", {results}), "");
    EXPECT_TRUE(mono_array_get(results, MonoBoolean, 0)) << "always true";
    ASSERT_EQ(m_Handheld.movies.size(), 2u);
    EXPECT_EQ(m_Handheld.movies[0].path, "intro.mp4");
    EXPECT_EQ(m_Handheld.movies[0].color, ColorRGBA32(255, 0, 128, 0));
    EXPECT_EQ(m_Handheld.movies[0].controlMode, 3);
    EXPECT_EQ(m_Handheld.movies[0].scalingMode, 3);
    EXPECT_EQ(m_Handheld.movies[1].path, "http://x/y.mp4");
    EXPECT_EQ(m_Handheld.movies[1].color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(m_Handheld.vibrations, 2);
}

TEST_F(DeviceBindingTest, SettingsReadAndWriteTheirEngineState)
{
    InstallScreenManager(new ScreenManager);
    // Kept so that the slot can be given back at the end. The checks in between are EXPECTs, since
    // an ASSERT that failed would return early and skip the restoring.
    Object* previousSettings = GetGlobalManager(kPlayerSettingsSlot);
    PlayerSettings* settings = NewTestObject<PlayerSettings>();
    SetGlobalManager(kPlayerSettingsSlot, settings);

    EXPECT_EQ(Run("Settings"), "");
    EXPECT_FALSE(m_Device.canDarken);
    EXPECT_EQ(GetScreenManager()->GetRequestedOrientation(), 4);
    EXPECT_TRUE(settings->GetUse32BitDisplayBuffer());

    // The old settings return to the slot before the test's own are destroyed, so the slot does
    // not point at a destroyed object.
    SetGlobalManager(kPlayerSettingsSlot, previousSettings);
    DestroyObjectLocked(settings);
    ReleaseScreenManager();
}

TEST_F(DeviceBindingTest, TheOlderInputClassChecksItsIndices)
{
    EXPECT_EQ(Run("OlderInputNames"), "");
}
} // namespace
