/*
 * Reports a score by adding a completed copy to the store, where later leaderboard loads find it.
 */
#include "Frameworks/games/Score.h"

#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"

#include <chrono>

namespace games {

void Score::reportScoreWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler) const
{
    GameCenterStore& store = GameCenterStore::shared();
    // Works on a copy, so the caller's Score may go away and does not receive the fields filled in
    // below; mutable allows changing that copy.
    store.complete([&store, score = *this, handler = std::move(handler)]() mutable {
        if (std::optional<GameKitError> error = store.failureFor("reportScore")) {
            handler(std::move(error));
            return;
        }
        if (!LocalPlayer::localPlayer().isAuthenticated()) {
            handler(notAuthenticatedError());
            return;
        }
        // Player and date are set here whatever the caller had put in them.
        score.playerID = LocalPlayer::localPlayer().playerID();
        score.date = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        // Only a missing text is made from the value; one the caller supplied is kept.
        if (score.formattedValue.empty())
            score.formattedValue = std::to_string(score.value);
        store.addScore(score);
        handler(std::nullopt);
    });
}

}  // namespace games
