#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Frameworks/games/GameCenterScreens.h"
#include "Frameworks/games/Player.h"

// A platform screen shown over the engine: the wrapper presents it modally,
// animated, on the main view controller, and lives until the screen says it
// finished; then it dismisses it and lets go of it and of itself.
class AchievementWrapper final : public games::AchievementViewControllerDelegate
{
public:
    // The achievement requests (the cache and the description pictures are the glue's).
    static void loadAchievements();
    static void loadAchievementDescriptions();
    static void reportProgressWithIdentifier(double progress, const std::string& identifier);

    static void Show();
    void achievementViewControllerDidFinish(games::AchievementViewController& controller) override;

    std::shared_ptr<games::AchievementViewController> m_AchievementsView;
};

class LeaderboardWrapper final : public games::LeaderboardViewControllerDelegate
{
public:
    static void Show();
    void leaderboardViewControllerDidFinish(games::LeaderboardViewController& controller) override;

    std::shared_ptr<games::LeaderboardViewController> m_LeaderboardController;
};

// The users and friends requests: each user to the scripts, then their
// photos, then the trigger.
class PlayerWrapper final
{
public:
    static void loadUsersWithCondition(std::vector<std::string> playerIDs, bool friends);
    static void loadFriends();
    static void processUsersWithCondition(const std::vector<games::Player>& players, bool friends);
    static void triggerCallback(bool friends);
};
