/*
 * Loads, reports and resets achievements through the shared GameCenterStore. Each call hands the
 * store's complete() a block that first looks for a reason to refuse and then answers the handler
 * with either the result or the error. The blocks own copies of what they need, so they don't
 * depend on the object they were called on.
 */
#include "Frameworks/games/Achievement.h"

#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"

#include <chrono>

namespace games {

namespace {

// The store's failure for the operation, else none unless nobody is signed in.
std::optional<GameKitError> refusal(std::string_view operation)
{
    // The store's failure takes precedence, so a signed-out player sees the sign-in error only
    // when the store has none for this operation.
    if (std::optional<GameKitError> error = GameCenterStore::shared().failureFor(operation))
        return error;
    if (!LocalPlayer::localPlayer().isAuthenticated())
        return notAuthenticatedError();
    return std::nullopt;
}

}  // namespace

void Achievement::loadAchievementsWithCompletionHandler(
    std::function<void(std::vector<Achievement>, std::optional<GameKitError>)> handler)
{
    GameCenterStore::shared().complete([handler = std::move(handler)] {
        // Checked inside the block, so the sign-in state at the time of the answer counts, not
        // that at the time of the call.
        std::optional<GameKitError> error = refusal("loadAchievements");
        // A moved-from optional still counts as holding a value, so the list stays empty on error
        // whichever argument is evaluated first.
        handler(error ? std::vector<Achievement>() : GameCenterStore::shared().achievements(), std::move(error));
    });
}

void Achievement::reportAchievementWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler) const
{
    // Works on a copy, mutable so that it can be dated; the caller's own lastReportedDate stays as
    // it was.
    GameCenterStore::shared().complete([achievement = *this, handler = std::move(handler)]() mutable {
        std::optional<GameKitError> error = refusal("reportAchievement");
        if (!error) {
            achievement.lastReportedDate =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            GameCenterStore::shared().keepAchievement(achievement);
        }
        handler(std::move(error));
    });
}

void Achievement::resetAchievementsWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler)
{
    GameCenterStore::shared().complete([handler = std::move(handler)] {
        std::optional<GameKitError> error = refusal("resetAchievements");
        // A refused reset leaves the stored progress untouched.
        if (!error)
            GameCenterStore::shared().forgetAchievements();
        handler(std::move(error));
    });
}

void AchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
    std::function<void(std::vector<AchievementDescription>, std::optional<GameKitError>)> handler)
{
    GameCenterStore::shared().complete([handler = std::move(handler)] {
        std::optional<GameKitError> error = refusal("loadAchievementDescriptions");
        handler(error ? std::vector<AchievementDescription>() : GameCenterStore::shared().achievementDescriptions(),
                std::move(error));
    });
}

void AchievementDescription::loadImageWithCompletionHandler(
    std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)> handler) const
{
    GameCenterStore::shared().complete([path = imagePath, handler = std::move(handler)] {
        // Only the store's failure is checked here, so an image can load with nobody signed in,
        // unlike the descriptions themselves.
        if (std::optional<GameKitError> error = GameCenterStore::shared().failureFor("loadAchievementImage")) {
            handler(nullptr, std::move(error));
            return;
        }
        loadPhotoFile(path, handler);
    });
}

}  // namespace games
