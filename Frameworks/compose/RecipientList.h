#pragma once
// A composer's recipients as its "To:" line shows them and as its outbox
// item lists them.

#include "Frameworks/foundation/Value.h"

#include <string>
#include <vector>

namespace compose {

// "a, b, c".
std::string joinedRecipients(const std::vector<std::string>& recipients);
foundation::Array recipientArray(const std::vector<std::string>& recipients);

}  // namespace compose
