/*
 * Drives Connection objects directly, with no socket: bytes built by Body or taken from Flush go
 * to Receive with a time the test picks. Queue stores a message, Flush appends the datagrams due
 * at that time to a vector, and Receive takes one without its leading kind byte and appends what
 * can be handed up. Some tests feed hand-made bytes to one connection, others join two so that
 * acknowledgements flow back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "External/netkit/Connection.h"
#include "External/netkit/WireBytes.h"
#include "tests/External/netkit/DataWire.h"

namespace netkit {
namespace {

using test::Body;
using test::MessageFields;

// Receive's result and the malformed counter differ: a datagram that breaks the format returns
// false, while a well-formed one with an unacceptable number returns true, yet both count once as
// malformed.
TEST(Connection, ForgedNumbersAndFieldsAreRefusedWithoutDelivery)
{
    struct Case {
        const char* name;
        MessageFields fields;
        bool wellFormed;
    };
    // Fields left out keep their defaults, a reliable one-byte message numbered 0, so a single
    // thing is wrong in each case. With lengthDelta 5, for example, the length field says 6 while
    // one payload byte follows.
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
        // Nothing was sent, so nothing may be acknowledged.
        {"acknowledgement base past the numbers sent", {.ackBase = 1}, false},
        {"acknowledgement bit past the numbers sent", {.ackMask = {0, 0x10}}, false},
    };
    for (const Case& c : cases) {
        Connection connection(0, 0, 0);
        std::vector<DeliveredMessage> delivered;
        const std::vector<std::uint8_t> body = Body(c.fields);
        EXPECT_EQ(connection.Receive(body.data(), body.size(), 1, delivered), c.wellFormed) << c.name;
        EXPECT_TRUE(delivered.empty()) << c.name;
        EXPECT_EQ(connection.Counters().malformed, 1u) << c.name;
    }
}

TEST(Connection, MalformedHeadersAndRepeatsChangeNothing)
{
    Connection connection(0, 0, 0);
    std::vector<DeliveredMessage> delivered;
    std::vector<std::uint8_t> hugeMask;
    // A mask of 200 bytes with all bits set, on a connection that has sent nothing. It arrives at
    // time 5, so a LastReceiveTime still at 0 shows that the refusal left it alone.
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
    Connection reassembling(0, 0, 0);
    // The three fragments have different message numbers, so none is dropped as a duplicate before
    // reassembly sees it. The second claims 4 parts where the first said 3, and the third brings
    // index 0 again; both count as malformed.
    const auto first = Body({.flags = 2 | 4, .number = 0, .splitId = 9, .splitIndex = 0, .splitCount = 3});
    const auto contradiction = Body({.flags = 2 | 4, .number = 1, .splitId = 9, .splitIndex = 1, .splitCount = 4});
    const auto repeat = Body({.flags = 2 | 4, .number = 2, .splitId = 9, .splitIndex = 0, .splitCount = 3});
    for (const auto* datagram : {&first, &contradiction, &repeat})
        reassembling.Receive(datagram->data(), datagram->size(), 1, delivered);
    EXPECT_EQ(reassembling.Counters().malformed, 2u);
    // The one message here is still the one from the first connection; the fragments added
    // nothing.
    EXPECT_EQ(delivered.size(), 1u);
}

// A message handed up at once views the datagram it came in; one held back
// for its turn must keep its own bytes, since the peer reads every datagram
// into the same buffer.
TEST(Connection, HeldBackMessagesOutliveTheirDatagram)
{
    Connection connection(0, 0, 0);
    std::vector<DeliveredMessage> delivered;
    std::vector<std::uint8_t> buffer = Body({.flags = 3, .number = 1, .orderIndex = 1, .payload = {200, 2}});
    ASSERT_TRUE(connection.Receive(buffer.data(), buffer.size(), 1, delivered));
    EXPECT_TRUE(delivered.empty());
    const std::vector<std::uint8_t> earlier = Body({.flags = 3, .number = 0, .orderIndex = 0, .payload = {200, 1}});
    ASSERT_EQ(earlier.size(), buffer.size());
    // Overwrites the bytes in place, as the equal sizes allow. Were the held message only a view
    // of this buffer, delivered[1] would now read {200, 1}, not {200, 2}.
    std::ranges::copy(earlier, buffer.begin());
    ASSERT_TRUE(connection.Receive(buffer.data(), buffer.size(), 2, delivered));
    ASSERT_EQ(delivered.size(), 2u);
    const std::uint8_t first[] = {200, 1}, second[] = {200, 2};
    EXPECT_TRUE(std::ranges::equal(delivered[0].Bytes(), first));
    EXPECT_TRUE(std::ranges::equal(delivered[1].Bytes(), second));
}

TEST(Connection, AcknowledgementsStopRetransmissionAndMeasureTheRoundTrip)
{
    Connection sender(0, 0, 0), receiver(0, 0, 0);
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
    // Far past the resend timeout, yet nothing goes out: the message is no longer in flight, and
    // an acknowledgement is not itself acknowledged, or two idle sides would answer each other
    // forever.
    sender.Flush(10'000, 0, datagrams);
    EXPECT_TRUE(datagrams.empty());
}

TEST(Connection, UnacknowledgedMessagesAreSentAgainAfterTheTimeout)
{
    Connection sender(0, 0, 0);
    const std::uint8_t message[] = {200};
    sender.Queue(message, 1, Reliability::Reliable, 0, false);
    std::vector<std::vector<std::uint8_t>> datagrams;
    sender.Flush(0, 0, datagrams);
    // Flush appends, so the vector's size counts every datagram sent so far. With no round trip
    // measured yet, the resend falls due after 100 and by 400.
    sender.Flush(100, 0, datagrams);
    EXPECT_EQ(datagrams.size(), 1u) << "not yet due";
    sender.Flush(400, 0, datagrams);
    EXPECT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[1], datagrams[0]);
}

// One direction of a lossy link: each datagram carrying a number still on
// the lost list is dropped, the first time only, and the rest arrive.
struct LossyDirection {
    Connection& from;
    Connection& to;
    // message numbers yet to be lost; one is removed when its datagram is dropped, so the resend
    // under the same number gets through
    std::set<std::uint32_t> loseOnce;
    std::vector<std::uint8_t> delivered;  // the index byte of each message handed up

    void Pass(std::int64_t now)
    {
        std::vector<std::vector<std::uint8_t>> datagrams;
        from.Flush(now, 0, datagrams);
        for (const auto& datagram : datagrams) {
            const auto read = test::ReadData(datagram);
            ASSERT_TRUE(read.has_value());
            bool lost = false;
            // erase comes first in the condition so that it runs for each number. With lost tested
            // first, a second listed number in the same datagram would stay on the list and be
            // lost again later.
            for (std::uint32_t number : read->numbers)
                lost = loseOnce.erase(number) != 0 || lost;
            if (lost)
                continue;
            std::vector<DeliveredMessage> messages;
            ASSERT_TRUE(to.Receive(datagram.data() + 1, datagram.size() - 1, now, messages));
            for (const DeliveredMessage& message : messages)
                delivered.push_back(message.Bytes()[1]);
        }
    }
};

// Both sides start a few numbers before 2^32 and lose messages on either
// side of the wrap: the received-ahead numbers, the acknowledgement mask and
// the messages in flight all follow the numbers past it.
TEST(Connection, DeliversEverythingInOrderAcrossTheWrapOfItsNumbers)
{
    constexpr std::uint32_t kFirstA = 0xFFFFFFF0u, kFirstB = 0xFFFFFFFAu;
    // The starting numbers are swapped between the sides, since each must expect the number the
    // other starts from. At one number per message, the sequence from 0xFFFFFFF0 wraps after 16 of
    // the 48 messages and the one from 0xFFFFFFFA after 6.
    Connection a(0, kFirstA, kFirstB), b(0, kFirstB, kFirstA);
    LossyDirection aToB{a, b, {0xFFFFFFFDu, 0xFFFFFFFEu, 0, 1, 7}, {}};
    LossyDirection bToA{b, a, {0xFFFFFFFCu, 0xFFFFFFFFu, 2, 3}, {}};
    constexpr std::uint8_t kCount = 48;
    std::vector<std::uint8_t> expected;
    std::int64_t now = 0;
    for (int step = 0; step < 1000 && (aToB.delivered.size() < kCount || bToA.delivered.size() < kCount); ++step) {
        now += 10;
        if (step < kCount) {
            // One message a pass, so each travels in its own datagram.
            const std::uint8_t message[] = {200, std::uint8_t(step)};
            ASSERT_TRUE(a.Queue(message, sizeof message, Reliability::ReliableOrdered, 0, false));
            ASSERT_TRUE(b.Queue(message, sizeof message, Reliability::ReliableOrdered, 0, false));
            expected.push_back(std::uint8_t(step));
        }
        aToB.Pass(now);
        bToA.Pass(now);
    }
    EXPECT_TRUE(aToB.loseOnce.empty() && bToA.loseOnce.empty()) << "every planned loss happened";
    EXPECT_EQ(aToB.delivered, expected);
    EXPECT_EQ(bToA.delivered, expected);
    // Delivery of the last message says nothing about its acknowledgement, which may need another
    // pass in the other direction before the sender can drop the message.
    for (int step = 0; step < 5; ++step) {
        now += 10;
        aToB.Pass(now);
        bToA.Pass(now);
    }
    EXPECT_FALSE(a.HasUnackedMessages());
    EXPECT_FALSE(b.HasUnackedMessages());
    EXPECT_EQ(a.Counters().malformed + b.Counters().malformed, 0u);
}

}  // namespace
}  // namespace netkit
