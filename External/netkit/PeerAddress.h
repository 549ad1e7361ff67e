#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace netkit {

// An IPv4 address and a 16-bit port. The address is kept as its four octets
// a.b.c.d in one number, a the most significant.
struct PeerAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    static PeerAddress Unassigned() { return {}; }
    static PeerAddress FromOctets(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port);
    // Dotted quad, optionally with ":port", or "localhost"; no name lookup.
    static std::optional<PeerAddress> Parse(std::string_view text, std::uint16_t defaultPort = 0);

    bool IsUnassigned() const { return ip == 0 && port == 0; }
    // "a.b.c.d:port", or "a.b.c.d" without the port.
    std::string ToString(bool withPort = true) const;

    friend bool operator==(const PeerAddress&, const PeerAddress&) = default;
};

struct PeerAddressHash {
    std::size_t operator()(const PeerAddress& address) const
    {
        return std::hash<std::uint64_t>()((std::uint64_t(address.ip) << 16) | address.port);
    }
};

// Looks a host name up (IPv4 only) and returns the first address with the
// given port; none when the resolver finds nothing. Dotted text is taken as is.
std::optional<PeerAddress> LookupHost(const std::string& host, std::uint16_t port);
// The address LookupHost finds, as dotted text.
std::optional<std::string> LookupHostName(const std::string& host);

}  // namespace netkit
