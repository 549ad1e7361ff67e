/*
 * Turns text into IPv4 addresses and back, asking the resolver only when the text is not already
 * numeric. Parse splits off a port and leaves the rest to the strict dotted-quad reader;
 * LookupHost tries Parse first, and LookupHostName formats what LookupHost returns.
 */
#include "External/netkit/PeerAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <charconv>
#include <cstdio>

namespace netkit {

namespace {

std::optional<std::uint32_t> ParseDottedQuad(std::string_view text)
{
    if (text == "localhost")
        return 0x7F000001u;
    std::uint32_t ip = 0;
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (cursor == end || *cursor != '.')
                return std::nullopt;
            ++cursor;
        }
        unsigned value = 0;
        const auto [next, error] = std::from_chars(cursor, end, value);
        // Bounds each octet by digits as well as by value: "0001" fails for its four digits, "256"
        // for its value.
        if (error != std::errc() || next == cursor || next - cursor > 3 || value > 255)
            return std::nullopt;
        ip = (ip << 8) | value;
        cursor = next;
    }
    if (cursor != end)
        return std::nullopt;
    return ip;
}

}  // namespace

PeerAddress PeerAddress::FromOctets(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port)
{
    return {(std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | d, port};
}

std::optional<PeerAddress> PeerAddress::Parse(std::string_view text, std::uint16_t defaultPort)
{
    std::uint16_t port = defaultPort;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view portText = text.substr(colon + 1);
        // Parsing straight into 16 bits makes a port such as 70000 an error instead of letting it
        // wrap.
        const auto [next, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || next != portText.data() + portText.size() || portText.empty())
            return std::nullopt;
        text = text.substr(0, colon);
    }
    const auto ip = ParseDottedQuad(text);
    if (!ip)
        return std::nullopt;
    return PeerAddress{*ip, port};
}

std::string PeerAddress::ToString(bool withPort) const
{
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    if (withPort)
        std::snprintf(text + length, sizeof text - std::size_t(length), ":%u", unsigned(port));
    return text;
}

std::optional<PeerAddress> LookupHost(const std::string& host, std::uint16_t port)
{
    if (const auto dotted = PeerAddress::Parse(host))
        return PeerAddress{dotted->ip, port};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // The resolver's address is in network byte order, while ip is kept in host order.
    const PeerAddress address{ntohl(ipv4->sin_addr.s_addr), port};
    // The list belongs to this function; the address has been copied out by now.
    freeaddrinfo(found);
    return address;
}

std::optional<std::string> LookupHostName(const std::string& host)
{
    const auto address = LookupHost(host, 0);
    if (!address)
        return std::nullopt;
    return address->ToString(false);
}

}  // namespace netkit
