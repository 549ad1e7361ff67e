#pragma once

#include "Frameworks/games/GameImage.h"
#include "Frameworks/games/GameKitError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace games {

// The local player's progress towards one achievement.
struct Achievement {
    std::string identifier;
    double percentComplete = 0;
    bool hidden = false;
    // Seconds since 1970.
    double lastReportedDate = 0;
    bool showsCompletionBanner = false;

    bool isCompleted() const { return percentComplete >= 100; }

    static void loadAchievementsWithCompletionHandler(
        std::function<void(std::vector<Achievement>, std::optional<GameKitError>)> handler);
    // Keeps the progress for the local player, dated now.
    void reportAchievementWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler) const;
    // Forgets all of the local player's progress.
    static void resetAchievementsWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler);
};

// What an achievement is, as the game defines it.
struct AchievementDescription {
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
    // Absolute; empty for none.
    std::string imagePath;

    static void loadAchievementDescriptionsWithCompletionHandler(
        std::function<void(std::vector<AchievementDescription>, std::optional<GameKitError>)> handler);
    void loadImageWithCompletionHandler(
        std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)> handler) const;
};

}  // namespace games
