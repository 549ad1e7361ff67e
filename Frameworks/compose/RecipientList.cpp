/*
 * Turns recipients into one display string or into an array for the outbox item, in the order
 * given; an empty list gives an empty result.
 */
#include "Frameworks/compose/RecipientList.h"

namespace compose {

std::string joinedRecipients(const std::vector<std::string>& recipients)
{
    std::string joined;
    for (const std::string& recipient : recipients)
        joined += (joined.empty() ? "" : ", ") + recipient;
    return joined;
}

foundation::Array recipientArray(const std::vector<std::string>& recipients)
{
    return foundation::Array(recipients.begin(), recipients.end());
}

}  // namespace compose
