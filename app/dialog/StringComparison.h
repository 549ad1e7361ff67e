#pragma once
// The comparisons the dialog engine makes on words: substring and equality
// with case ignored, and the quoting of search phrases.

#include <string>
#include <string_view>

namespace quorva {

// Whether other occurs anywhere in text, case ignored, word boundaries not
// considered ("call" is in "recall"). An empty other is never contained.
bool containsString(std::string_view text, std::string_view other);
bool alike(std::string_view text, std::string_view other);
std::string removeQuotes(std::string_view text);
// The text without its own double quotes, wrapped in exactly one pair.
std::string addQuotes(std::string_view text);

}  // namespace quorva
