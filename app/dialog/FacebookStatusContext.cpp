/*
 * Takes the status text from the user's words; once a confirmation arrives, its success or failure
 * message replaces the default that messageString returns.
 */
#include "app/dialog/FacebookStatusContext.h"

#include "app/dialog/Constants.h"

namespace quorva {

void FacebookStatusContext::populateData(const std::string& instruction)
{
    // An empty instruction leaves earlier content in place.
    if (!instruction.empty())
        setContent(Constants::stripExtraSpaceFromString(instruction));
}

void FacebookStatusContext::receivedConfirmation(bool confirmed)
{
    setMessage(confirmed ? "Facebook status updated successfully." : "Facebook status update failed.");
}

std::optional<std::string> FacebookStatusContext::messageString() const
{
    return message() ? message() : std::optional<std::string>("update facebook status");
}

}  // namespace quorva
