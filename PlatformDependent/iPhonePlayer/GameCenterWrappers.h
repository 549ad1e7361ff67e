#pragma once

#include <memory>

#include "Frameworks/games/GameCenterScreens.h"

// A platform screen shown over the engine: the wrapper presents it modally,
// animated, on the main view controller, and lives until the screen says it
// finished; then it dismisses it and lets go of it and of itself.
class AchievementWrapper final : public games::AchievementViewControllerDelegate
{
public:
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
