#pragma once
// How the date and time follow-ups read an answer: a date picked on the
// screen is taken as it is; usable text goes through the date parser (and
// clears the date when it does not parse); anything else changes nothing.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>

namespace quorva {

class Context;

// Stores the answer's date and sets the follow-up's status (1 with a date).
void readDateAnswer(const foundation::Value& input, std::optional<foundation::Date>& date, Context& followUp);

// A sign and three digits ("+130", "-045") as the whole text.
bool isSignedThreeDigitText(const std::string& text);

}  // namespace quorva
