/*
 * Tries the phrases one by one, anchored at the start of the text, and stops at the first match;
 * entries that are not text are skipped.
 */
#include "app/answers/LookUpPhrase.h"

#include "app/dialog/Constants.h"

namespace quorva {

LookUpPhrase LookUpPhrase::openingText(const std::string& text)
{
    const std::optional<foundation::Dictionary> phrases = Constants::getPlistWithName("WikipediaSearchPhrases");
    if (!phrases)
        return {};
    for (const auto& [key, value] : *phrases) {
        const std::string* phrase = value.string();
        if (!phrase)
            continue;
        // Inserted as they are, so a phrase may hold alternatives.
        std::optional<foundation::Regex> pattern = Constants::regexForFormat("^ *" + *phrase + " *");
        if (!pattern)
            return {true, std::nullopt};
        // "what (is|are)" becomes "^ *what (is|are) *", which matches "what are tides" up to the
        // "t" of "tides".
        if (pattern->firstMatch(text))
            return {true, std::move(pattern)};
    }
    return {};
}

}  // namespace quorva
