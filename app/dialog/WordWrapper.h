#pragma once
// One word of a sentence and where it stands, in UTF-16 units as the
// platform's strings count.

#include <cstdint>
#include <string>

namespace quorva {

struct WordRange {
    std::uint32_t location = 0;
    std::uint32_t length = 0;
    bool operator==(const WordRange&) const = default;
};

struct WordWrapper {
    std::string word;
    WordRange range;
};

}  // namespace quorva
