/*
 * Supplies what is particular to a tweet: taking the text from the words, and the wording before
 * and after posting.
 */
#include "app/dialog/TwitterContext.h"

#include "app/dialog/Constants.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

void TwitterContext::populateData(const std::string& instruction)
{
    // No words at all leave the content unset, which makes createNewSubContext ask for it.
    if (!instruction.empty())
        setContent(Constants::stripExtraSpaceFromString(instruction).value_or(""));
}

void TwitterContext::receivedConfirmation(bool confirmed)
{
    // An empty tweet confirmed is still no tweet.
    setMessage("Tweet cancelled.");
    // The cancelled message set above stands unless a non-empty tweet was confirmed.
    if (confirmed && content() && !content()->empty())
        setMessage(foundation::formatString("I have posted %s to twitter.", content()->c_str()));
}

std::string TwitterContext::confirmationMessage() const
{
    return foundation::formatString("Tweet %s ?", content().value_or("").c_str());
}

}  // namespace quorva
