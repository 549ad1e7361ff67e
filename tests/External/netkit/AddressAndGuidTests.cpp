/*
 * Checks the text forms of peer addresses and GUIDs in both directions, along with hashing and the
 * unassigned value. Parsing gives an empty optional for malformed text, never a partly read value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "External/netkit/Guid.h"
#include "External/netkit/PeerAddress.h"

namespace netkit {
namespace {

TEST(PeerAddress, ParsesDottedTextWithOrWithoutPortAndLocalhost)
{
    struct Case {
        const char* text;
        std::optional<PeerAddress> expected;
    };
    // The 9 passed to Parse is the port for text without one. An octet stops at 255 and a port at
    // 65535, and a colon must be followed by digits.
    const Case cases[] = {
        {"192.168.0.1", PeerAddress::FromOctets(192, 168, 0, 1, 9)},
        {"10.0.0.255:80", PeerAddress::FromOctets(10, 0, 0, 255, 80)},
        {"localhost", PeerAddress::FromOctets(127, 0, 0, 1, 9)},
        {"localhost:7", PeerAddress::FromOctets(127, 0, 0, 1, 7)},
        {"256.0.0.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4:", std::nullopt},
        {"1.2.3.4:70000", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeerAddress::Parse(c.text, 9), c.expected) << c.text;
}

TEST(PeerAddress, TextHashAndUnassignedValue)
{
    const PeerAddress address = PeerAddress::FromOctets(1, 22, 133, 4, 65535);
    EXPECT_EQ(address.ToString(), "1.22.133.4:65535");
    EXPECT_EQ(address.ToString(false), "1.22.133.4");
    EXPECT_TRUE(PeerAddress::Unassigned().IsUnassigned());
    EXPECT_FALSE(address.IsUnassigned());
    // The port is part of an address's identity: the repeated address collapses, but the same
    // octets with port 1 count separately, leaving two.
    std::unordered_set<PeerAddress, PeerAddressHash> set{address, address, PeerAddress::FromOctets(1, 22, 133, 4, 1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PeerAddress, LookupGivesDottedText)
{
    EXPECT_EQ(LookupHostName("localhost"), "127.0.0.1");
    // Dotted text comes back unchanged.
    EXPECT_EQ(LookupHostName("10.1.2.3"), "10.1.2.3");
}

TEST(Guid, RandomValuesDifferAndDecimalTextRoundTrips)
{
    const Guid a = Guid::Random(), b = Guid::Random();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.IsUnassigned());
    EXPECT_EQ(Guid::Parse(a.ToString()), a);
    // This is the largest 64-bit value and still parses. One more, in the list below, would
    // overflow and is refused, as are signs, spaces and trailing letters.
    EXPECT_EQ(Guid::Parse("18446744073709551615")->value, 18446744073709551615ull);
    for (const char* bad : {"", "-1", "12x", "18446744073709551616", " 1"})
        EXPECT_EQ(Guid::Parse(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace netkit
