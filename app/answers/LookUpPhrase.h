#pragma once
// The look-up phrases ("who is", "what (is|are)" ...) a question may open
// with, from the bundle's "WikipediaSearchPhrases" list. Phrases are pattern
// fragments on purpose and are tried in the list's order.

#include "Frameworks/foundation/Regex.h"

#include <optional>
#include <string>

namespace quorva {

struct LookUpPhrase {
    // A phrase opens the text, or a phrase's pattern could not be built:
    // either way no later phrase is tried.
    bool decided = false;
    // The pattern of the phrase that opens the text, with the blanks around
    // it; nothing when none does or when the pattern could not be built.
    std::optional<foundation::Regex> pattern;

    static LookUpPhrase openingText(const std::string& text);
};

}  // namespace quorva
