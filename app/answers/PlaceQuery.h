#pragma once
// What a place search asks: the question, cleaned before the services see
// it, and the device's position as "%f,%f" (0,0 without a fix). One query is
// shared by the place search and its three service handlers.

#include <optional>
#include <string>

namespace quorva {

struct PlaceQuery {
    std::string questionString;
    std::optional<std::string> locationName;
    std::string lanAndLong;
};

}  // namespace quorva
