/*
 * Checks the player's glue between the engine and the device: the language number, the idle timer,
 * network status, the copy buffer, text conversion and the hooks that expose them. A test sets up
 * the platform side first (user defaults, device facts or a status override), then calls the glue
 * and compares the answer. Much of that platform state is shared by the whole process, so tests
 * put back what they changed before they end. The language number is also cached, so a changed
 * preference shows only after the cached facts are forgotten.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/network/Reachability.h"
#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"
#include "PlatformDependent/iPhonePlayer/ClipboardImpl.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"
#include "PlatformDependent/iPhonePlayer/InternetReachability.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "PlatformDependent/iPhonePlayer/StringConversions.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "tests/PlatformDependent/iPhonePlayer/DeviceFactsFixture.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// The user's preferred languages live in the standard defaults of a private folder.
class SystemLanguageTest : public DeviceFactsTest
{
protected:
    void SetUp() override
    {
        DeviceFactsTest::SetUp();
        foundation::UserDefaults::setStandardPath(m_Folder.file("defaults.json"));
    }
    // Undoes SetUp in reverse. The defaults leave the private folder here, while it still exists,
    // because m_Folder is destroyed only after TearDown.
    void TearDown() override
    {
        foundation::UserDefaults::setStandardPath(m_PreviousPath);
        DeviceFactsTest::TearDown();
    }

    // Stores the list, or removes the key when given nullopt, so that "no list" and "an empty
    // list" remain two different inputs. The cached facts must be dropped afterwards, or the next
    // query would repeat the previous number.
    static void PreferLanguages(std::optional<foundation::Array> languages)
    {
        foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
        if (languages)
            defaults.setObject("AppleLanguages", foundation::Value(*languages));
        else
            defaults.removeObjectForKey("AppleLanguages");
        ForgetCachedDeviceFacts();
    }

private:
    // Read while the fixture is constructed, before SetUp redirects the defaults, so it holds the
    // path to return to.
    std::string m_PreviousPath = foundation::UserDefaults::standard().path();
    quorva::test::TemporaryDirectory m_Folder;
};

TEST_F(SystemLanguageTest, TheFirstPreferredLanguageGivesTheNumberOnce)
{
    using foundation::Array;
    using foundation::Value;
    struct Case
    {
        // Printed when a row fails, since the rows share one expectation.
        const char* shows;
        std::optional<Array> languages;
        int number;
    };
    // 40 is the answer when the first entry gives no known language. A suffix is ignored, so
    // "pt-PT" gives 28, and case does not matter, so "IW" gives 17. Only the first entry counts: a
    // number followed by "en" gives 40, not the 10 of English.
    const Case cases[] = {
        {"a script suffix", Array{Value("zh-Hans"), Value("en")}, 6},
        {"a region suffix", Array{Value("pt-PT")}, 28},
        {"a three-letter code", Array{Value("gsw")}, 40},
        {"upper case, an older code", Array{Value("IW")}, 17},
        {"the older Indonesian code", Array{Value("in")}, 20},
        {"a shared number", Array{Value("sr")}, 31},
        {"English", Array{Value("en"), Value("de")}, 10},
        {"an empty text", Array{Value("")}, 40},
        {"one letter", Array{Value("e")}, 40},
        {"not ASCII", Array{Value("\xC3\xA9n")}, 40},
        {"a number first", Array{Value(std::int64_t{10}), Value("en")}, 40},
        {"an empty list", Array{}, 40},
        {"no list", std::nullopt, 40},
    };
    for (const Case& c : cases)
    {
        PreferLanguages(c.languages);
        EXPECT_EQ(ApplicationImpl::GetSystemLanguage(), c.number) << c.shows;
    }

    PreferLanguages(foundation::Array{foundation::Value("de")});
    EXPECT_EQ(ApplicationImpl::GetSystemLanguage(), 15);
    // Written directly instead of through PreferLanguages, so the cache stays: the stored language
    // is now "fr", yet the answer is still the 15 computed for "de".
    foundation::UserDefaults::standard().setObject("AppleLanguages",
                                                  foundation::Value(foundation::Array{foundation::Value("fr")}));
    EXPECT_EQ(ApplicationImpl::GetSystemLanguage(), 15);
}

using DeviceSettingsTest = DeviceFactsTest;

TEST_F(DeviceSettingsTest, KeepingTheScreenLitDisablesTheIdleTimer)
{
    // The two flags are opposites: the screen can darken exactly when the idle timer is not
    // disabled.
    EXPECT_TRUE(DeviceSettingsImpl::GetScreenCanDarken());
    DeviceSettingsImpl::SetScreenCanDarken(false);
    EXPECT_FALSE(DeviceSettingsImpl::GetScreenCanDarken());
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    DeviceSettingsImpl::SetScreenCanDarken(true);
    EXPECT_TRUE(DeviceSettingsImpl::GetScreenCanDarken());
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
}

TEST(InternetReachability, NumbersTheNetworkStatusByName)
{
    struct Case
    {
        network::NetworkStatus status;
        int number;
    };
    for (const Case& c : {Case{network::NetworkStatus::NotReachable, 0}, Case{network::NetworkStatus::ReachableViaWWAN, 1},
                          Case{network::NetworkStatus::ReachableViaWiFi, 2}})
    {
        network::Reachability::setStatusOverride(c.status);
        EXPECT_EQ(GetInternetReachability(), c.number);
    }
    // The override is shared by the process, so it is lifted for later tests.
    network::Reachability::setStatusOverride(std::nullopt);
}

TEST(ClipboardImpl, TheCopyBufferIsEmptyUntilSet)
{
    EXPECT_EQ(ClipboardImpl::GetSystemCopyBuffer(), "");
    ClipboardImpl::SetSystemCopyBuffer("x");
    EXPECT_EQ(ClipboardImpl::GetSystemCopyBuffer(), "x");
    // The test begins by expecting an empty buffer, so it has to leave one behind for a repeated
    // run.
    ClipboardImpl::SetSystemCopyBuffer("");
}

TEST(StringConversions, AbsentOrBrokenTextBecomesEmpty)
{
    struct Case
    {
        const char* shows;
        std::string text;
        std::string converted;
    };
    // Broken UTF-8 empties the whole text instead of losing one character. In "cr\xE8me" the byte
    // E8 opens a three-byte sequence but "m" cannot continue it; in "caf\xC3" the text ends right
    // after a lead byte.
    const Case cases[] = {
        {"ASCII", "Arvie", "Arvie"},
        {"UTF-8", "cr\xC3\xA8me", "cr\xC3\xA8me"},
        {"a stray byte", "cr\xE8me", ""},
        {"a cut-off sequence", "caf\xC3", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MakeNSString(c.text.c_str()), c.converted) << c.shows;
        EXPECT_EQ(MakeNSStringFromStdString(c.text), c.converted) << c.shows;
    }
    EXPECT_EQ(MakeNSString(nullptr), "");
    const std::string text = "cr\xC3\xA8me";
    EXPECT_EQ(MakeStdStringFromNSString(&text), text);
    EXPECT_EQ(MakeStdStringFromNSString(nullptr), "");
}

using PlayerDeviceHooksTest = DeviceFactsTest;

TEST_F(PlayerDeviceHooksTest, TheEngineAsksTheDeviceThroughItsHooks)
{
    RunOn([](ui::DeviceFacts& facts) {
        facts.machine = "iPad2,5";
        facts.name = "Arvie's tablet";
        facts.model = "iPad";
        facts.systemName = "iPhone OS";
        facts.systemVersion = "5.1";
    });
    // One call installs both the device and the application hooks used below.
    InstallPlayerDeviceHooks();
    DeviceHooks& device = InstalledHooks<DeviceHooks>::Get();
    EXPECT_EQ(device.GetDeviceGeneration(), 10);
    EXPECT_EQ(device.GetDeviceName(), "Arvie's tablet");
    EXPECT_EQ(device.GetDeviceModel(), "iPad");
    EXPECT_EQ(device.GetOperatingSystem(), "iPhone OS 5.1");
    EXPECT_TRUE(device.IsSystemVersionInRange("5.0", "6.0"));
    device.SetScreenCanDarken(false);
    EXPECT_FALSE(device.GetScreenCanDarken());
    device.SetSystemCopyBuffer("copied");
    EXPECT_EQ(device.GetSystemCopyBuffer(), "copied");
    device.SetSystemCopyBuffer("");

    ApplicationHooks& application = InstalledHooks<ApplicationHooks>::Get();
    network::Reachability::setStatusOverride(network::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(application.GetInternetReachability(), 1);
    network::Reachability::setStatusOverride(std::nullopt);
    // The list of opened addresses may already hold entries from earlier tests, so growth by one
    // is checked, not a fixed size.
    const std::vector<std::string>::size_type opened = ui::Application::shared().openedURLs().size();
    application.OpenURL("http://example.invalid/");
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), opened + 1);
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), "http://example.invalid/");

    UninstallPlayerDeviceHooks();
    // The hooks are fetched again after uninstalling. Get() still yields a usable object, whose
    // generation is 0 instead of the 10 reported for "iPad2,5".
    EXPECT_EQ(InstalledHooks<DeviceHooks>::Get().GetDeviceGeneration(), 0);
}
} // namespace
