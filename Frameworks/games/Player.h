#pragma once

#include "Frameworks/games/GameImage.h"
#include "Frameworks/games/GameKitError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace games {

// Another player, as the store describes them.
struct Player {
    std::string playerID;
    std::string alias;
    // Absolute; empty for none.
    std::string photoPath;

    // The players the store knows among the identifiers, in their order;
    // unknown ones are left out.
    static void loadPlayersForIdentifiers(std::vector<std::string> identifiers,
                                          std::function<void(std::vector<Player>, std::optional<GameKitError>)> handler);
    // The photo, or an error: code 3 of the game centre's domain when the player has none.
    void loadPhotoForSize(std::function<void(std::shared_ptr<GameImage>, std::optional<GameKitError>)> handler) const;
};

}  // namespace games
