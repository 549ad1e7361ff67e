/*
 * Drives preference calls from C# through a UserDefaultsPlayerPrefs into a defaults file in a
 * temporary folder. SetUp installs the fixture's store as the one the bindings use, and TearDown
 * takes it out again. Results are checked in C#, in the fixture's own defaults, or by opening a
 * second UserDefaults on the same path, which sees just what reached the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "Frameworks/foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// Preferences from C# through the player's store, in user defaults of the
// test's own file, which the application's settings share.
class PlayerPrefsBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        SetPlayerPrefsStore(&m_Store);
    }
    void TearDown() override
    {
        // The store is a member of the fixture, so it must be taken out before the fixture is
        // destroyed or the bindings would keep a dangling pointer.
        SetPlayerPrefsStore(nullptr);
        BindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("SystemCases"), method, arguments);
    }

    // The order of these members matters: each is built from the one above it, and they are
    // destroyed in reverse, so the folder goes last.
    quorva::test::TemporaryDirectory m_Folder;
    std::string m_Path = m_Folder.file("defaults.json");
    foundation::UserDefaults m_Defaults{m_Path};
    UserDefaultsPlayerPrefs m_Store{m_Defaults};
};
} // namespace

TEST_F(PlayerPrefsBindingTest, EachKindReadsBackOnlyAsItself)
{
    EXPECT_EQ(Run("PreferenceKinds"), "");
}

TEST_F(PlayerPrefsBindingTest, SaveWritesWhatAFreshStoreReads)
{
    int score = 42;
    EXPECT_EQ(Run("SetInt", {Text("score"), &score}), "");
    EXPECT_EQ(Run("Save"), "");
    // Opened after Save on the same path, so the 42 has to come from the file and not from the
    // memory of m_Defaults.
    foundation::UserDefaults saved(m_Path);
    UserDefaultsPlayerPrefs fresh(saved);
    int reread = 0;
    EXPECT_TRUE(fresh.ReadInt("score", reread));
    EXPECT_EQ(reread, 42);
}

TEST_F(PlayerPrefsBindingTest, NotANumberDoesNotCostTheOtherKeys)
{
    int score = 42;
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Run("SetInt", {Text("score"), &score}), "");
    // JSON has no number for NaN, so Save meets a value it cannot write as a plain number, and
    // score must reach the file all the same.
    EXPECT_EQ(Run("SetFloat", {Text("nan"), &nan}), "");
    EXPECT_EQ(Run("Save"), "");
    foundation::UserDefaults saved(m_Path);
    int reread = 0;
    EXPECT_TRUE(UserDefaultsPlayerPrefs(saved).ReadInt("score", reread));
    EXPECT_EQ(reread, 42);
}

TEST_F(PlayerPrefsBindingTest, DeleteAllRemovesTheApplicationsKeysToo)
{
    // Set on the defaults directly, past the store, as a setting of the application would be.
    m_Defaults.setBool("AppSetting", true);
    int score = 1;
    EXPECT_EQ(Run("SetInt", {Text("score"), &score}), "");
    EXPECT_EQ(Run("DeleteAll"), "");
    EXPECT_FALSE(m_Defaults.objectForKey("AppSetting").has_value());
    EXPECT_FALSE(m_Defaults.objectForKey("score").has_value());
}

TEST_F(PlayerPrefsBindingTest, ACorruptFileReadsAsEmpty)
{
    {
        // The object is never closed, so this is not valid JSON. The temporary stream is closed at
        // the end of the statement, which puts the text in the file before it is read below.
        std::ofstream(m_Path, std::ios::binary) << "{\"score\": 4";
    }
    foundation::UserDefaults corrupt(m_Path);
    UserDefaultsPlayerPrefs store(corrupt);
    SetPlayerPrefsStore(&store);
    EXPECT_EQ(Run("PreferenceKinds"), "");
    // The local store is about to go out of scope, so the fixture's own is installed again.
    SetPlayerPrefsStore(&m_Store);
}

TEST_F(PlayerPrefsBindingTest, WithoutAStoreTheSettersThrow)
{
    SetPlayerPrefsStore(nullptr);
    EXPECT_EQ(Run("WithoutAStore"), "");
}
