#pragma once
// The game centre's own screens: a title, the local player's achievements or
// a leaderboard's scores as lines, and a "Done" button that tells the delegate
// the screen has finished (it does not dismiss itself).

#include "Frameworks/ui/ViewController.h"

#include <string>

namespace games {

class AchievementViewController;
class LeaderboardViewController;

class AchievementViewControllerDelegate {
public:
    virtual ~AchievementViewControllerDelegate() = default;
    virtual void achievementViewControllerDidFinish(AchievementViewController& controller) = 0;
};

class LeaderboardViewControllerDelegate {
public:
    virtual ~LeaderboardViewControllerDelegate() = default;
    virtual void leaderboardViewControllerDidFinish(LeaderboardViewController& controller) = 0;
};

class AchievementViewController final : public ui::ViewController {
public:
    std::string className() const override { return "GKAchievementViewController"; }
    // Not retained: the delegate clears it before it goes.
    void setAchievementDelegate(AchievementViewControllerDelegate* delegate) { delegate_ = delegate; }
    void loadView() override;

private:
    AchievementViewControllerDelegate* delegate_ = nullptr;
};

class LeaderboardViewController final : public ui::ViewController {
public:
    std::string className() const override { return "GKLeaderboardViewController"; }
    void setLeaderboardDelegate(LeaderboardViewControllerDelegate* delegate) { delegate_ = delegate; }
    // The category whose scores it shows.
    void setCategory(std::string category) { category_ = std::move(category); }
    void loadView() override;

private:
    LeaderboardViewControllerDelegate* delegate_ = nullptr;
    std::string category_;
};

}  // namespace games
