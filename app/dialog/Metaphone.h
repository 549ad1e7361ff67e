#pragma once
// A phonetic code for names: words that sound alike get the same code
// ("phone" and "fone" both give "fn"), so a recognised word finds a contact
// stored under another spelling.

#include <string>

namespace quorva {

class Metaphone {
public:
    // Lower-case code letters ("0" stands for "th"); empty for a word
    // without letters.
    static std::string metaphone(const std::string& word);
};

}  // namespace quorva
