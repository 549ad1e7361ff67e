#pragma once
// What the game centre stand-in knows, read from a JSON store (setStorePath;
// default <config>/games.json; `quorva --games FILE`):
//
//   {"localPlayer": {"playerID": "G:1", "alias": "Ann", "underage": false,
//                    "photo": "ann.png", "friends": ["G:2"]},
//    "players": [{"playerID": "G:2", "alias": "Bob", "photo": "bob.png"}],
//    "scores": [{"category": "c", "value": 10, "formattedValue": "10 points",
//                "playerID": "G:2", "date": 1300000000}],
//    "leaderboards": [{"category": "c", "title": "Best", "maxRange": 100}],
//    "achievements": [{"identifier": "a", "percentComplete": 50, "hidden": false,
//                      "lastReportedDate": 1300000000}],
//    "achievementDescriptions": [{"identifier": "a", "title": "A", "achievedDescription": "...",
//                                 "unachievedDescription": "...", "hidden": false,
//                                 "maximumPoints": 10, "image": "a.png"}],
//    "failures": {"reportScore": {"description": "...", "domain": "GKErrorDomain", "code": 3}}}
//
// Photos are PNG files, relative to the store's folder. Without a store (or
// without "localPlayer") nobody is signed in, so authentication fails. A
// failure names the operation it ends ("authenticate", "loadPhoto",
// "reportScore", "loadScores", "loadAchievements", "reportAchievement",
// "resetAchievements", "loadAchievementDescriptions", "loadAchievementImage",
// "loadFriends", "loadPlayers"). Completion handlers run on the stand-in's
// worker threads, one at a time unless a test asks for several at once.

#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/games/Achievement.h"
#include "Frameworks/games/GameKitError.h"
#include "Frameworks/games/Score.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace games {

struct PlayerRecord {
    std::string playerID;
    std::string alias;
    // Absolute; empty for none.
    std::string photoPath;
    bool underage = false;
    std::vector<std::string> friends;
};

struct LeaderboardRecord {
    std::string title;
    int maxRange = 0;
};

class GameCenterStore {
public:
    static void setStorePath(std::string path);
    static std::string storePath();
    // Read from the store path on first use and by reload().
    static GameCenterStore& shared();
    // Reads the store again; a missing or unreadable file, or one that is no
    // JSON object, leaves nobody signed in and nothing known.
    void reload();

    // Runs handler on a worker thread.
    void complete(std::function<void()> handler);
    // Between tests: waits for the handlers under way, then runs later ones
    // several at once, or one at a time again.
    void setConcurrentCompletions(bool concurrent);
    // Until every handler handed to complete() so far has returned.
    void waitUntilCompleted();

    std::optional<GameKitError> failureFor(std::string_view operation) const;
    // Nothing when nobody can sign in.
    std::optional<PlayerRecord> localPlayer() const;
    std::optional<PlayerRecord> player(std::string_view playerID) const;
    // Best first.
    std::vector<Score> scoresIn(std::string_view category) const;
    void addScore(const Score& score);
    LeaderboardRecord leaderboard(std::string_view category) const;
    // The local player's progress.
    std::vector<Achievement> achievements() const;
    // Replaces the progress of the same identifier, or adds it.
    void keepAchievement(const Achievement& achievement);
    void forgetAchievements();
    std::vector<AchievementDescription> achievementDescriptions() const;

private:
    GameCenterStore();
    void finishedOne();

    mutable std::mutex mutex_;
    std::optional<PlayerRecord> localPlayer_;
    std::vector<PlayerRecord> players_;
    std::vector<Score> scores_;
    std::vector<std::pair<std::string, LeaderboardRecord>> leaderboards_;
    std::vector<std::pair<std::string, GameKitError>> failures_;
    std::vector<Achievement> achievements_;
    std::vector<AchievementDescription> descriptions_;

    std::mutex completionMutex_;
    std::condition_variable completionsDone_;
    int pendingCompletions_ = 0;
    std::unique_ptr<foundation::DispatchQueue> queue_;
};

}  // namespace games
