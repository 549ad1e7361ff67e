#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/games/GameCenterScreens.h"
#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/Leaderboard.h"
#include "Frameworks/games/LocalPlayer.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/Render.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace games {
namespace {

// A store written by the test, read afresh, with nobody signed in yet.
class GameCenterStandIn : public ::testing::Test {
protected:
    // The store and the local player are shared by the whole process, so their state has to be
    // undone here. Waiting comes first, because handlers still pending could otherwise run while
    // the store is being changed. The path then moves to a file that is not written, and the
    // reload drops the old contents before the folder member is destroyed.
    void TearDown() override
    {
        GameCenterStore::shared().waitUntilCompleted();
        GameCenterStore::setStorePath(folder.file("none.json"));
        GameCenterStore::shared().reload();
        LocalPlayer::localPlayer().signOut();
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before
    // reload() reads it. Signing out last lets a test call this several times, as the loops below
    // do, without carrying over the player of the previous store.
    void useStore(const std::string& json)
    {
        std::ofstream(folder.file("games.json")) << json;
        GameCenterStore::setStorePath(folder.file("games.json"));
        GameCenterStore::shared().reload();
        LocalPlayer::localPlayer().signOut();
    }
    // Blocks until the handler has run and returns its error, or nullopt on success. The handler
    // has to be called exactly once: without a call this waits forever, and a second set_value
    // would throw. The promise may be captured by reference because the function does not return
    // before the value is there.
    static std::optional<GameKitError> authenticate()
    {
        std::promise<std::optional<GameKitError>> done;
        LocalPlayer::localPlayer().authenticateWithCompletionHandler(
            [&done](std::optional<GameKitError> error) { done.set_value(std::move(error)); });
        return done.get_future().get();
    }

    quorva::test::TemporaryDirectory folder;
};

// Ann (G:1) has one friend, Bob (G:2), and no score of her own, while Cy (G:3) is not her friend.
// The order in the file is not the ranking: 5 stands before 9. The 99 in another category would
// take first place if categories were mixed, so changing these numbers affects the ranking and
// screen tests.
constexpr const char* kStore = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "underage": true, "photo": "ann.png", "friends": ["G:2"]},
  "players": [{"playerID": "G:2", "alias": "Bob"}, {"playerID": "G:3", "alias": "Cy"}],
  "scores": [{"category": "c", "value": 5, "playerID": "G:3", "formattedValue": "5 pts", "date": 4000000000},
             {"category": "c", "value": 9, "playerID": "G:2", "formattedValue": "9 pts", "date": 4000000000},
             {"category": "other", "value": 99, "playerID": "G:2"}],
  "leaderboards": [{"category": "c", "title": "Best of c", "maxRange": 100}]
})";

// The path is set by hand, since useStore() would create the file. Error code 6 is also what
// reporting a score gives when nobody is signed in.
TEST_F(GameCenterStandIn, WithoutAStoreNobodySignsIn)
{
    GameCenterStore::setStorePath(folder.file("missing.json"));
    GameCenterStore::shared().reload();
    const std::optional<GameKitError> error = authenticate();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kGameKitErrorDomain);
    EXPECT_EQ(error->code, 6);
    EXPECT_FALSE(LocalPlayer::localPlayer().isAuthenticated());
    EXPECT_EQ(LocalPlayer::localPlayer().alias(), "");
    // The class lookup has to succeed even without a store, so finding the class says nothing
    // about whether sign-in will work.
    EXPECT_TRUE(foundation::classNamed("GKLocalPlayer"));
}

TEST_F(GameCenterStandIn, TheStoresPlayerSignsInWithTheirFactsAndPhoto)
{
    useStore(kStore);
    // The store names the photo as plain "ann.png", which is found in the folder that holds the
    // JSON file. Three by two pixels need six values, and the unequal sides would reveal swapped
    // width and height.
    ASSERT_TRUE(ui::Bitmap({3, 2, std::vector<std::uint32_t>(6, 0xFF0000FF)}).writePng(folder.file("ann.png")));
    EXPECT_EQ(LocalPlayer::localPlayer().alias(), "") << "nothing is told before signing in";
    EXPECT_FALSE(authenticate());
    EXPECT_EQ(LocalPlayer::localPlayer().alias(), "Ann");
    EXPECT_EQ(LocalPlayer::localPlayer().playerID(), "G:1");
    EXPECT_TRUE(LocalPlayer::localPlayer().isUnderage());

    // Photo and error travel as one pair, so a single wait covers both and they belong to the same
    // call.
    std::promise<std::pair<std::shared_ptr<GameImage>, std::optional<GameKitError>>> loaded;
    LocalPlayer::localPlayer().loadPhotoForSize(
        [&](std::shared_ptr<GameImage> photo, std::optional<GameKitError> error) { loaded.set_value({photo, error}); });
    const auto [photo, error] = loaded.get_future().get();
    ASSERT_TRUE(photo);
    EXPECT_FALSE(error);
    EXPECT_EQ(photo->width(), 3);
    EXPECT_EQ(photo->height(), 2);
    EXPECT_FALSE(photo->pngRepresentation().empty());
}

