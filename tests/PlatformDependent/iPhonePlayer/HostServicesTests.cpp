#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Frameworks/foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetPlayerPrefsStore(&store); }
    void TearDown() override { SetPlayerPrefsStore(nullptr); }

    quorva::test::TemporaryDirectory folder;
    foundation::UserDefaults defaults{folder.file("defaults.json")};
    UserDefaultsPlayerPrefs store{defaults};
};

TEST_F(PlayerPrefsTest, IntegersAreKeptAndSavedToTheDefaultsFile)
{
    EXPECT_TRUE(PlayerPrefs::TrySetInt("MirunGraphicsQuality", 3));
    EXPECT_EQ(PlayerPrefs::GetInt("MirunGraphicsQuality", 1), 3);
    PlayerPrefs::Save();
    foundation::UserDefaults reread(folder.file("defaults.json"));
    EXPECT_EQ(reread.integerForKey("MirunGraphicsQuality"), 3);
}

TEST_F(PlayerPrefsTest, AnythingButAStoredIntegerGivesTheDefault)
{
    defaults.setObject("text", foundation::Value("5"));
    defaults.setDouble("fraction", 2.5);
    defaults.setInteger("too large", 1LL << 40);
    for (const char* key : {"missing", "text", "fraction", "too large"})
        EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 7) << key;
}

TEST(PlayerPrefs, WithoutAStoreNothingIsKept)
{
    SetPlayerPrefsStore(nullptr);
    EXPECT_FALSE(PlayerPrefs::TrySetInt("Screenmanager Resolution Width", 320));
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width", 480), 480);
    PlayerPrefs::Save();
}

class AntiAliasing : public QualitySettingsHooks
{
public:
    int GetAntiAliasing() override { return samples; }
    int samples = 0;
};

TEST(HostServices, MsaaSampleCountIsTheAntiAliasingLimitedToFour)
{
    AntiAliasing quality;
    {
        const ScopedHooks<QualitySettingsHooks> installed(&quality);
        for (const auto& [samples, expected] : {std::pair{8, 4}, {2, 2}, {0, 0}, {-1, 0}})
        {
            quality.samples = samples;
            EXPECT_EQ(PlayerGetMsaaSampleCount(), expected) << samples;
        }
    }
    EXPECT_EQ(PlayerGetMsaaSampleCount(), 0);
}

TEST(HostServices, InstallingAnswersMemoryAndFolders)
{
    quorva::test::TemporaryDirectory home;
    setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    EXPECT_EQ(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetCachesFolderPath(), "");

    InstallPlayerHostServices();
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetCachesFolderPath(), home.file("cache/quorva"));
    EXPECT_TRUE(IsDirectory(home.file("cache/quorva")));
    EXPECT_EQ(GetDocumentsFolderPath(), home.file("config/quorva/Documents"));

    SetPlayerPrefsStore(nullptr);
    SetPhysicalMemoryQuery(nullptr);
    SetHostFolderQueries(nullptr, nullptr);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
}
} // namespace
