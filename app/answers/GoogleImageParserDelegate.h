#pragma once
// Hears the end of a web image search.

#include <optional>
#include <string>
#include <vector>

namespace quorva {

class GoogleImageParserDelegate {
public:
    virtual ~GoogleImageParserDelegate() = default;
    // The addresses found (possibly none), or nullopt when the search failed.
    virtual void didReceiveImage(const std::optional<std::vector<std::string>>& imageAddresses) = 0;
};

}  // namespace quorva
