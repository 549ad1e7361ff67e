/*
 * Settles a yes-or-no question from a freely worded answer. execute records the verdict and then
 * hands the input to the base class. The verdict comes from comparing the words of the answer with
 * phrases read from a property list; without that list there are no phrases and no answer
 * confirms.
 */
#include "app/dialog/ConfirmationContext.h"

#include "app/dialog/Constants.h"
#include "Frameworks/foundation/StringUtils.h"

#include <vector>

namespace quorva {

namespace {

// The list is read afresh on each call. Its keys play no part, and entries that are not text are
// skipped.
std::vector<std::string> confirmingPhrases()
{
    std::vector<std::string> phrases;
    if (const std::optional<foundation::Dictionary> plist = Constants::getPlistWithName("ConfirmationCommands")) {
        for (const auto& [key, value] : *plist) {
            if (const std::string* phrase = value.string())
                phrases.push_back(*phrase);
        }
    }
    return phrases;
}

}  // namespace

bool ConfirmationContext::execute(const foundation::Value& input)
{
    // The verdict is stored before the base class runs, so whatever that call reaches can already
    // read confirmed().
    setConfirmed(commandToConfirm(input));
    setStatus(1);
    return Context::execute(input);
}

std::optional<std::string> ConfirmationContext::messageString() const
{
    // A text set by the parent wins, such as the "Please choose one" of CallContext.
    return message() ? message() : std::optional<std::string>("Confirmation Yes or No ");
}

bool ConfirmationContext::commandToConfirm(const foundation::Value& input)
{
    const std::string* answer = input.string();
    if (!answer)
        return false;
    const std::vector<std::string> phrases = confirmingPhrases();
    const auto options = foundation::StringOptions::CaseInsensitive | foundation::StringOptions::DiacriticInsensitive;
    // One matching word is enough. The word is looked for inside the phrase and not the reverse,
    // so with the single phrase "yes" the answer "oh yes" confirms but "yesterday" does not.
    for (const WordWrapper& word : Constants::wordsInSentence(*answer)) {
        for (const std::string& phrase : phrases) {
            // A word inside a longer phrase counts too ("ye" in "yes"), so the
            // phrases hold no word of a usual refusal, not even "a" or "I".
            if (foundation::rangeOfString(phrase, word.word, options).found())
                return true;
        }
    }
    return false;
}

}  // namespace quorva
