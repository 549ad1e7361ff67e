/*
 * Builds the achievement and leaderboard screens from what the store holds when the view loads.
 * Each loadView turns records into text lines and gives them to screenView, which lays them out
 * under a title and a button. Pressing the button only calls the delegate. Later changes to the
 * store or the category do not alter a view already built.
 */
#include "Frameworks/games/GameCenterScreens.h"

#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/Label.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace games {

namespace {

constexpr float kWidth = 320;
constexpr float kHeight = 480;
constexpr float kLineHeight = 24;
// The heading ends at 8 + 32 = 40, so rows start 8 below it. Row n starts at 48 + 24n, and row 17
// ends exactly at the screen height of 480.
constexpr float kTop = 48;

// A plain screen: the title, one label per line, and "Done" calling done.
std::shared_ptr<ui::View> screenView(const std::string& title, const std::vector<std::string>& lines,
                                     std::function<void()> done)
{
    auto view = std::make_shared<ui::View>(ui::Rect(0, 0, kWidth, kHeight));
    view->setBackgroundColor(ui::Color::rgba(1, 1, 1));
    auto heading = std::make_shared<ui::Label>(ui::Rect(12, 8, kWidth - 100, 32));
    heading->setText(title);
    view->addSubview(heading);
    auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    // Spans 240 to 308, which leaves a margin of 12 on the right and a gap of 8 after the heading,
    // whose right edge is at 232.
    button->setFrame({kWidth - 80, 8, 68, 32});
    button->setTitle("Done");
    button->addTarget([done = std::move(done)](ui::Control&) { done(); }, ui::ControlEventTouchUpInside);
    view->addSubview(button);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        auto line = std::make_shared<ui::Label>(
            ui::Rect(12, kTop + kLineHeight * static_cast<float>(index), kWidth - 24, kLineHeight));
        line->setText(lines[index]);
        view->addSubview(line);
    }
    return view;
}

}  // namespace

void AchievementViewController::loadView()
{
    std::vector<std::string> lines;
    // Signed out, the screen still appears, with its title and button but no lines.
    if (LocalPlayer::localPlayer().isAuthenticated()) {
        for (const Achievement& achievement : GameCenterStore::shared().achievements()) {
            char percent[32];
            // Rounded to a whole number, so 99.6 shows as 100% although isCompleted() is still
            // false.
            std::snprintf(percent, sizeof percent, "%.0f%%", achievement.percentComplete);
            lines.push_back(achievement.identifier + ": " + percent);
        }
    }
    // The delegate is looked up at the press, so one set or cleared after loading is respected.
    // The block holds a plain pointer to this controller, which must still exist when the button
    // is pressed.
    setView(screenView("Achievements", lines, [this] {
        if (delegate_)
            delegate_->achievementViewControllerDidFinish(*this);
    }));
}

void LeaderboardViewController::loadView()
{
    std::vector<std::string> lines;
    const GameCenterStore& store = GameCenterStore::shared();
    int rank = 0;
    // The rank is just the position in the store's list, so equal scores get different numbers.
    for (const Score& score : store.scoresIn(category_)) {
        const std::optional<PlayerRecord> player = store.player(score.playerID);
        const std::string value = score.formattedValue.empty() ? std::to_string(score.value) : score.formattedValue;
        // A player the store doesn't know appears under the raw player ID. A first score of 1200
        // without formatted text gives "1. ", the name, then " 1200".
        lines.push_back(std::to_string(++rank) + ". " + (player ? player->alias : score.playerID) + " " + value);
    }
    const std::string title = store.leaderboard(category_).title;
    setView(screenView(title.empty() ? "Leaderboard" : title, lines, [this] {
        if (delegate_)
            delegate_->leaderboardViewControllerDidFinish(*this);
    }));
}

}  // namespace games
