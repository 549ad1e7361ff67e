#pragma once

#include <string>

namespace games {

// The domain of the game centre's own errors.
inline constexpr const char* kGameKitErrorDomain = "GKErrorDomain";

struct GameKitError {
    std::string description;
    std::string domain = kGameKitErrorDomain;
    int code = 0;
};

}  // namespace games
