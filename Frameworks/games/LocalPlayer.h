#pragma once

#include "Frameworks/games/GameImage.h"
#include "Frameworks/games/GameKitError.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace games {

// The player signed in on the device, as the store describes them.
class LocalPlayer {
public:
    static LocalPlayer& localPlayer();

    bool isAuthenticated() const { return authenticated_; }
    // Empty, and false, until authenticated.
    std::string alias() const;
    std::string playerID() const;
    bool isUnderage() const;

    // The handler gets no error once the player is signed in.
    void authenticateWithCompletionHandler(std::function<void(std::optional<GameKitError>)> handler);
    // The photo, or an error: code 3 of the game centre's domain when the
    // player has none.
    void loadPhotoForSize(std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)> handler);
    // The friends' player identifiers.
    void loadFriendsWithCompletionHandler(
        std::function<void(std::vector<std::string>, std::optional<GameKitError>)> handler);
    // Signed out, as at a new start.
    void signOut() { authenticated_ = false; }

private:
    std::atomic<bool> authenticated_{false};
};

// Nobody is signed in (code 6), for every operation that needs a player.
GameKitError notAuthenticatedError();
// The photo of a player record: the file's picture, or the error saying why not.
void loadPhotoFile(const std::string& path,
                   const std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)>& handler);

}  // namespace games
