/*
 * Tests the managed social backends from the script side. The game centre cases run against a fake
 * platform that notes requests and reads but never answers, so the tests can compare what reached
 * the platform, in what order, and what was logged. A separate test pins the memory layout of the
 * records shared with native code. The offline backend and the plain social objects need no
 * platform, so their cases run by name and report failures as text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Misc/GameCenterHooks.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/managed/ManagedTestHarness.h"

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::SizeIs;

namespace
{
// Log entries are compared with these modes exactly. Refusals of the game centre backend carry
// this one, those of the offline backend the next.
constexpr int kLevel0Mode = 0x4400;
constexpr int kLevel2Mode = 0x4100;
// Both backends say it, each at its own level.
constexpr const char* kNotSignedIn = "The local user is not authenticated";

// The cases live outside any namespace, hence the empty second argument.
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// The fake hands out the address of one of these as the opaque record, and gets it back with each
// later call for that board.
struct FakeLeaderboard
{
    std::vector<std::string> players;
    // Kept apart from the list, so that a board made without a player list differs from one made
    // with an empty list.
    bool limitedToPlayers = false;
    std::string load; // category, range start, range length, player scope, time scope
    // A count rather than a flag, so a board released twice would show as 2.
    int disposals = 0;
};

// The platform the game centre backend talks to: who is signed in, and a
// note of each request and of each read of the local player. Leaderboard
// records stay with the fake, so a late finalizer never reaches freed memory.
class FakeGameCenter final : public GameCenterHooks
{
public:
    bool IsSupported() override { return true; }
    // Requests are only noted. No result ever comes from here, so a request stays open unless the
    // managed case supplies the answer.
    void Authenticate() override { requests.push_back("authenticate"); }
    // This and the underage flag both follow signedIn, so a signed-in player also reads as
    // underage.
    bool GetAuthenticated() override { return Read("authenticated", signedIn); }
    bool GetUnderage() override { return Read("underage", signedIn); }
    // The explicit string type makes Read return a string; a bare literal would make it return a
    // pointer. The null image below is cast for the same reason.
    std::string GetUserName() override { return Read("name", std::string("Ann")); }
    std::string GetUserID() override { return Read("id", std::string("G:1")); }
    Texture2D* GetUserImage() override { return Read("image", static_cast<Texture2D*>(nullptr)); }
    void LoadFriends() override { requests.push_back("friends"); }
    void LoadUsers(const std::vector<std::string>&) override { requests.push_back("users"); }
    void ReportScore(std::int64_t, const std::string&) override { requests.push_back("score"); }
    void ReportProgress(const std::string&, double) override { requests.push_back("progress"); }
    void LoadScores(const std::string&) override { requests.push_back("scores"); }
    void LoadAchievements() override { requests.push_back("achievements"); }
    void LoadAchievementDescriptions() override { requests.push_back("descriptions"); }
    void ResetAllAchievements() override { requests.push_back("reset"); }
    void ShowAchievementsUI() override { requests.push_back("achievements screen"); }
    void ShowLeaderboardUI() override { requests.push_back("leaderboard screen"); }

    void* CreateLeaderboard(MonoObject*, const std::vector<std::string>* players) override
    {
        // Boards can be released from the finalizer's thread, so adding to the list and searching
        // it take the same lock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Each board is allocated on its own, so its address stays valid when the vector grows and
        // moves its elements.
        FakeLeaderboard& made = *leaderboards.emplace_back(std::make_unique<FakeLeaderboard>());
        made.limitedToPlayers = players != nullptr;
        if (players != nullptr)
            made.players = *players;
        return &made;
    }
    void LoadLeaderboardScores(void* record, const std::string& category, int start, int length, int playerScope,
                               int timeScope) override
    {
        // Joins the arguments in call order: category laps, start 5, length 20 and both scopes 1
        // become "laps 5 20 1 1". A later load of the same record overwrites the text.
        static_cast<FakeLeaderboard*>(record)->load = category + " " + std::to_string(start) + " " +
                                                      std::to_string(length) + " " + std::to_string(playerScope) +
                                                      " " + std::to_string(timeScope);
    }
    bool GetLeaderboardLoading(void*) override { return true; }
    void DisposeLeaderboard(void* record) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The board is found by address and only counted, not removed, so tests can still inspect
        // it after its release. An address that is not in the list is ignored.
        for (const std::unique_ptr<FakeLeaderboard>& made : leaderboards)
            if (made.get() == record)
                ++made->disposals;
    }

    bool signedIn = true;
    std::vector<std::string> requests;
    std::vector<std::string> reads;
    std::vector<std::unique_ptr<FakeLeaderboard>> leaderboards;

private:
    // Notes the name before handing back the value, which lets tests check the order of reads as
    // well as their number.
    template <class Value> Value Read(const char* what, Value value)
    {
        reads.push_back(what);
        return value;
    }

    std::mutex m_Mutex;
};

class ManagedGameCenterTest : public ::testing::Test
{
protected:
    static std::string Run(const char* method) { return RunManagedCase(ScriptClass("GameCenterPlatformCases"), method); }
    // The backend's managed state outlives a test, so it is reset here, while the fake is still
    // installed; members are destroyed only after TearDown.
    void TearDown() override { EXPECT_EQ(Run("Reset"), ""); }

    // Declared before the hooks, so it is destroyed after them and the installed pointer never
    // outlives the fake.
    FakeGameCenter m_GameCenter;
    ScopedHooks<GameCenterHooks> m_Hooks {&m_GameCenter};
};

TEST_F(ManagedGameCenterTest, BeforeSignInRequestsAnswerAtOnceAndOnlyScreensAndSignInGoOut)
{
    // Set before the case runs, as the fake reports this value each time it is asked.
    m_GameCenter.signedIn = false;
    LogModeCapture log;
    EXPECT_EQ(Run("RequestsBeforeSignInAreAnsweredAtOnce"), "");
    // The list is exact and ordered: a refused request that still reached the platform would
    // appear here as an extra entry.
    EXPECT_THAT(m_GameCenter.requests, ElementsAre("achievements screen", "leaderboard screen", "authenticate", "friends"));
    EXPECT_THAT(log.entries(), SizeIs(15)) << "each refused request says so, with or without a callback";
    EXPECT_THAT(log.entries(), Each(Field(&LoggedEntry::mode, kLevel0Mode)));
    EXPECT_THAT(log.entries(), Each(Field(&LoggedEntry::message, kNotSignedIn)));
}

TEST_F(ManagedGameCenterTest, SignInFillsTheProfileFromThePlatformInOrder)
{
    EXPECT_EQ(Run("SigningInFillsTheLocalProfile"), "");
    // The sign-in state is read first and the profile after it. Two filled answers give these five
    // names twice, ten reads in all; an answer that also filled the profile without a callback
    // would make it longer.
    const std::vector<std::string> fill = {"authenticated", "name", "id", "underage", "image"};
    std::vector<std::string> twice = fill;
    twice.insert(twice.end(), fill.begin(), fill.end());
    EXPECT_EQ(m_GameCenter.reads, twice) << "once for each answer with a callback, none without";
}

TEST_F(ManagedGameCenterTest, TheLocalPlayerIsFilledOnceAfterTheServiceSignedIn)
{
    EXPECT_EQ(Run("ReadingTheLocalPlayerAfterSignInFillsItOnce"), "");
    // Seven reads: the first is a lone check of the sign-in state, the next five are a check
    // followed by the fill, and the last is a check that finds the profile filled and reads no
    // more.
    EXPECT_THAT(m_GameCenter.reads,
                ElementsAre("authenticated", "authenticated", "name", "id", "underage", "image", "authenticated"));
}

TEST_F(ManagedGameCenterTest, FriendsOutsideTheArrayAreLoggedAndDropped)
{
    LogModeCapture log;
    EXPECT_EQ(Run("FriendsAreGatheredThenHandedOn"), "");
    // The friends are gathered from a single request; handing them on must not ask the platform
    // again.
    EXPECT_THAT(m_GameCenter.requests, ElementsAre("friends"));
    EXPECT_THAT(log.entries(), SizeIs(3)) << "one for the record, two for the image";
    EXPECT_THAT(log.entries(), Each(Field(&LoggedEntry::mode, kLevel0Mode)));
}

TEST_F(ManagedGameCenterTest, UsersAndDescriptionsAreConverted)
{
    EXPECT_EQ(Run("UsersAndDescriptionsArriveByIndex"), "");
    EXPECT_THAT(m_GameCenter.requests, ElementsAre("users", "descriptions"));
}

TEST_F(ManagedGameCenterTest, AchievementsAndScoresAreConvertedAndAnEmptyListIsSaid)
{
    LogModeCapture log;
    EXPECT_EQ(Run("AchievementsAndScoresAreConverted"), "");
    EXPECT_THAT(m_GameCenter.requests, ElementsAre("achievements", "scores", "progress", "score", "reset"));
    // Stops the test on a wrong count, because the next line reads the first entry.
    ASSERT_THAT(log.entries(), SizeIs(1)) << "the empty achievement list";
    EXPECT_EQ(log.entries()[0].mode, kLevel0Mode);
}

TEST_F(ManagedGameCenterTest, AReloadReleasesTheBoardsEarlierLoad)
{
    EXPECT_EQ(Run("BoardsLoadByRangeOrByPlayers"), "");
    // Must hold before the two boards are indexed below. They are listed in the order they were
    // made.
    ASSERT_THAT(m_GameCenter.leaderboards, SizeIs(2));
    const FakeLeaderboard& byRange = *m_GameCenter.leaderboards[0];
    EXPECT_FALSE(byRange.limitedToPlayers);
    EXPECT_EQ(byRange.load, "laps 5 20 1 1");
    EXPECT_EQ(byRange.disposals, 1) << "released by the reload";
    const FakeLeaderboard& byPlayers = *m_GameCenter.leaderboards[1];
    // The second board was made with a player list, and the fake copied it at creation.
    EXPECT_THAT(byPlayers.players, ElementsAre("G:2"));
    EXPECT_EQ(byPlayers.load, "laps 1 10 0 1") << "range and player scope ignored";
}

// The glue writes these records in memory at these places.
TEST(ManagedGameCenterRecords, LayOutAsTheGlueWritesThem)
{
    // One record type: its index among the common scripting classes, its unboxed size and the
    // offset of each field.
    struct Expected
    {
        std::size_t commonClass;
        std::size_t size;
        std::vector<std::pair<const char*, int>> offsets;
    };
    // The numbers assume 8-byte references. In the user record isFriend starts at 16 and the image
    // reference is aligned up to 24. In the achievement record completed and hidden take four
    // bytes each, at 16 and 20, so the date follows at 24 without a gap.
    const Expected records[] = {
        {kCommonGcUserProfileData, 32, {{"userName", 0}, {"userID", 8}, {"isFriend", 16}, {"image", 24}}},
        {kCommonGcAchievementDescriptionData,
         48,
         {{"identifier", 0},
          {"title", 8},
          {"image", 16},
          {"achievedDescription", 24},
          {"unachievedDescription", 32},
          {"hidden", 40},
          {"maximumPoints", 44}}},
        {kCommonGcAchievementData,
         32,
         {{"identifier", 0}, {"percentComplete", 8}, {"completed", 16}, {"hidden", 20}, {"lastReportedDate", 24}}},
        {kCommonGcScoreData,
         48,
         {{"category", 0}, {"value", 8}, {"date", 16}, {"formattedValue", 24}, {"playerID", 32}, {"rank", 40}}},
    };
    GetTestMonoManager(); // the common classes are looked up when scripting starts
    for (const Expected& record : records)
    {
        MonoClass* klass = GetCommonScriptingClass(record.commonClass);
        // A missing class ends the test here, before its size and fields are asked for.
        ASSERT_NE(klass, nullptr);
        // The value size leaves out the object header, so it is the stride of these records in a
        // native array.
        EXPECT_EQ(static_cast<std::size_t>(mono_class_value_size(klass, nullptr)), record.size)
            << mono_class_get_name(klass);
        for (const auto& [name, offset] : record.offsets)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, name);
            // A renamed or removed field is reported by name instead of passing null to the offset
            // lookup.
            ASSERT_NE(field, nullptr) << name;
            // A value type's field offsets count from the boxed object's start.
            EXPECT_EQ(static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject)), offset)
                << mono_class_get_name(klass) << "." << name;
        }
    }
}

// Has no state of its own; it exists so that each managed case becomes a separate test with its
// own result.
class ManagedOfflineSocialTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ManagedOfflineSocialTest, Passes)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("OfflineBackendCases"), GetParam()), "");
}

// Each text is the name of a managed method, looked up when the test runs. A new managed case is
// not run until its name is added here.
INSTANTIATE_TEST_SUITE_P(Cases, ManagedOfflineSocialTest,
                         ::testing::Values("SampleScoresAreRankedAndReportsJoinThem",
                                           "ABoardLoadSharesTheStoredScoresAndFindsTheLocalOne",
                                           "ProgressAddsUpdatesAndFallsThrough", "UsersAreFoundInRequestOrder",
                                           "ASecondSignInDoublesTheSampleData", "TheSampleImageIsAGreyAndWhitePattern",
                                           "ForeignProfilesAndBoardsAreRefused"));

// Kept out of the list above because the log has to be captured around the case. Nine refusals are
// expected, with the same message as the game centre backend but the other mode.
TEST(ManagedOfflineSocial, SignedOutRequestsSayNobodyIsSignedInAndAnswerNothing)
{
    LogModeCapture log;
    EXPECT_EQ(RunManagedCase(ScriptClass("OfflineBackendCases"), "SignedOutRequestsAreNotAnswered"), "");
    EXPECT_THAT(log.entries(), SizeIs(9));
    EXPECT_THAT(log.entries(), Each(Field(&LoggedEntry::mode, kLevel2Mode)));
    EXPECT_THAT(log.entries(), Each(Field(&LoggedEntry::message, kNotSignedIn)));
}

// A separate suite from the offline one because its cases live in another managed class.
class ManagedSocialObjectTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ManagedSocialObjectTest, Passes)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("SocialObjectCases"), GetParam()), "");
}

// As with the offline cases, these names must match the managed methods exactly, and a failing
// case shows its own text in the comparison.
INSTANTIATE_TEST_SUITE_P(Cases, ManagedSocialObjectTest,
                         ::testing::Values("NewObjectsHoldTheirDefaults", "TextFormsListTheirValuesInOrder",
                                           "ForwardingMembersReachTheCurrentBackend"));
} // namespace
