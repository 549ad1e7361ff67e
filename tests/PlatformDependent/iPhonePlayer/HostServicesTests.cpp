/*
 * Checks what the player takes from its host: preferences kept in UserDefaults, and the memory and
 * folder queries. PlayerPrefs calls are static and go to the store last given to
 * SetPlayerPrefsStore, so the fixture installs its own store before each test and removes it
 * afterwards. The HostServices tests change environment variables and queries shared by the whole
 * process, and set or clear them again at their end. Expectations placed before an install
 * describe the state without it, so the order within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Frameworks/foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/HandheldImpl.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"
#include "Runtime/Streams/CacheFiles.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    // The store is passed by address and lives in the fixture; TearDown removes it before the
    // members are destroyed, so PlayerPrefs is not left pointing at a dead object.
    void SetUp() override { SetPlayerPrefsStore(&store); }
    void TearDown() override { SetPlayerPrefsStore(nullptr); }

    // The order of these three members counts: defaults names a file inside folder, and store is
    // built on defaults. Each is created after what it needs and destroyed before it.
    quorva::test::TemporaryDirectory folder;
    foundation::UserDefaults defaults{folder.file("defaults.json")};
    UserDefaultsPlayerPrefs store{defaults};
};

TEST_F(PlayerPrefsTest, IntegersAreKeptAndSavedToTheDefaultsFile)
{
    EXPECT_TRUE(PlayerPrefs::TrySetInt("MirunGraphicsQuality", 3));
    EXPECT_EQ(PlayerPrefs::GetInt("MirunGraphicsQuality", 1), 3);
    PlayerPrefs::Save();
    // A second object on the same path can only learn the value from the file, so a 3 here shows
    // that it left the first object's memory.
    foundation::UserDefaults reread(folder.file("defaults.json"));
    EXPECT_EQ(reread.integerForKey("MirunGraphicsQuality"), 3);
}

TEST_F(PlayerPrefsTest, AnythingButAStoredIntegerGivesTheDefault)
{
    defaults.setObject("text", foundation::Value("5"));
    defaults.setDouble("fraction", 2.5);
    // 1LL << 40 is 1099511627776, beyond a 32-bit int. Cutting it to its low 32 bits would give 0,
    // so getting 7 shows that the range is checked.
    defaults.setInteger("too large", 1LL << 40);
    for (const char* key : {"missing", "text", "fraction", "too large"})
        EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 7) << key;
}

TEST_F(PlayerPrefsTest, EachKindIsReadOnlyByItsOwnGetter)
{
    ASSERT_TRUE(PlayerPrefs::TrySetFloat("volume", 3.0f));
    ASSERT_TRUE(PlayerPrefs::TrySetString("name", "Arvie"));
    ASSERT_TRUE(PlayerPrefs::TrySetInt("level", 4));
    defaults.setBool("speaksAnswers", true);
    defaults.setObject("number as text", foundation::Value("5"));

    EXPECT_EQ(PlayerPrefs::GetFloat("volume", -1.0f), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetString("name", "x"), "Arvie");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 4);
    // The app's booleans read as 0 or 1.
    EXPECT_EQ(PlayerPrefs::GetInt("speaksAnswers", -1), 1);
    // Text is not parsed, even when it reads as a number.
    EXPECT_EQ(PlayerPrefs::GetInt("number as text", -1), -1);
    // The stored 3.0 has a whole value, but the kind decides and not the value, so GetInt gives
    // its default.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("level", "default"), "default");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "default"), "default");

    // A float of a whole value stays a fraction in the file.
    PlayerPrefs::Save();
    foundation::UserDefaults reread(folder.file("defaults.json"));
    // Written as a plain 3 it would come back as an integer, and GetFloat would then give its
    // default, as it does for "level" above.
    EXPECT_EQ(reread.objectForKey("volume")->type(), foundation::Value::Type::Real);
    EXPECT_EQ(*reread.stringForKey("name"), "Arvie");
}

TEST_F(PlayerPrefsTest, DeletingAllTakesTheAppsSettingsToo)
{
    PlayerPrefs::TrySetInt("score", 10);
    PlayerPrefs::TrySetString("player", "Ann");
    defaults.setBool("speaksAnswers", true);
    EXPECT_TRUE(PlayerPrefs::HasKey("score"));
    PlayerPrefs::DeleteKey("score");
    EXPECT_FALSE(PlayerPrefs::HasKey("score"));
    EXPECT_TRUE(PlayerPrefs::HasKey("player"));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("player"));
    // This key was set on the defaults directly, without PlayerPrefs; both share one dictionary,
    // which DeleteAll empties.
    EXPECT_FALSE(defaults.objectForKey("speaksAnswers").has_value());
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
}

TEST(PlayerPrefs, WithoutAStoreNothingIsKept)
{
    SetPlayerPrefsStore(nullptr);
    EXPECT_FALSE(PlayerPrefs::TrySetInt("Screenmanager Resolution Width", 320));
    EXPECT_FALSE(PlayerPrefs::TrySetFloat("f", 1.0f));
    EXPECT_FALSE(PlayerPrefs::TrySetString("s", "t"));
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width", 480), 480);
    EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    // These two calls have no result to check; they pass by returning without a store.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
}

TEST(HostServices, InstallingAnswersMemoryAndFolders)
{
    quorva::test::TemporaryDirectory home;
    // The folder paths are built from these variables, so pointing them into a temporary directory
    // keeps the test out of the user's own folders.
    setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    // Holds only while no queries are installed, which is why the end of this test takes them out
    // again.
    EXPECT_EQ(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetCachesFolderPath(), "");

    InstallPlayerHostServices();
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetCachesFolderPath(), home.file("cache/quorva"));
    // The test never creates this folder, so it must have come into being through the install or
    // the path query.
    EXPECT_TRUE(IsDirectory(home.file("cache/quorva")));
    EXPECT_EQ(GetDocumentsFolderPath(), home.file("config/quorva/Documents"));

    SetPlayerPrefsStore(nullptr);
    SetPhysicalMemoryQuery(nullptr);
    SetHostFolderQueries(&MonoTestBundlePath, nullptr);
    UninstallPlayerDeviceHooks();
    UninstallPlayerHandheldHooks();
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

TEST(HostServices, SearchPathsAreAbsoluteUserFoldersAndTheDownloadCacheStaysInTheCaches)
{
    quorva::test::TemporaryDirectory home;
    const char* savedHome = std::getenv("HOME");
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string previousHome = savedHome != nullptr ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(GetCachesDirectoryPath(), home.file(".cache/quorva"));
    EXPECT_EQ(GetLibraryDirectoryPath(), home.file(".config/quorva/Library"));
    EXPECT_EQ(GetDocumentsDirectoryPath(), home.file(".config/quorva/Documents"));
    EXPECT_EQ(GetSearchPathDirectory(kLibraryDirectory), GetSearchPathDirectory(static_cast<SearchPathDirectory>(5)));
    EXPECT_EQ(GetSearchPathDirectory(static_cast<SearchPathDirectory>(7)), "");

    // Relative settings would make the folders follow the working directory.
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    // A tilde is expanded by the shell, not by getenv. This path does not begin with a slash, so
    // it counts as relative and the default under HOME is used.
    setenv("XDG_CONFIG_HOME", "~/config", 1);
    EXPECT_EQ(GetCachesDirectoryPath(), home.file(".cache/quorva"));
    EXPECT_EQ(GetLibraryDirectoryPath(), home.file(".config/quorva/Library"));

    setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
    // GetCacheRootPath asks the installed folder query, so the real one has to be put in place
    // first.
    SetHostFolderQueries(nullptr, &GetSearchPathDirectory);
    EXPECT_EQ(GetCacheRootPath(), home.file("cache/quorva/MirunCache"));

    SetHostFolderQueries(&MonoTestBundlePath, nullptr);
    setenv("HOME", previousHome.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
}
} // namespace
