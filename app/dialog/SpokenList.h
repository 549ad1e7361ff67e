#pragma once
// Lists the user chooses from by voice (contacts, songs): how many of the
// candidates a question names, and which one an answer picks.

#include <cstddef>
#include <string>

namespace quorva {

// At most 15 on an iPad and 7 on other devices; the list itself keeps every
// candidate.
int spokenMatchCount(std::size_t candidates);

// The 1-based position the answer names among count candidates ("two", "2",
// "the first one"), or 0 when it names none of them.
std::size_t chosenListPosition(const std::string& answer, std::size_t count);

}  // namespace quorva
