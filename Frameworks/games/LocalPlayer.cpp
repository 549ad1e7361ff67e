/*
 * Answers questions about the signed-in player by combining two things: the authenticated_ flag
 * kept here and the player record in GameCenterStore. The record is fetched anew on each query, so
 * the answers follow a reload of the store. The loading methods queue their work on the store,
 * where a failure configured for the operation takes precedence over the other checks.
 */
#include "Frameworks/games/LocalPlayer.h"

#include "Frameworks/games/GameCenterStore.h"

namespace games {

namespace {

constexpr int kNoPhotoCode = 3;
constexpr int kNotAuthenticatedCode = 6;
constexpr int kUnknownCode = 1;

// Empty when the flag is off, and also when it is on but a reloaded store no longer has a local
// player; callers have to handle both.
std::optional<PlayerRecord> signedInPlayer()
{
    return LocalPlayer::localPlayer().isAuthenticated() ? GameCenterStore::shared().localPlayer() : std::nullopt;
}

}  // namespace

GameKitError notAuthenticatedError()
{
    return {"The requested operation could not be completed because local player has not been authenticated.",
            kGameKitErrorDomain, kNotAuthenticatedCode};
}

// Calls the handler exactly once, on the calling thread, before returning. The photo loaders call
// it from a store worker.
void loadPhotoFile(const std::string& path,
                   const std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)>& handler)
{
    if (path.empty()) {
        handler(nullptr, GameKitError{"The player has no photo.", kGameKitErrorDomain, kNoPhotoCode});
        return;
    }
    // A null result covers both an unreadable file and one that is no PNG, so both end in the same
    // error.
    std::shared_ptr<GameImage> photo = GameImage::fromFile(path);
    if (!photo) {
        handler(nullptr, GameKitError{"The player's photo could not be read.", kGameKitErrorDomain, kUnknownCode});
        return;
    }
    handler(std::move(photo), std::nullopt);
}

LocalPlayer& LocalPlayer::localPlayer()
{
    static LocalPlayer player;
    return player;
}

std::string LocalPlayer::alias() const
{
    const std::optional<PlayerRecord> player = signedInPlayer();
    return player ? player->alias : std::string();
}

// Gives an empty string when nobody is signed in.
std::string LocalPlayer::playerID() const
{
    const std::optional<PlayerRecord> player = signedInPlayer();
    return player ? player->playerID : std::string();
}

bool LocalPlayer::isUnderage() const
{
    const std::optional<PlayerRecord> player = signedInPlayer();
    return player && player->underage;
}

void LocalPlayer::authenticateWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler)
{
    GameCenterStore& store = GameCenterStore::shared();
    // Capturing this relies on the object outliving the queued work, as the static one from
    // localPlayer() does.
    store.complete([this, &store, handler = std::move(handler)] {
        std::optional<GameKitError> error = store.failureFor("authenticate");
        if (!error && !store.localPlayer())
            error = GameKitError{"Nobody is signed in to Game Center.", kGameKitErrorDomain, kNotAuthenticatedCode};
        // A failed attempt leaves the flag alone, so an earlier sign-in stays in force. The flag
        // is set before the handler runs, which can thus use the player at once.
        if (!error)
            authenticated_ = true;
        handler(std::move(error));
    });
}

void LocalPlayer::loadPhotoForSize(
    std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)> handler)
{
    GameCenterStore& store = GameCenterStore::shared();
    store.complete([&store, handler = std::move(handler)] {
        if (std::optional<GameKitError> error = store.failureFor("loadPhoto")) {
            handler(nullptr, std::move(error));
            return;
        }
        // Looked up on the worker, so what counts is the sign-in state when the work runs, not
        // when it was requested.
        const std::optional<PlayerRecord> player = signedInPlayer();
        if (!player) {
            handler(nullptr, notAuthenticatedError());
            return;
        }
        loadPhotoFile(player->photoPath, handler);
    });
}

void LocalPlayer::loadFriendsWithCompletionHandler(
    std::function<void(std::vector<std::string>, std::optional<GameKitError>)> handler)
{
    GameCenterStore& store = GameCenterStore::shared();
    store.complete([&store, handler = std::move(handler)] {
        std::optional<GameKitError> error = store.failureFor("loadFriends");
        const std::optional<PlayerRecord> player = signedInPlayer();
        if (!error && !player)
            error = notAuthenticatedError();
        // player is dereferenced only without an error, which the check above guarantees to mean
        // it exists. An optional that has been moved from still holds a value, so testing error
        // works whichever argument is evaluated first.
        handler(error ? std::vector<std::string>() : player->friends, std::move(error));
    });
}

}  // namespace games
