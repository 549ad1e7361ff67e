/*
 * Looks up players by identifier and loads their photos, both on the store's queue. The Player
 * values handed out are copies of store records, so a later reload does not change them.
 */
#include "Frameworks/games/Player.h"

#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"

namespace games {

void Player::loadPlayersForIdentifiers(std::vector<std::string> identifiers,
                                       std::function<void(std::vector<Player>, std::optional<GameKitError>)> handler)
{
    GameCenterStore& store = GameCenterStore::shared();
    store.complete([&store, identifiers = std::move(identifiers), handler = std::move(handler)] {
        std::optional<GameKitError> error = store.failureFor("loadPlayers");
        if (!error && !LocalPlayer::localPlayer().isAuthenticated())
            error = notAuthenticatedError();
        std::vector<Player> players;
        if (!error) {
            // The result may be shorter than the request, so it can't be matched by index. An
            // identifier given twice yields two players, and the local player's own is found too.
            for (const std::string& identifier : identifiers)
                if (const std::optional<PlayerRecord> record = store.player(identifier))
                    players.push_back({record->playerID, record->alias, record->photoPath});
        }
        handler(std::move(players), std::move(error));
    });
}

void Player::loadPhotoForSize(std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)> handler) const
{
    GameCenterStore& store = GameCenterStore::shared();
    // The path is copied into the lambda, so this Player may be destroyed before the photo is
    // loaded.
    store.complete([&store, path = photoPath, handler = std::move(handler)] {
        if (std::optional<GameKitError> error = store.failureFor("loadPhoto")) {
            handler(nullptr, std::move(error));
            return;
        }
        loadPhotoFile(path, handler);
    });
}

}  // namespace games