// Signing in must succeed in both cases; only the photo request fails. A player without a photo
// entry gives code 3, and a photo file that cannot be decoded gives code 1.
TEST_F(GameCenterStandIn, PhotosThatAreMissingOrBrokenGiveErrors)
{
    struct Case {
        const char* name;
        const char* photoFile;  // written as broken bytes when set
        int code;
    };
    for (const Case& c : {Case{"no photo", nullptr, 3}, Case{"broken photo", "ann.png", 1}}) {
        // The bytes are written before the store is loaded, and kStore is then chosen because it
        // names this very file. The other case uses a player with no photo field at all.
        if (c.photoFile)
            std::ofstream(folder.file(c.photoFile)) << "not a png";
        useStore(c.photoFile ? kStore : R"({"localPlayer": {"playerID": "G:1"}})");
        ASSERT_FALSE(authenticate()) << c.name;
        std::promise<std::optional<GameKitError>> loaded;
        LocalPlayer::localPlayer().loadPhotoForSize(
            [&](std::shared_ptr<GameImage> photo, std::optional<GameKitError> error) {
                EXPECT_FALSE(photo);
                loaded.set_value(error);
            });
        const std::optional<GameKitError> error = loaded.get_future().get();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code, c.code) << c.name;
    }
}

TEST_F(GameCenterStandIn, TheStoreScriptsAFailurePerOperation)
{
    // The player is present, so sign-in would succeed without the entry under "failures".
    // Description, domain and code must reach the handler exactly as the store gives them.
    useStore(R"({"localPlayer": {"playerID": "G:1"},
                 "failures": {"authenticate": {"description": "offline", "domain": "NSURLErrorDomain", "code": -1009}}})");
    const std::optional<GameKitError> error = authenticate();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, "offline");
    EXPECT_EQ(error->domain, "NSURLErrorDomain");
    EXPECT_EQ(error->code, -1009);
}

// Text that does not parse, a top-level array and members of the wrong type all have to end in an
// ordinary error from authenticate(), without an exception or a crash.
TEST_F(GameCenterStandIn, HostileStoresLeaveNobodySignedIn)
{
    for (const char* json : {"not json", "[1, 2]", R"({"localPlayer": 5, "scores": {"a": 1}, "failures": []})"}) {
        useStore(json);
        EXPECT_TRUE(authenticate()) << json;
    }
    // Here localPlayer is an object, though an empty one, and that is enough to sign in. The null
    // and mistyped entries in the lists must not spoil the rest of the store.
    useStore(R"({"localPlayer": {}, "players": [null, 1], "scores": [null, {"value": "x"}]})");
    EXPECT_FALSE(authenticate()) << "a player without fields is still a player";
}

