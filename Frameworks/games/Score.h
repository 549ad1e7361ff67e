#pragma once

#include "Frameworks/games/GameKitError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace games {

struct Score {
    std::string category;
    std::int64_t value = 0;
    // Seconds since 1970.
    double date = 0;
    std::string formattedValue;
    std::string playerID;
    // From 1 in a loaded leaderboard; 0 otherwise.
    int rank = 0;

    // Records the score for the local player, dated now; fails when nobody
    // is signed in or the store says so.
    void reportScoreWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler) const;
};

}  // namespace games
