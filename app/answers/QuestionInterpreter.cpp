/*
 * Sorts a text into a question type by trying keyword lists in a fixed order, the first match
 * winning. Place and movie keywords must stand between blanks, while chat phrases follow looser
 * rules in holdsChatPhrase. No state is kept between calls, and a list that cannot be loaded
 * simply matches nothing.
 */
#include "app/answers/QuestionInterpreter.h"

#include "app/answers/LookUpPhrase.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/dialog/StringComparison.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <array>

namespace quorva {

namespace {

constexpr foundation::StringOptions keywordSearchOptions = foundation::StringOptions::CaseInsensitive;

// Positions count UTF-16 units, as utf16Length does, not bytes of the std::string.
bool isBlankCharacterAt(const std::string& text, std::size_t position)
{
    return foundation::substringWithRange(text, foundation::Range{position, 1}) == " ";
}

// The word equals the phrase, alone or followed by one punctuation mark.
bool isPhraseWithOptionalMark(const std::string& word, const std::string& phrase)
{
    if (alike(word, phrase))
        return true;
    static constexpr std::array<const char*, 6> marks = {",", ".", "?", ";", ":", "!"};
    for (const char* mark : marks) {
        if (alike(word, phrase + mark))
            return true;
    }
    return false;
}

// The text from position up to the next blank or the end.
std::string chatWordStartingAt(const std::string& text, std::size_t position)
{
    const std::size_t length = foundation::utf16Length(text);
    const foundation::Range blank =
        foundation::rangeOfString(text, " ", foundation::StringOptions::None,
                                  foundation::Range{position, length - position});
    // Without a further blank the word runs to the end of the text.
    const std::size_t end = blank.found() ? blank.location : length;
    return foundation::substringWithRange(text, foundation::Range{position, end - position});
}

}  // namespace

bool QuestionInterpreter::isStringSubStringOfString(const std::string& keyword, const std::string& text) const
{
    const foundation::Range found = foundation::rangeOfString(text, keyword, keywordSearchOptions);
    if (!found.found())
        return false;
    // In "open bar" the keyword "bar" is found at 5 and ends at 8, the length of the text, so
    // there is no character after it to look up. The end is therefore tested before the blank.
    const bool reachesEnd = found.end() >= foundation::utf16Length(text);
    const bool blankAfter = reachesEnd || isBlankCharacterAt(text, found.end());
    // At the start of the text there is no character before the keyword; returning here keeps
    // location - 1 from going below zero.
    if (found.location == 0)
        return blankAfter;
    return isBlankCharacterAt(text, found.location - 1) && blankAfter;
}

// The blanks around "my" keep words such as "myth" from ruling a text out.
bool QuestionInterpreter::wikipediaCompatible(const std::string& text) const
{
    // A phrase that does not compile cannot rule the text out.
    return LookUpPhrase::openingText(text).decided && !containsString(text, " my ");
}

// The order decides mixed texts: one with both a place and a movie keyword is a place question.
// Chat phrases are tried last, and only if the model allows chat; everything left over is a
// knowledge question.
int QuestionInterpreter::questionType(const std::string& text) const
{
    if (holdsListedKeyword("PlaceStrings", text))
        return placeQuestion;
    if (holdsListedKeyword("MoviesContext", text))
        return movieQuestion;
    if (!Model::currentModelAllowsChat())
        return knowledgeQuestion;

    const std::optional<foundation::Dictionary> phrases = Constants::getPlistWithName("ChatStrings");
    if (!phrases)
        return knowledgeQuestion;
    for (std::size_t i = 0; i < phrases->size(); ++i) {
        // The list is keyed "0", "1", ...; a gap in the numbering skips that
        // entry rather than ending the search.
        const foundation::Value* entry = phrases->find(std::to_string(i));
        const std::string* phrase = entry ? entry->string() : nullptr;
        if (!phrase) {
            APP_LOG("ChatStrings has no phrase under %zu", i);
            continue;
        }
        if (holdsChatPhrase(*phrase, text))
            return chatQuestion;
    }
    return knowledgeQuestion;
}

bool QuestionInterpreter::holdsListedKeyword(const char* listName, const std::string& text) const
{
    const std::optional<foundation::Dictionary> keywords = Constants::getPlistWithName(listName);
    if (!keywords)
        return false;
    // Only the values matter; the keys are ignored and values that are not strings are passed
    // over.
    for (const auto& [key, value] : *keywords) {
        if (const std::string* keyword = value.string(); keyword && isStringSubStringOfString(*keyword, text))
            return true;
    }
    return false;
}

bool QuestionInterpreter::holdsChatPhrase(const std::string& phrase, const std::string& text) const
{
    // A phrase of several words may occur anywhere in the text, even with its ends inside longer
    // words. A single word has to match a whole word, as short ones would otherwise turn up inside
    // others.
    if (phrase.find(' ') != std::string::npos)
        return containsString(text, phrase);
    // Only the first blank-led occurrence is judged, as a whole word.
    const foundation::Range found = foundation::rangeOfString(text, " " + phrase, keywordSearchOptions);
    // For "hi" in "well hi!" the blank is found at 4, the word read from 5 is "hi!", and it
    // matches as the phrase plus one mark.
    if (found.found())
        return isPhraseWithOptionalMark(chatWordStartingAt(text, found.location + 1), phrase);
    // The first word has no blank before it, so it is compared separately. For "this is" the
    // phrase "hi" is held against "this" and fails.
    return isPhraseWithOptionalMark(chatWordStartingAt(text, 0), phrase);
}

}  // namespace quorva
