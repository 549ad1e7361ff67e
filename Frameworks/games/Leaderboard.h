#pragma once

#include "Frameworks/games/GameKitError.h"
#include "Frameworks/games/Score.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace games {

enum LeaderboardTimeScope { LeaderboardTimeScopeToday = 0, LeaderboardTimeScopeWeek = 1, LeaderboardTimeScopeAllTime = 2 };
enum LeaderboardPlayerScope { LeaderboardPlayerScopeGlobal = 0, LeaderboardPlayerScopeFriendsOnly = 1 };

// Ranks from location (counting from 1), length of them.
struct LeaderboardRange {
    int location = 1;
    int length = 25;
};

// One category's scores, best first, ranked from 1. Made with make_shared:
// a load keeps it alive until its handler has run. Any thread.
class Leaderboard : public std::enable_shared_from_this<Leaderboard> {
public:
    Leaderboard() = default;
    // Only these players' scores.
    explicit Leaderboard(std::vector<std::string> playerIDs) : playerIDs_(std::move(playerIDs)) {}

    void setCategory(std::string category);
    std::string category() const;
    void setTimeScope(int scope);
    int timeScope() const;
    void setPlayerScope(int scope);
    int playerScope() const;
    void setRange(LeaderboardRange range);
    LeaderboardRange range() const;

    bool isLoading() const;
    // Known after a load.
    std::string title() const;
    int maxRange() const;
    std::optional<Score> localPlayerScore() const;

    void loadScoresWithCompletionHandler(std::function<void(std::vector<Score>, std::optional<GameKitError>)> handler);

private:
    // The ranked scores the scopes let in.
    std::vector<Score> rankedScores() const;

    mutable std::mutex mutex_;
    const std::vector<std::string> playerIDs_;
    std::string category_;
    int timeScope_ = LeaderboardTimeScopeAllTime;
    int playerScope_ = LeaderboardPlayerScopeGlobal;
    LeaderboardRange range_;
    bool loading_ = false;
    std::string title_;
    int maxRange_ = 0;
    std::optional<Score> localPlayerScore_;
};

}  // namespace games
