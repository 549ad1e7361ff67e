/*
 * Checks that Game Center calls made from C# arrive at the native hooks with the right arguments,
 * and that leaderboard records are created, replaced and released as they should be. The fixture
 * installs a fake as the hooks; a managed case then runs by name and returns a text that is empty
 * when it passed. Afterwards the test compares what the fake recorded: plain requests as lines of
 * text, leaderboards as records whose addresses the managed objects hold. Support is switched off
 * in the fake before the case runs, so the same cases also show what scripts see without Game
 * Center.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Misc/GameCenterHooks.h"
#include "Runtime/Mono/ManagedFields.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/managed/ManagedTestHarness.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
struct FakeLeaderboard
{
    // The managed object the record was created for; the test compares it by address with the
    // board it made.
    MonoObject* owner = nullptr;
    std::vector<std::string> players;
    // Tells a null player list from an empty one, which the vector alone could not: both leave
    // players empty.
    bool limitedToPlayers = false;
    std::string load; // category, range start, range length, player scope, time scope
    // Counted instead of deleting the record, so a second release shows up as 2 and stays
    // observable.
    int disposals = 0;
};

// Records each request as text. Leaderboard records stay with the fake until
// it goes, so a finalizer that runs late never reaches freed memory.
class FakeGameCenter final : public GameCenterHooks
{
public:
    bool IsSupported() override { return supported; }
    void Authenticate() override { requests.push_back("authenticate"); }
    bool GetAuthenticated() override { return true; }
    bool GetUnderage() override { return true; }
    // The name and ID here must match the texts the signed-in "Player" case is given, "Ann" and
    // "G:1".
    std::string GetUserName() override { return "Ann"; }
    std::string GetUserID() override { return "G:1"; }
    void LoadFriends() override { requests.push_back("friends"); }
    void LoadUsers(const std::vector<std::string>& ids) override { requests.push_back("users " + Joined(ids)); }
    void ReportScore(std::int64_t score, const std::string& category) override
    {
        requests.push_back("score " + std::to_string(score) + " " + category);
    }
    void ReportProgress(const std::string& id, double percent) override
    {
        // std::to_string writes a double with six decimals, so 50.5 is recorded as "50.500000".
        requests.push_back("progress " + id + " " + std::to_string(percent));
    }
    void LoadScores(const std::string& category) override { requests.push_back("top score " + category); }
    void LoadAchievements() override { requests.push_back("achievements"); }
    void LoadAchievementDescriptions() override { requests.push_back("descriptions"); }
    void ResetAllAchievements() override { requests.push_back("reset"); }
    void ShowAchievementsUI() override { requests.push_back("achievements screen"); }
    void ShowLeaderboardUI() override { requests.push_back("leaderboard screen"); }
    void ShowDefaultAchievementBanner(bool show) override { banner = show; }

    void* CreateLeaderboard(MonoObject* owner, const std::vector<std::string>* players) override
    {
        // Creation and disposal both touch the list, and a finalizer may dispose from another
        // thread, so both take the lock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Held through unique_ptr so a record keeps its address when the vector grows; the caller
        // gets that address and tests keep references across later loads.
        FakeLeaderboard& made = *leaderboards.emplace_back(std::make_unique<FakeLeaderboard>());
        made.owner = owner;
        made.limitedToPlayers = players != nullptr;
        if (players != nullptr)
            made.players = *players;
        return &made;
    }
    void LoadLeaderboardScores(void* record, const std::string& category, int start, int length, int playerScope,
                               int timeScope) override
    {
        // Overwrites instead of appending, so the text describes the last load of this record.
        static_cast<FakeLeaderboard*>(record)->load = category + " " + std::to_string(start) + " " +
                                                      std::to_string(length) + " " + std::to_string(playerScope) +
                                                      " " + std::to_string(timeScope);
    }
    bool GetLeaderboardLoading(void*) override { return true; }
    void DisposeLeaderboard(void* record) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Looks the record up by address rather than casting and writing through it; a pointer
        // that matches no record changes nothing.
        for (const std::unique_ptr<FakeLeaderboard>& made : leaderboards)
            if (made.get() == record)
                ++made->disposals;
    }

    bool supported = true;
    bool banner = false;
    std::vector<std::string> requests;
    std::vector<std::unique_ptr<FakeLeaderboard>> leaderboards;

private:
    static std::string Joined(const std::vector<std::string>& texts)
    {
        std::string joined;
        // The separator goes in once something has been joined: p1 and p2 give "p1,p2", and an
        // empty list gives an empty text.
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : ",") + text;
        return joined;
    }

    std::mutex m_Mutex;
};

class GameCenterBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("GameCenterCases"), method, arguments);
    }
    static MonoObject* MakeLeaderboard()
    {
        MonoObject* board = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("GameCenterCases"), "MakeLeaderboard", {}, &board), "");
        return board;
    }
    static bool Loading(MonoObject* board)
    {
        MonoObject* boxed = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("GameCenterCases"), "Loading", {board}, &boxed), "");
        // The managed result arrives boxed, so it is unboxed as a MonoBoolean, and any nonzero
        // value counts as true.
        return *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
    }
    // Reads the first instance field as a raw pointer, so it relies on the managed class keeping
    // its native record there.
    static void* RecordOf(MonoObject* board) { return *static_cast<void**>(FirstInstanceFieldAddress(board)); }

    FakeGameCenter m_GameCenter;
    // Declared after the fake it points to, so it is destroyed before the fake.
    ScopedHooks<GameCenterHooks> m_Hooks {&m_GameCenter};
};

TEST_F(GameCenterBindingTest, RequestsReachTheGameCentreWithTheirArguments)
{
    EXPECT_EQ(Run("Requests"), "");
    // The order matters, since ElementsAre compares position by position. The score 1099511627776
    // is 2 to the power 40, so it would not survive being cut to 32 bits.
    EXPECT_THAT(m_GameCenter.requests,
                ElementsAre("authenticate", "friends", "users p1,p2", "score 1099511627776 laps",
                            "progress first 50.500000", "top score laps", "achievements", "descriptions", "reset",
                            "achievements screen", "leaderboard screen"));
    EXPECT_TRUE(m_GameCenter.banner);
    // Value types go to the managed call by address, so the flag needs a variable that lives
    // through the call.
    bool signedIn = true;
    EXPECT_EQ(Run("Player", {Text("Ann"), Text("G:1"), &signedIn}), "");
}

// The shell itself tells an unsupported device's authentication that it failed.
TEST_F(GameCenterBindingTest, WithoutGameCentreQueriesAreEmptyAndNoRequestIsSent)
{
    m_GameCenter.supported = false;
    EXPECT_EQ(Run("Requests"), "");
    EXPECT_THAT(m_GameCenter.requests, ElementsAre("authenticate"));
    bool signedIn = false;
    EXPECT_EQ(Run("Player", {Text(""), Text(""), &signedIn}), "");
    MonoObject* board = MakeLeaderboard();
    EXPECT_EQ(Run("Load", {board}), "");
    EXPECT_THAT(m_GameCenter.leaderboards, IsEmpty());
    EXPECT_FALSE(Loading(board));
}

TEST_F(GameCenterBindingTest, LeaderboardLoadsReplaceTheirRecordAndDisposeOnce)
{
    MonoObject* board = MakeLeaderboard();
    EXPECT_FALSE(Loading(board)) << "no record before a load";

    EXPECT_EQ(Run("Load", {board}), "");
    ASSERT_EQ(m_GameCenter.leaderboards.size(), 1u);
    const FakeLeaderboard& first = *m_GameCenter.leaderboards[0];
    EXPECT_EQ(first.owner, board);
    EXPECT_FALSE(first.limitedToPlayers);
    // Start 5, length 20, player scope 1 and time scope 0, in the order the fake writes them.
    EXPECT_EQ(first.load, "laps 5 20 1 0");
    EXPECT_EQ(RecordOf(board), &first);
    EXPECT_TRUE(Loading(board));

    EXPECT_EQ(Run("LoadWithUsers", {board}), "");
    ASSERT_EQ(m_GameCenter.leaderboards.size(), 2u);
    // The reference is still valid after the second load, because the fake keeps the record and
    // counts the release.
    EXPECT_EQ(first.disposals, 1) << "the first load's record is released";
    const FakeLeaderboard& second = *m_GameCenter.leaderboards[1];
    EXPECT_THAT(second.players, ElementsAre("p1", "p2"));
    EXPECT_EQ(second.load, "laps 1 10 0 1") << "the first ten scores of those players";

    EXPECT_EQ(Run("Dispose", {board}), "");
    // The second call must find no record: the count below stays at 1 and the field reads null.
    EXPECT_EQ(Run("Dispose", {board}), "");
    EXPECT_EQ(second.disposals, 1);
    EXPECT_EQ(RecordOf(board), nullptr);
    EXPECT_FALSE(Loading(board));
}
} // namespace
