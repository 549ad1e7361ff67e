/*
 * Draws and parses the decimal identities of peers, keeping zero out of the random ones.
 */
#include "External/netkit/Guid.h"

#include <charconv>

#include "External/netkit/Crypto.h"

namespace netkit {

Guid Guid::Random()
{
    Guid guid;
    while (guid.value == 0)
        RandomBytes(&guid.value, sizeof guid.value);
    return guid;
}

std::optional<Guid> Guid::Parse(std::string_view text)
{
    Guid guid;
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), guid.value);
    // Text left over fails the parse, so "12x" gives nothing rather than 12.
    if (text.empty() || error != std::errc() || next != text.data() + text.size())
        return std::nullopt;
    return guid;
}

}  // namespace netkit
