#pragma once
// Reads people from vCard text (versions 3.0 and 4.0, UTF-8): the structured
// name (N), the formatted name (FN), phone numbers (TEL) and e-mail addresses
// (EMAIL). Folded lines, property groups ("item1.TEL"), parameters and the
// backslash escapes are understood; every other property is ignored.
//
// A card without a structured name, or whose name parts are both empty, takes
// its formatted name as the first name, so it still has a name to find.
// Lines that cannot be read are skipped and reported with their line number;
// the cards around them are kept. Values in the older quoted-printable
// encoding are taken as they stand.

#include "Frameworks/contacts/Person.h"

#include <string>
#include <string_view>
#include <vector>

namespace contacts {

struct VCardReadResult {
    std::vector<PersonRef> people;
    // One entry per problem, such as "line 7: no ':' in the line".
    std::vector<std::string> problems;
};

class VCardReader {
public:
    static VCardReadResult read(std::string_view text);
};

}  // namespace contacts
