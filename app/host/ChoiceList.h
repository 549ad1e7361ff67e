#pragma once
// The candidates a follow-up offers for a spoken choice, as the screen's list
// would show them: contacts by name, music by title. Empty for any other
// follow-up, and while a choice is already made.

#include <string>
#include <vector>

namespace quorva {

class Context;

std::vector<std::string> offeredChoices(const Context& followUp);

}  // namespace quorva
