/*
 * Formats a random libuuid identifier as bare hexadecimal digits.
 */
#include "Frameworks/foundation/Uuid.h"

#include <uuid/uuid.h>

#include <algorithm>

namespace foundation {

std::string uuidHexString() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    // Holds 32 digits, four hyphens and the terminating zero.
    char text[37];
    uuid_unparse_upper(uuid, text);
    std::string hex(text);
    hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
    return hex;
}

}  // namespace foundation
