#pragma once
// Why an ad could not be loaded: a code, and texts for people that the ad
// service may leave out.

#include <optional>
#include <string>

namespace ui {

struct ADError {
    int code = 0;
    std::optional<std::string> localizedDescription;
    std::optional<std::string> localizedFailureReason;
};

}  // namespace ui