TEST_F(GameCenterStandIn, LeaderboardsRankTheScopedScoresAndReportedOnesJoin)
{
    useStore(kStore);
    ASSERT_FALSE(authenticate());
    // Waiting for the report before loading any board matters, as the expected lists below already
    // contain the 7. Category c then ranks G:2 with 9, G:1 with 7 and G:3 with 5.
    std::promise<std::optional<GameKitError>> reported;
    Score seven;
    seven.category = "c";
    seven.value = 7;
    seven.reportScoreWithCompletionHandler([&](std::optional<GameKitError> e) { reported.set_value(e); });
    ASSERT_FALSE(reported.get_future().get());

    struct Case {
        const char* name;
        int playerScope;
        LeaderboardRange range;
        std::vector<std::string> players;
        std::vector<std::string> expected;  // player IDs in order
    };
    // The range is a first rank and a length, with ranks counted from 1: {2, 5} skips G:2 and
    // returns the two that remain, though five were asked for. The friends scope keeps Ann and Bob
    // and drops Cy. Naming players limits the list to them, even when the local player is not
    // among them.
    const Case cases[] = {
        {"everybody", LeaderboardPlayerScopeGlobal, {1, 25}, {}, {"G:2", "G:1", "G:3"}},
        {"the best only", LeaderboardPlayerScopeGlobal, {1, 1}, {}, {"G:2"}},
        {"from rank 2", LeaderboardPlayerScopeGlobal, {2, 5}, {}, {"G:1", "G:3"}},
        {"friends and self", LeaderboardPlayerScopeFriendsOnly, {1, 25}, {}, {"G:2", "G:1"}},
        {"named players", LeaderboardPlayerScopeGlobal, {1, 25}, {"G:3"}, {"G:3"}},
    };
    for (const Case& c : cases) {
        auto board = std::make_shared<Leaderboard>(c.players);
        board->setCategory("c");
        board->setPlayerScope(c.playerScope);
        board->setRange(c.range);
        std::promise<std::vector<Score>> loaded;
        board->loadScoresWithCompletionHandler([&](std::vector<Score> scores, std::optional<GameKitError> error) {
            EXPECT_FALSE(error);
            loaded.set_value(std::move(scores));
        });
        const std::vector<Score> scores = loaded.get_future().get();
        std::vector<std::string> ids;
        for (const Score& score : scores)
            ids.push_back(score.playerID);
        EXPECT_EQ(ids, c.expected) << c.name;
        // The future becomes ready inside the handler, so if the handler runs on another thread,
        // the flag, title and maximum range have to be settled before it is called.
        EXPECT_FALSE(board->isLoading());
        EXPECT_EQ(board->title(), "Best of c");
        EXPECT_EQ(board->maxRange(), 100);
        // The local player's score is expected even when the range leaves it out: "the best only"
        // lists just G:2, yet the 7 must be available. The case with one named player is exempt,
        // because Ann is not in it.
        ASSERT_TRUE(board->localPlayerScore() || c.players.size() == 1) << c.name;
    }
    // This board keeps its default scope and range. The score reported above had no formatted
    // text, so the plain number "7" is expected, while the 9 keeps the "9 pts" from the store.
    auto board = std::make_shared<Leaderboard>();
    board->setCategory("c");
    std::promise<void> loaded;
    board->loadScoresWithCompletionHandler([&](std::vector<Score> scores, std::optional<GameKitError>) {
        EXPECT_EQ(scores.front().rank, 1);
        EXPECT_EQ(scores.front().formattedValue, "9 pts");
        loaded.set_value();
    });
    loaded.get_future().get();
    ASSERT_TRUE(board->localPlayerScore());
    EXPECT_EQ(board->localPlayerScore()->value, 7);
    EXPECT_EQ(board->localPlayerScore()->rank, 2);
    EXPECT_EQ(board->localPlayerScore()->formattedValue, "7");
}

// useStore() leaves the player signed out and authenticate() is deliberately not called. The
// handler must still run, with an error, or the wait below would never end.
TEST_F(GameCenterStandIn, ScoresNeedASignedInPlayer)
{
    useStore(kStore);
    std::promise<std::optional<GameKitError>> reported;
    Score seven;
    seven.category = "c";
    seven.value = 7;
    seven.reportScoreWithCompletionHandler([&](std::optional<GameKitError> e) { reported.set_value(e); });
    const std::optional<GameKitError> error = reported.get_future().get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 6);
}

}  // namespace
}  // namespace games

namespace games {
namespace {

// Records which screen said it finished.
class FinishRecorder final : public LeaderboardViewControllerDelegate {
public:
    // Counts calls and ignores which screen made them, so a repeated notification would show up as
    // 2.
    void leaderboardViewControllerDidFinish(LeaderboardViewController&) override { ++finished; }
    int finished = 0;
};

// Nobody signs in here, and the screen still lists the scores. Each row joins the rank, the alias
// looked up by player ID and the formatted value: G:2 with 9 becomes "1. Bob 9 pts".
TEST_F(GameCenterStandIn, TheLeaderboardScreenListsTheCategoryAndTellsItsDelegateWhenDone)
{
    useStore(kStore);
    LeaderboardViewController screen;
    screen.setCategory("c");
    FinishRecorder recorder;
    screen.setLeaderboardDelegate(&recorder);
    std::vector<std::string> texts;
    ui::Button* done = nullptr;
    // Only direct subviews are looked at, and the labels are compared in subview order, so adding
    // or reordering a label on the screen changes the expected list.
    for (const std::shared_ptr<ui::View>& view : screen.view()->subviews()) {
        if (auto* label = dynamic_cast<ui::Label*>(view.get()))
            texts.push_back(label->text());
        if (auto* button = dynamic_cast<ui::Button*>(view.get()))
            done = button;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Best of c", "1. Bob 9 pts", "2. Cy 5 pts"}));
    ASSERT_TRUE(ui::render(*screen.view(), folder.file("leaderboard.png")));
    ASSERT_NE(done, nullptr);
    // The action is sent straight to the button, with no touch or layout involved.
    done->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder.finished, 1);
}

}  // namespace
}  // namespace games
