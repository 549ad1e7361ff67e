/*
 * Runs two connected peers on a virtual clock and checks what arrives: delivery promises under
 * loss, splitting of large messages, broadcast, clock conversion, remote calls and plugins. Most
 * tests send from the client, step the shared clock until the server's inbox shows the result,
 * then inspect the recorded bytes. Tests that prove an absence run a fixed number of steps
 * instead, since there is no event to wait for. The last test drops the virtual clock and lets
 * real threads send and receive at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "External/netkit/BitStream.h"
#include "External/netkit/Plugin.h"
#include "External/netkit/Rpc.h"
#include "tests/External/netkit/PeerFixture.h"

namespace netkit::test {
namespace {

constexpr std::uint8_t kUserId = 200;

// The index is written high byte first after the id and the channel, six bytes in all. Index 258
// on channel 1 gives 200, 1, 0, 0, 1, 2. IndexOf reverses this.
std::vector<std::uint8_t> Numbered(std::uint8_t channel, std::uint32_t index)
{
    return {kUserId, channel, std::uint8_t(index >> 24), std::uint8_t(index >> 16), std::uint8_t(index >> 8), std::uint8_t(index)};
}

// Reads bytes 2 to 5 with no size check, so callers first match the kUserId byte and use this just
// where such packets come from Numbered.
std::uint32_t IndexOf(const Received& packet)
{
    return (std::uint32_t(packet.bytes[2]) << 24) | (std::uint32_t(packet.bytes[3]) << 16) |
           (std::uint32_t(packet.bytes[4]) << 8) | packet.bytes[5];
}

class PeerTransfer : public TwoPeers {
protected:
    // Waits for the server's own notice as well as the client's, because the two sides can learn
    // of the connection in different steps. Clearing both inboxes afterwards lets tests count
    // packets from zero and use back() or index 0 without meeting handshake packets.
    void SetUp() override
    {
        TwoPeers::SetUp();
        ASSERT_TRUE(ConnectClient());
        ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, ID_NEW_INCOMING_CONNECTION); }));
        serverInbox.clear();
        clientInbox.clear();
    }

    // Faults act on what a peer sends, so both peers need them: one side spoils the messages, the
    // other spoils the replies to them. The rates are fractions, so a drop of 0.2 loses about one
    // datagram in five.
    void SpoilBothDirections(double drop, double duplicate, double reorder)
    {
        client->SetFaultInjection({11, drop, duplicate, reorder, 4, 0});
        server->SetFaultInjection({29, drop, duplicate, reorder, 4, 0});
    }

    // Keeps arrival order, which the ordering checks rely on. The channel comes from the message's
    // second byte, not from the transport, so the tag has to be written by the sender.
    std::vector<std::uint32_t> IndexesOnChannel(std::uint8_t channel) const
    {
        std::vector<std::uint32_t> indexes;
        for (const Received& packet : serverInbox)
            if (packet.id() == kUserId && packet.bytes[1] == channel)
                indexes.push_back(IndexOf(packet));
        return indexes;
    }
};

TEST_F(PeerTransfer, EachReliabilityKeepsItsPromiseUnderLossDuplicatesAndReordering)
{
    SpoilBothDirections(0.2, 0.05, 0.1);
    constexpr std::uint32_t kCount = 1000;
    // Sent a few at a time, as frames would, so sequenced ones can overtake.
    for (std::uint32_t i = 0; i < kCount; ++i) {
        // The channel number serves both as the tag inside the message and as the ordering channel
        // given to Send, which keeps the three streams separate at both levels.
        for (const auto& [channel, reliability] : {std::pair{0, Reliability::ReliableOrdered}, std::pair{1, Reliability::Reliable},
                                                  std::pair{2, Reliability::UnreliableSequenced}}) {
            const auto message = Numbered(std::uint8_t(channel), i);
            ASSERT_TRUE(client->Send(message.data(), message.size(), Priority::High, reliability, std::uint8_t(channel),
                                     ServerAddress(), false));
        }
        // A step after ten rounds puts 30 messages in a batch. The 1000 rounds take 100 steps of 5
        // ms, or 500 ms of virtual time.
        if (i % 10 == 9)
            Step(5);
    }
    // Channel 2 is left out of the condition because unreliable messages may be lost for good, and
    // waiting for its full count could run out the step limit.
    ASSERT_TRUE(StepUntil([&] { return IndexesOnChannel(0).size() >= kCount && IndexesOnChannel(1).size() >= kCount; }, 5000));
    // A condition that stays false simply runs the steps, here 500 ms of virtual time. Late
    // duplicates get the chance to surface and break the exact comparisons below.
    StepUntil([] { return false; }, 50);

    std::vector<std::uint32_t> expected(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i)
        expected[i] = i;
    EXPECT_EQ(IndexesOnChannel(0), expected) << "reliable ordered: all, once, in order";
    // Plain reliable delivery promises no order, so the copy is sorted first. A missing or
    // repeated index still makes it differ from the expected list.
    std::vector<std::uint32_t> reliable = IndexesOnChannel(1);
    std::sort(reliable.begin(), reliable.end());
    EXPECT_EQ(reliable, expected) << "reliable: all, once";
    const std::vector<std::uint32_t> sequenced = IndexesOnChannel(2);
    EXPECT_FALSE(sequenced.empty());
    // is_sorted accepts equal neighbours, so adjacent_find rules those out. Together they demand
    // strictly rising indexes: 3, 5, 9 passes, while 3, 5, 5 and 3, 9, 5 fail.
    EXPECT_TRUE(std::is_sorted(sequenced.begin(), sequenced.end()) &&
                std::adjacent_find(sequenced.begin(), sequenced.end()) == sequenced.end())
        << "sequenced: never older after newer";
    EXPECT_LT(sequenced.size(), kCount) << "some were lost or stale";

    const FaultCounters faults = client->GetFaultCounters();
    // Without these counts the test could pass on an undisturbed connection and prove nothing
    // about recovery.
    EXPECT_GT(faults.dropped, 0u);
    EXPECT_GT(faults.duplicated, 0u);
    EXPECT_GT(faults.reordered, 0u);
    EXPECT_TRUE(client->IsConnected(ServerAddress()));
}

TEST_F(PeerTransfer, AddedDelayHoldsEveryDatagramBack)
{
    // The last value is the added delay in milliseconds, measured on the virtual clock, with the
    // fault rates left at zero.
    client->SetFaultInjection({5, 0, 0, 0, 4, 200});
    const std::uint8_t message[] = {kUserId};
    const std::int64_t sentAt = now;
    ASSERT_TRUE(client->Send(message, 1, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false));
    ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, kUserId); }, 100));
    // Time moves in steps of 10 ms, so arrival can't be pinned to exactly 200. The upper bound
    // leaves room for two steps beyond the delay.
    EXPECT_GE(now - sentAt, 200);
    EXPECT_LE(now - sentAt, 220);
    EXPECT_GT(client->GetFaultCounters().delayed, 0u);
    EXPECT_EQ(client->GetFaultCounters().dropped, 0u);
}

TEST_F(PeerTransfer, LargeMessageIsSplitAndReassembledUnderLoss)
{
    SpoilBothDirections(0.1, 0, 0);
    std::vector<std::uint8_t> message(256 * 1024);
    // i * 7 alone repeats after 256 bytes, which could hide pieces joined at the wrong place. The
    // second term shifts the pattern: byte 1 is 7, but byte 257 is 1799 + 1, which wraps to 8.
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = std::uint8_t(i * 7 + i / 251);
    // The first byte is the message id, so it has to be set after the pattern is filled in.
    message[0] = kUserId;
    ASSERT_TRUE(client->Send(message.data(), message.size(), Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false));
    ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, kUserId); }, 5000));
    // Exactly one packet shows that the pieces were not handed up as messages of their own.
    ASSERT_EQ(serverInbox.size(), 1u);
    EXPECT_TRUE(serverInbox[0].bytes == message);

    // One byte over the limit, filled with an id that Send accepts elsewhere, so that size is the
    // reason for the refusal.
    std::vector<std::uint8_t> tooLarge(kMaxMessageBytes + 1, kUserId);
    EXPECT_FALSE(client->Send(tooLarge.data(), tooLarge.size(), Priority::High, Reliability::Reliable, 0, ServerAddress(), false));
}

TEST_F(PeerTransfer, SendRefusesReservedIdsAndUnknownAddresses)
{
    const std::uint8_t reserved[] = {ID_RESERVED, 1};
    const std::uint8_t message[] = {kUserId};
    // The four calls each spoil one thing: the id, the address, the channel and the length.
    // Channels count from zero, so kOrderingChannels itself is the first number out of range.
    EXPECT_FALSE(client->Send(reserved, sizeof reserved, Priority::High, Reliability::Reliable, 0, ServerAddress(), false));
    EXPECT_FALSE(client->Send(message, 1, Priority::High, Reliability::Reliable, 0, Loopback(1), false));
    EXPECT_FALSE(client->Send(message, 1, Priority::High, Reliability::Reliable, kOrderingChannels, ServerAddress(), false));
    EXPECT_FALSE(client->Send(message, 0, Priority::High, Reliability::Reliable, 0, ServerAddress(), false));
}

TEST_F(PeerTransfer, BroadcastReachesEveryoneButTheNamedAddress)
{
    auto second = Peer::Create({true, [this] { return now; }});
    ASSERT_TRUE(second->Startup(2, 1, 0, 0));
    ASSERT_TRUE(second->Connect("127.0.0.1", ServerAddress().port, nullptr, 0, 12, 500));
    std::vector<Received> secondInbox;
    // Step pumps just the fixture's two peers, so the third one takes its turn through this hook,
    // twice per step.
    betweenPumps = [&] {
        second->Pump();
        Drain(*second, secondInbox);
    };
    ASSERT_TRUE(StepUntil([&] { return server->NumberOfConnections() == 2; }));
    const std::uint8_t message[] = {kUserId, 9};
    // With the final broadcast flag true, the address names the peer to leave out rather than the
    // one to reach.
    ASSERT_TRUE(server->Send(message, sizeof message, Priority::High, Reliability::ReliableOrdered, 0, ClientAddress(), true));
    StepUntil([] { return false; }, 10);
    EXPECT_TRUE(Has(secondInbox, kUserId));
    EXPECT_FALSE(Has(clientInbox, kUserId));
    // The hook captures two locals by reference but is stored in the fixture, so it is cleared
    // before they go out of scope.
    betweenPumps = nullptr;
}

TEST_F(PeerTransfer, TimestampPrefixIsConvertedIntoTheReceiversClock)
{
    for (std::int64_t ahead : {std::int64_t(0), std::int64_t(5000)}) {
        // The server's clock function reads this field at the time of the call, so the server's
        // clock jumps at once, with the connection still open.
        serverClockAhead = ahead;
        // A keep-alive round trip measures the new offset.
        StepUntil([] { return false; }, 150);
        serverInbox.clear();
        BitStream message;
        // The layout is the timestamp id, an eight-byte time and then the real id. The receiver
        // rewrites the time in place, which is why the test can read the same layout back.
        message.Write(std::uint8_t(ID_TIMESTAMP));
        message.Write(std::int64_t(client->GetTime()));
        message.Write(kUserId);
        // The virtual clock stands still between steps, so this equals the time already written
        // into the message.
        const std::int64_t sentAt = client->GetTime();
        ASSERT_TRUE(client->Send(message, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false));
        ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, ID_TIMESTAMP); }, 20));
        BitStream arrived(serverInbox.back().bytes.data(), serverInbox.back().bytes.size());
        std::uint8_t id = 0, realId = 0;
        std::int64_t time = 0;
        ASSERT_TRUE(arrived.Read(id) && arrived.Read(time) && arrived.Read(realId));
        EXPECT_EQ(realId, kUserId);
        // With one clock the conversion must change nothing. With the server 5000 ms ahead, the
        // offset is measured from a round trip, so the result may miss sentAt + 5000 by up to 10
        // ms.
        if (ahead == 0)
            EXPECT_EQ(time, sentAt) << "one clock: the identity";
        else
            EXPECT_NEAR(double(time), double(sentAt + ahead), 10.0);
    }
}

TEST_F(PeerTransfer, PeerThatNeverAcknowledgesIsDroppedBeyondTheUnacknowledgedBound)
{
    server->SetFaultInjection({3, 1.0, 0, 0, 4, 0});  // the server hears but never answers
    const std::vector<std::uint8_t> megabyte(1 << 20, kUserId);
    const std::int64_t start = now;
    // The clock does not advance inside this loop, so the messages pile up unacknowledged. Using
    // <= queues one message past the bound: a bound of exactly 4 MiB would take five sends.
    for (std::size_t sent = 0; sent <= kMaxUnackedBytes; sent += megabyte.size())
        ASSERT_TRUE(client->Send(megabyte.data(), megabyte.size(), Priority::High, Reliability::Reliable, 0, ServerAddress(), false));
    ASSERT_TRUE(StepUntil([&] { return Has(clientInbox, ID_CONNECTION_LOST); }, 100));
    EXPECT_LT(now - start, 1000) << "the bound, not the time-out, ended it";
    EXPECT_FALSE(client->IsConnected(ServerAddress()));
}

TEST_F(PeerTransfer, RegisteredRpcReceivesPayloadSenderAndTimestamp)
{
    std::vector<RpcCall> calls;
    std::vector<std::vector<std::uint8_t>> payloads;
    server->RegisterRPC("Jump", [&](const RpcCall& call) {
        calls.push_back(call);
        // Rounds bits up to whole bytes, so 35 bits copy 5 bytes. Copying inside the handler means
        // the test does not depend on how long call.payload stays valid.
        payloads.emplace_back(call.payload, call.payload + (call.bitLength + 7) / 8);
    });
    BitStream payload;
    payload.Write(std::int32_t(42));
    // Three bits after a 32-bit integer make the payload end inside a byte, so a length kept in
    // whole bytes would be noticed.
    payload.WriteBits(5, 3);
    const std::int64_t stamp = client->GetTime();
    ASSERT_TRUE(client->RPC("Jump", &payload, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false, stamp));
    ASSERT_TRUE(StepUntil([&] { return !serverInbox.empty(); }, 20));

    // This reference holds until the next Step, which may grow the inbox and move its elements.
    const Received& packet = serverInbox.back();
    EXPECT_EQ(packet.bytes[0], ID_TIMESTAMP);
    // The timestamp id takes byte 0 and the eight-byte time bytes 1 to 8, so the RPC id lands at
    // 9.
    EXPECT_EQ(packet.bytes[9], ID_RPC);
    // RPC packets reach the inbox like other packets, and the handler runs when the receiver
    // passes the bytes on here. An empty result means success.
    EXPECT_EQ(server->HandleRPCPacket(packet.bytes.data(), std::uint32_t(packet.bytes.size()), packet.from), std::nullopt);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bitLength, 35u);
    EXPECT_EQ(calls[0].sender, ClientAddress());
    // Asking for the unassigned address returns the client's own identity.
    EXPECT_EQ(calls[0].senderGuid, client->GetGuidOfAddress(PeerAddress::Unassigned()));
    EXPECT_EQ(calls[0].timestamp, stamp);
    // Limits reading to the 35 bits sent, leaving out the five padding bits of the last byte.
    BitStream args = BitStream::WithBits(payloads[0].data(), calls[0].bitLength);
    std::int32_t value = 0;
    std::uint32_t bits = 0;
    ASSERT_TRUE(args.Read(value) && args.ReadBits(bits, 3));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(bits, 5u);

    // Without a timestamp the RPC starts with its id.
    ASSERT_TRUE(client->RPC("Jump", nullptr, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false, std::nullopt));
    // The first call's packet is still in the inbox, so the second one brings the size to 2.
    ASSERT_TRUE(StepUntil([&] { return serverInbox.size() == 2; }, 20));
    EXPECT_EQ(serverInbox.back().bytes[0], ID_RPC);
}

TEST_F(PeerTransfer, UnregisteredOrMalformedRpcIsAnErrorAndCallsNothing)
{
    int calls = 0;
    server->RegisterRPC("Known", [&](const RpcCall&) { ++calls; });
    // Encoded locally and handed straight to the server, so these cases need no stepping and no
    // wire.
    const std::vector<std::uint8_t> unknown = EncodeRpc("Unknown", nullptr, std::nullopt);
    const auto error = server->HandleRPCPacket(unknown.data(), std::uint32_t(unknown.size()), ClientAddress());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Unknown"), std::string::npos);

    std::vector<std::uint8_t> truncated = EncodeRpc("Known", nullptr, std::nullopt);
    truncated.back() = 0xFF;  // claims a payload that is not there
    EXPECT_TRUE(server->HandleRPCPacket(truncated.data(), std::uint32_t(truncated.size()), ClientAddress()).has_value());
    const std::uint8_t notAnRpc[] = {kUserId, 0};
    EXPECT_TRUE(server->HandleRPCPacket(notAnRpc, sizeof notAnRpc, ClientAddress()).has_value());
    // The truncated call names a registered function, so this also shows that the length is
    // checked before the handler runs.
    EXPECT_EQ(calls, 0);
}

TEST_F(PeerTransfer, RelayedRpcReachesTheProxyWithRelayIdAndDestination)
{
    const PeerAddress destination = PeerAddress::FromOctets(10, 1, 2, 3, 4567);
    ASSERT_TRUE(client->RelayedRPC("Wave", nullptr, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), 99,
                                   ID_RELAY_TO_CLIENT, destination));
    ASSERT_TRUE(client->RelayedRPC("Wave", nullptr, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), 99,
                                   ID_RELAY_TO_SERVER, destination));
    // 77 is not a relay id, so the call fails on the client and the server's inbox stops at two
    // packets.
    EXPECT_FALSE(client->RelayedRPC("Wave", nullptr, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), 99, 77, destination));
    ASSERT_TRUE(StepUntil([&] { return serverInbox.size() == 2; }, 20));

    BitStream toClient(serverInbox[0].bytes.data(), serverInbox[0].bytes.size());
    std::uint8_t relayId = 0;
    PeerAddress decoded;
    ASSERT_TRUE(toClient.Read(relayId) && ReadAddress(toClient, decoded));
    EXPECT_EQ(relayId, ID_RELAY_TO_CLIENT);
    EXPECT_EQ(decoded, destination);
    // The relay id takes one byte and the address six, so the inner RPC begins at byte 7.
    const auto inner = ParseRpc(serverInbox[0].bytes.data() + 7, std::uint32_t(serverInbox[0].bytes.size() - 7));
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->name, "Wave");
    EXPECT_EQ(inner->timestamp, 99);

    EXPECT_EQ(serverInbox[1].bytes[0], ID_RELAY_TO_SERVER);
    // The relay to the server carries no destination: the timestamped RPC follows the relay id
    // directly.
    EXPECT_EQ(serverInbox[1].bytes[1], ID_TIMESTAMP);
}

class RecordingPlugin : public Plugin {
public:
    int updates = 0;
    std::vector<std::uint8_t> seen;
    bool consume = false;

    void Update() override { ++updates; }
    // Returning true keeps the packet from reaching Receive, so one flag lets a test switch
    // between watching and consuming.
    bool OnReceive(Packet& packet) override
    {
        seen.push_back(packet.data()[0]);
        return consume;
    }
    Peer* Attached() const { return GetPeer(); }
};

TEST_F(PeerTransfer, PluginsSeePacketsFirstAndMayConsumeThem)
{
    RecordingPlugin plugin;
    server->AttachPlugin(&plugin);
    // The second attach must have no effect. If it did, the one message sent below would be
    // recorded twice.
    server->AttachPlugin(&plugin);
    EXPECT_EQ(plugin.Attached(), server.get());
    const std::uint8_t message[] = {kUserId};
    client->Send(message, 1, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false);
    StepUntil([&] { return Has(serverInbox, kUserId); }, 20);
    EXPECT_EQ(plugin.seen, std::vector<std::uint8_t>{kUserId});
    EXPECT_GT(plugin.updates, 0);

    plugin.consume = true;
    serverInbox.clear();
    client->Send(message, 1, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false);
    // A consumed packet leaves nothing in the inbox to wait for, so a fixed ten steps are run and
    // the plugin's own record proves arrival.
    StepUntil([] { return false; }, 10);
    EXPECT_EQ(plugin.seen.size(), 2u);
    EXPECT_TRUE(serverInbox.empty());

    // The plugin is a local that is destroyed before the fixture's server, so it must be detached
    // before the test returns.
    server->DetachPlugin(&plugin);
    EXPECT_EQ(plugin.Attached(), nullptr);
    const int updates = plugin.updates;
    client->Send(message, 1, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false);
    StepUntil([&] { return Has(serverInbox, kUserId); }, 20);
    EXPECT_EQ(plugin.updates, updates);
    EXPECT_EQ(plugin.seen.size(), 2u);
}

// Kit threads and callers at once: two threads send, the caller receives.
// Run under ThreadSanitizer to check the locking.
TEST(ThreadedPeers, SendersReceiverAndKitThreadsDoNotRace)
{
    // Created without the manual flag and clock function, these peers run on their own threads and
    // real time, so nothing here calls Pump.
    auto server = Peer::Create();
    auto client = Peer::Create();
    ASSERT_TRUE(server->Startup(4, 1, 0, 0));
    server->SetMaximumIncomingConnections(2);
    ASSERT_TRUE(client->Startup(2, 1, 0, 0));
    const PeerAddress serverAddress = Loopback(server->GetInternalAddress().port);
    ASSERT_TRUE(client->Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500));

    // One deadline is shared by the waits below, so a stalled peer fails the test after about 20
    // seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Throws away packets with other ids while it looks, so it must not be used where those
    // packets still matter.
    const auto waitFor = [&](Peer& peer, std::uint8_t id) {
        while (std::chrono::steady_clock::now() < deadline) {
            if (Packet* packet = peer.Receive()) {
                const bool found = packet->data()[0] == id;
                peer.DeallocatePacket(packet);
                if (found)
                    return true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return false;
    };
    ASSERT_TRUE(waitFor(*client, ID_CONNECTION_REQUEST_ACCEPTED));

    constexpr std::uint32_t kPerSender = 500;
    std::vector<std::thread> senders;
    // The channel is captured by value because the loop changes it while the threads run. Each
    // thread keeps to one channel, so order can be checked per sender.
    for (std::uint8_t channel = 0; channel < 2; ++channel)
        senders.emplace_back([&, channel] {
            for (std::uint32_t i = 0; i < kPerSender; ++i) {
                const auto message = Numbered(channel, i);
                client->Send(message.data(), message.size(), Priority::High, Reliability::ReliableOrdered, channel, serverAddress, false);
                // Adds a read of connection state that competes with the sends and the kit's
                // threads.
                client->GetLastPing(serverAddress);
            }
        });
    // Holds the index expected next on each channel, which is also the number received so far.
    // After indexes 0 and 1 on channel 1, next[1] is 2, and anything but index 2 clears inOrder.
    std::vector<std::uint32_t> next(2, 0);
    bool inOrder = true;
    while (next[0] + next[1] < 2 * kPerSender && std::chrono::steady_clock::now() < deadline) {
        Packet* packet = server->Receive();
        if (packet == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Connection notices share this queue and carry no index, so they are released without
        // being counted.
        if (packet->data()[0] == kUserId) {
            const Received received{packet->bytes, packet->systemAddress, packet->guid};
            inOrder = inOrder && IndexOf(received) == next[packet->data()[1]];
            ++next[packet->data()[1]];
        }
        server->DeallocatePacket(packet);
    }
    // The threads use locals by reference and a joinable std::thread ends the program when
    // destroyed, so both are joined before the test goes on.
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next[0], kPerSender);
    EXPECT_EQ(next[1], kPerSender);
    client->Shutdown(100, 0, Priority::Low);
    // This id means the client announced its departure, as opposed to the server finding the
    // connection lost.
    EXPECT_TRUE(waitFor(*server, ID_DISCONNECTION_NOTIFICATION));
    server->Shutdown(0, 0, Priority::Low);
    EXPECT_FALSE(server->IsActive());
    EXPECT_EQ(server->Receive(), nullptr);
}

}  // namespace
}  // namespace netkit::test
