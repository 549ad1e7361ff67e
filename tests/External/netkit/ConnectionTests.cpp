#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "External/netkit/Connection.h"
#include "External/netkit/WireBytes.h"

namespace netkit {
namespace {

struct MessageFields {
    std::uint8_t flags = 2;  // reliable
    std::uint8_t channel = 0;
    std::uint32_t number = 0;
    std::uint32_t orderIndex = 0;
    std::uint32_t splitId = 0, splitIndex = 0, splitCount = 0;
    std::vector<std::uint8_t> payload{200};
    std::int32_t lengthDelta = 0;  // a length field that lies
};

// A data body: acknowledgement header (nothing acknowledged) and one message.
std::vector<std::uint8_t> Body(const MessageFields& m)
{
    std::vector<std::uint8_t> body;
    PutU32(body, 0);
    PutU8(body, 0);
    PutU8(body, m.flags);
    PutU8(body, m.channel);
    PutU16(body, std::uint16_t(std::int32_t(m.payload.size()) + m.lengthDelta));
    const auto reliability = m.flags & 3;
    const bool split = (m.flags & 4) != 0;
    if (split || reliability >= 2)
        PutU32(body, m.number);
    if (reliability == 1 || reliability == 3)
        PutU32(body, m.orderIndex);
    if (split) {
        PutU32(body, m.splitId);
        PutU32(body, m.splitIndex);
        PutU32(body, m.splitCount);
    }
    PutBytes(body, m.payload.data(), m.payload.size());
    return body;
}

TEST(Connection, ForgedNumbersAndFieldsAreRefusedWithoutDelivery)
{
    struct Case {
        const char* name;
        MessageFields fields;
        bool wellFormed;
    };
    const Case cases[] = {
        {"unknown flag bits", {.flags = 0x12}, false},
        {"channel out of range", {.channel = 32}, false},
        {"length beyond the datagram", {.lengthDelta = 5}, false},
        {"empty message", {.payload = {}}, false},
        {"fragment index past its count", {.flags = 2 | 4, .splitIndex = 3, .splitCount = 3}, false},
        {"split into one part", {.flags = 2 | 4, .splitCount = 1}, false},
        {"split beyond the largest message", {.flags = 2 | 4, .splitCount = 1u << 20}, false},
        {"reliable number beyond the window", {.number = Connection::kWindow + 5}, true},
        {"ordered index far ahead", {.flags = 3, .orderIndex = 1u << 20}, true},
    };
    for (const Case& c : cases) {
        Connection connection(0);
        std::vector<DeliveredMessage> delivered;
        const std::vector<std::uint8_t> body = Body(c.fields);
        EXPECT_EQ(connection.Receive(body.data(), body.size(), 1, delivered), c.wellFormed) << c.name;
        EXPECT_TRUE(delivered.empty()) << c.name;
        EXPECT_EQ(connection.Counters().malformed, 1u) << c.name;
    }
}

TEST(Connection, MalformedHeadersAndRepeatsChangeNothing)
{
    Connection connection(0);
    std::vector<DeliveredMessage> delivered;
    std::vector<std::uint8_t> hugeMask;
    PutU32(hugeMask, 0);
    PutU8(hugeMask, 200);
    hugeMask.resize(hugeMask.size() + 200, 0xFF);
    EXPECT_FALSE(connection.Receive(hugeMask.data(), hugeMask.size(), 5, delivered));
    EXPECT_EQ(connection.LastReceiveTime(), 0) << "a refused datagram keeps nothing alive";

    const std::vector<std::uint8_t> body = Body({});
    EXPECT_TRUE(connection.Receive(body.data(), body.size(), 1, delivered));
    EXPECT_TRUE(connection.Receive(body.data(), body.size(), 2, delivered));
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(connection.Counters().duplicates, 1u);

    // A fragment that contradicts an earlier one of the same message.
    Connection reassembling(0);
    const auto first = Body({.flags = 2 | 4, .number = 0, .splitId = 9, .splitIndex = 0, .splitCount = 3});
    const auto contradiction = Body({.flags = 2 | 4, .number = 1, .splitId = 9, .splitIndex = 1, .splitCount = 4});
    const auto repeat = Body({.flags = 2 | 4, .number = 2, .splitId = 9, .splitIndex = 0, .splitCount = 3});
    for (const auto* datagram : {&first, &contradiction, &repeat})
        reassembling.Receive(datagram->data(), datagram->size(), 1, delivered);
    EXPECT_EQ(reassembling.Counters().malformed, 2u);
    EXPECT_EQ(delivered.size(), 1u);
}

// A message handed up at once views the datagram it came in; one held back
// for its turn must keep its own bytes, since the peer reads every datagram
// into the same buffer.
TEST(Connection, HeldBackMessagesOutliveTheirDatagram)
{
    Connection connection(0);
    std::vector<DeliveredMessage> delivered;
    std::vector<std::uint8_t> buffer = Body({.flags = 3, .number = 1, .orderIndex = 1, .payload = {200, 2}});
    ASSERT_TRUE(connection.Receive(buffer.data(), buffer.size(), 1, delivered));
    EXPECT_TRUE(delivered.empty());
    const std::vector<std::uint8_t> earlier = Body({.flags = 3, .number = 0, .orderIndex = 0, .payload = {200, 1}});
    ASSERT_EQ(earlier.size(), buffer.size());
    std::ranges::copy(earlier, buffer.begin());
    ASSERT_TRUE(connection.Receive(buffer.data(), buffer.size(), 2, delivered));
    ASSERT_EQ(delivered.size(), 2u);
    const std::uint8_t first[] = {200, 1}, second[] = {200, 2};
    EXPECT_TRUE(std::ranges::equal(delivered[0].Bytes(), first));
    EXPECT_TRUE(std::ranges::equal(delivered[1].Bytes(), second));
}

TEST(Connection, AcknowledgementsStopRetransmissionAndMeasureTheRoundTrip)
{
    Connection sender(0), receiver(0);
    const std::uint8_t message[] = {200, 1, 2};
    ASSERT_TRUE(sender.Queue(message, sizeof message, Reliability::ReliableOrdered, 0, false));
    std::vector<std::vector<std::uint8_t>> datagrams;
    sender.Flush(0, 0, datagrams);
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(sender.UnackedBytes(), 3u);

    std::vector<DeliveredMessage> delivered;
    ASSERT_TRUE(receiver.Receive(datagrams[0].data() + 1, datagrams[0].size() - 1, 30, delivered));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(std::ranges::equal(delivered[0].Bytes(), message));

    std::vector<std::vector<std::uint8_t>> acks;
    receiver.Flush(30, 0, acks);
    ASSERT_EQ(acks.size(), 1u) << "an acknowledgement goes out even with nothing to send";
    ASSERT_TRUE(sender.Receive(acks[0].data() + 1, acks[0].size() - 1, 40, delivered));
    EXPECT_EQ(sender.UnackedBytes(), 0u);
    EXPECT_EQ(sender.LastRoundTrip(), 40);
    datagrams.clear();
    sender.Flush(10'000, 0, datagrams);
    EXPECT_TRUE(datagrams.empty());
}

TEST(Connection, UnacknowledgedMessagesAreSentAgainAfterTheTimeout)
{
    Connection sender(0);
    const std::uint8_t message[] = {200};
    sender.Queue(message, 1, Reliability::Reliable, 0, false);
    std::vector<std::vector<std::uint8_t>> datagrams;
    sender.Flush(0, 0, datagrams);
    sender.Flush(100, 0, datagrams);
    EXPECT_EQ(datagrams.size(), 1u) << "not yet due";
    sender.Flush(400, 0, datagrams);
    EXPECT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[1], datagrams[0]);
}

}  // namespace
}  // namespace netkit
