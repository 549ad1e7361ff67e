/*
 * Checks that network messages survive being written to a BitStream and read back, and that
 * streams cut short and view IDs that cannot be coded are refused. Several tests go through
 * Written, which serializes a message, consumes its leading id byte and hands on a stream ready
 * for the message's Read. State frames and RPC payloads do not start with such an id, so those
 * tests write to a stream directly. The two tests around KeptStateFrame compare raw bytes instead:
 * the faster ways of producing an update must match the plain frame and StatePacker output
 * exactly. Each test builds its own streams; the constant kAddress is what they share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/ObservedStateUnchanged.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/SteadyFloats.h"

namespace {

// Writes a message, checks its id byte and leaves the stream after the id,
// where a dispatcher hands it to the reader.
template <typename Message>
netkit::BitStream Written(const Message& message, std::uint8_t id)
{
    netkit::BitStream stream;
    message.Write(stream);
    std::uint8_t first = 0;
    // These checks are EXPECT and not ASSERT because googletest's fatal assertions can be used
    // only in functions returning void. A wrong id is therefore reported, and the caller still
    // goes on to read the rest.
    EXPECT_TRUE(stream.Read(first));
    EXPECT_EQ(first, id);
    return stream;
}

// The octets all differ, so an address read back in the wrong byte order does not compare equal.
const netkit::PeerAddress kAddress = netkit::PeerAddress::FromOctets(10, 20, 30, 40, 5000);

TEST(NetworkMessages, WelcomeRoundTripsWithAnyBatchCount)
{
    for (const std::vector<std::uint32_t>& batches : {std::vector<std::uint32_t>{}, std::vector<std::uint32_t>{3, 9}}) {
        const ClientWelcome sent{0, 4, 50, batches};
        netkit::BitStream stream = Written(sent, kClientWelcomeMessage);
        // Five words are fixed, the last of them the batch count, and one word follows per batch:
        // 160 bits for no batches, 7 * 32 = 224 for two.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 32u * (5 + batches.size()));
        ClientWelcome read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read.clientPlayer, 4);
        EXPECT_EQ(read.batchSize, 50u);
        EXPECT_EQ(read.batches, batches);
    }
}

TEST(NetworkMessages, CountsAndLengthsBeyondTheBitsLeftFail)
{
    netkit::BitStream welcome;
    // The fifth word claims 1000000 batches but a single one, 7, follows. The reader has to refuse
    // the count instead of returning a partly filled list.
    for (std::uint32_t word : {1u, 0u, 1u, 50u, 1000000u, 7u})
        welcome.Write(word);
    ClientWelcome readWelcome;
    EXPECT_FALSE(readWelcome.Read(welcome));

    netkit::BitStream text;
    // The length promises 100 bytes and five follow.
    text.Write(std::int32_t(100));
    text.WriteBytes("short", 5);
    MasterText readText;
    EXPECT_FALSE(readText.Read(text));
    netkit::BitStream negative;
    // Lengths of text are signed on the wire, so a negative one must be refused too and not be
    // taken for a huge unsigned size.
    negative.Write(std::int32_t(-1));
    EXPECT_FALSE(readText.Read(negative));

    netkit::BitStream proxy;
    proxy.Write(std::int32_t(1));
    // The IP address goes on the wire with its bits inverted; the port after it does not.
    proxy.Write(std::uint32_t(~kAddress.ip));
    proxy.Write(kAddress.port);
    proxy.Write(true);
    // Nothing follows this word, so as a length it cannot be met, whether it is taken as -1 or as
    // 4294967295.
    proxy.Write(std::uint32_t(0xFFFFFFFF));
    ProxyConnect readProxy;
    EXPECT_FALSE(readProxy.Read(proxy));

    netkit::BitStream instantiate;
    // The fixed part of the payload is complete: five words, a byte and seven floats. The failure
    // can then come only from the count behind it, which announces 1000 view IDs where no bits are
    // left.
    for (int i = 0; i < 5; ++i)
        instantiate.Write(std::uint32_t(0));
    instantiate.Write(std::uint8_t(255));
    for (int i = 0; i < 7; ++i)
        instantiate.Write(0.0f);
    instantiate.Write(std::uint32_t(1000));
    NetworkInstantiatePayload readInstantiate;
    EXPECT_FALSE(readInstantiate.Read(instantiate));
}

TEST(NetworkMessages, ClientInitPlainAndThroughTheRelay)
{
    netkit::BitStream plain = Written(ClientInit{}, kClientInitMessage);
    // Without a relay the version word is all that follows the id; an absent proxyVersion takes no
    // bits, not even a flag.
    EXPECT_EQ(plain.GetNumberOfUnreadBits(), 32u);
    ClientInit read;
    ASSERT_TRUE(read.Read(plain, false));
    EXPECT_EQ(read.version, 1);
    EXPECT_FALSE(read.proxyVersion.has_value());

    netkit::BitStream relayed = Written(ClientInit{7, 1}, kClientInitMessage);
    // The bits do not say whether a proxy version comes first, so the caller passes that in. The
    // same object is read into again, and proxyVersion must go from empty to 7.
    ASSERT_TRUE(read.Read(relayed, true));
    EXPECT_EQ(read.proxyVersion, 7);
    EXPECT_EQ(read.version, 1);
}

TEST(NetworkMessages, ProxyConnectWithAndWithoutPassword)
{
    for (const std::optional<std::string>& password : {std::optional<std::string>{}, std::optional<std::string>{"pw"}}) {
        netkit::BitStream stream = Written(ProxyConnect{kAddress, password, true}, kProxyConnectMessage);
        ProxyConnect read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read.server, kAddress);
        // Comparing the optionals, not their contents, also checks that an absent password comes
        // back as absent.
        EXPECT_EQ(read.password, password);
        EXPECT_TRUE(read.useNat);
        // No bits may be left over, which shows that the reader took exactly what was written in
        // both forms.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkMessages, RelayedMessagesCarryACompleteMessage)
{
    const std::vector<std::uint8_t> inner{27, 0, 0, 0, 0, 0, 0, 0, 5, 127, 0x40, 0x40};
    for (std::uint8_t id : {kRelayToServerMessage, kRelayToClientMessage, kRelayedFromClientMessage}) {
        netkit::BitStream stream = Written(RelayedMessage{id, kAddress, inner}, id);
        RelayedMessage read;
        ASSERT_TRUE(read.Read(stream, id));
        EXPECT_EQ(read.message, inner);
        // A message on its way to the server does not convey the client address: although kAddress
        // was set when writing, the reader leaves the default one. The other two ids deliver it.
        EXPECT_EQ(read.client, id == kRelayToServerMessage ? netkit::PeerAddress{} : kAddress);
    }
    // A relayed message must contain something to relay, so a stream with no bits left is refused.
    netkit::BitStream empty;
    RelayedMessage read;
    EXPECT_FALSE(read.Read(empty, kRelayToServerMessage));
}

TEST(NetworkMessages, SmallMessagesRoundTrip)
{
    {
        netkit::BitStream stream = Written(RemoveRPCs{3, NetworkViewID::Allocated(300), 0xF0}, kRemoveRPCsMessage);
        RemoveRPCs read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read.player, 3);
        EXPECT_EQ(read.viewID, NetworkViewID::Allocated(300));
        EXPECT_EQ(read.groupMask, 0xF0u);
    }
    {
        netkit::BitStream stream = Written(RelayRequest{}, kRelayRequestMessage);
        EXPECT_TRUE(RelayRequest{}.Read(stream));
        // The answer travels under the same id as the request, so the id alone cannot tell a
        // receiver which of the two types to read.
        netkit::BitStream answer = Written(RelayAnswer{2, 40001}, kRelayRequestMessage);
        RelayAnswer read;
        ASSERT_TRUE(read.Read(answer));
        EXPECT_EQ(read.proxyVersion, 2);
        // 40001 is above 32767, so a port that passed through a signed 16-bit value would come
        // back negative.
        EXPECT_EQ(read.relayedPort, 40001);
    }
    {
        netkit::BitStream stream = Written(TesterRequest{25000}, kTesterRequestMessage);
        TesterRequest read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read.listenPort, 25000);
        netkit::BitStream nat = Written(TesterNatType{3}, kTesterNatTypeMessage);
        TesterNatType natRead;
        ASSERT_TRUE(natRead.Read(nat));
        EXPECT_EQ(natRead.natType, 3);
        netkit::BitStream failed;
        WriteTesterFailed(failed);
        // The failure message is the id byte alone, so there is nothing to read after it.
        EXPECT_EQ(failed.GetNumberOfBitsUsed(), 8u);
    }
    {
        netkit::BitStream row = Written(MasterRowID{77}, kMasterRowIDMessage);
        MasterRowID rowRead;
        ASSERT_TRUE(rowRead.Read(row));
        EXPECT_EQ(rowRead.rowID, 77u);
        const MasterRedirect redirect{kAddress, netkit::PeerAddress::FromOctets(1, 2, 3, 4, 50005)};
        netkit::BitStream moved = Written(redirect, kMasterRedirectMessage);
        MasterRedirect redirectRead;
        ASSERT_TRUE(redirectRead.Read(moved));
        EXPECT_EQ(redirectRead.masterServer, redirect.masterServer);
        EXPECT_EQ(redirectRead.facilitator, redirect.facilitator);
        for (const char* text : {"", "Server is shutting down"}) {
            netkit::BitStream message = Written(MasterText{text}, kMasterTextMessage);
            // The target starts with old text so that a reader that leaves the field untouched is
            // caught.
            MasterText textRead{"stale"};
            ASSERT_TRUE(textRead.Read(message));
            EXPECT_EQ(textRead.text, text);
        }
    }
}

TEST(NetworkMessages, StateFrameWithAndWithoutTheRelayPrefix)
{
    for (bool relayed : {false, true}) {
        const StateMessageFrame sent{relayed, 123456789, kInitialStateMessage, NetworkViewID::Scene(5, 2)};
        netkit::BitStream stream;
        ASSERT_TRUE(sent.Write(stream));
        // Nine bytes come before the message id, and the relay prefix adds a tenth.
        EXPECT_EQ(stream.GetData()[relayed ? 10 : 9], kInitialStateMessage);
        StateMessageFrame read;
        // Unlike ClientInit, the frame's reader is not told about the relay; it recognizes the
        // prefix from the stream itself.
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read.relayedToServer, relayed);
        EXPECT_EQ(read.time, 123456789);
        EXPECT_EQ(read.id, kInitialStateMessage);
        EXPECT_EQ(read.viewID, NetworkViewID::Scene(5, 2));
    }
}

// Frames written through a kept frame, first while keeping it and then from
// it, have the bits of frames written afresh: in every form of the view ID,
// with and without the relay prefix, whatever was kept before, and from a
// stream that is not at a byte boundary (where nothing is kept). An ID that
// cannot be coded is refused each time and nothing is kept.
TEST(NetworkMessages, FramesThroughAKeptFrameHaveTheSameBits)
{
    // The values sit around size steps: 1023 and 15 fill ten and four bits while 1024 needs an
    // eleventh, and 300 needs nine bits where 16384 needs fifteen.
    const NetworkViewID ids[] = {NetworkViewID::Scene(1023, 15), NetworkViewID::Scene(1024, 0),
                                 NetworkViewID::Allocated(300), NetworkViewID::Allocated(16384),
                                 NetworkViewID::Unassigned()};
    const auto bytesOf = [](const netkit::BitStream& stream) {
        return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    // One kept frame serves every combination on purpose. When the view ID or the relay flag
    // changes, what it holds belongs to another frame and must not leak into the new one.
    KeptStateFrame kept;
    for (int leadingBits : {0, 1}) {
        for (bool relayed : {false, true}) {
            for (const NetworkViewID& id : ids) {
                // At a byte boundary the first send fills the kept frame and the second is written
                // from it. The second has another time and message id, so those must be replaced
                // in the kept bytes, not copied.
                for (int send = 0; send < 2; ++send) {
                    // All eight bytes of the time differ, which exposes a wrong order or offset;
                    // the second send changes the last from 08 to 09.
                    const StateMessageFrame frame{relayed, 0x0102030405060708 + send,
                                                  send == 0 ? kStateUpdateMessage : kInitialStateMessage, id};
                    netkit::BitStream fresh, throughKept;
                    for (int i = 0; i < leadingBits; ++i) {
                        fresh.Write1();
                        throughKept.Write1();
                    }
                    ASSERT_TRUE(frame.Write(fresh));
                    fresh.Write1();  // the state's bits join the frame's
                    ASSERT_TRUE(frame.Write(throughKept, kept));
                    throughKept.Write1();
                    // The byte count is rounded up, so streams of 81 and 82 bits would both give
                    // 11 bytes. The bit counts are compared first for that reason.
                    ASSERT_EQ(throughKept.GetNumberOfBitsUsed(), fresh.GetNumberOfBitsUsed()) << id.ToString();
                    EXPECT_EQ(bytesOf(throughKept), bytesOf(fresh))
                        << id.ToString() << " relayed " << relayed << " send " << send << " leading " << leadingBits;
                    // This also covers clearing: the first write behind a leading bit must drop
                    // the frame kept by the last write at a byte boundary.
                    EXPECT_EQ(kept.byteCount != 0, leadingBits == 0);
                }
            }
        }
    }
    // 536870912 is 2^29, too large for the coding of allocated IDs. The second attempt shows that
    // the first refusal left nothing behind that could be reused.
    const StateMessageFrame uncodable{false, 1, kStateUpdateMessage, NetworkViewID::Allocated(536870912)};
    for (int send = 0; send < 2; ++send) {
        netkit::BitStream stream;
        EXPECT_FALSE(uncodable.Write(stream, kept));
        EXPECT_EQ(kept.byteCount, 0u);
    }
}

// A transform's update built in one piece from a kept frame has the bytes
// of the same update written through a stream and the packer, in every
// codable form of the view ID, with and without the relay prefix: plain, and
// under delta compression whichever floats moved (none, some, all, one that
// is not a number).
TEST(NetworkMessages, FloatUpdatesBuiltInOnePieceHaveTheBytesOfPackedOnes)
{
    const NetworkViewID ids[] = {NetworkViewID::Scene(1023, 15), NetworkViewID::Scene(1024, 0),
                                 NetworkViewID::Allocated(300), NetworkViewID::Allocated(16384)};
    const auto& deltas = kTransformStateDeltas;
    const float previous[10] = {1, 2, 3, 0, 0, 0, 1, 1, 1, 1};
    float nan[10];
    std::copy(std::begin(previous), std::end(previous), nan);
    // A NaN compares false with everything, itself included, so a plain "difference greater than
    // delta" test would never see it as moved. Both ways of building the update have to treat it
    // alike.
    nan[5] = std::numeric_limits<float>::quiet_NaN();
    // The second and fourth rows change floats by 0.000005 to 0.0002, so whether a float counts as
    // moved there depends on its entry in kTransformStateDeltas. The third row changes all ten.
    const std::vector<std::array<float, 10>> moves = {
        {1, 2, 3, 0, 0, 0, 1, 1, 1, 1},
        {1.00002f, 2, 3.000005f, 0, 0, 0, 1, 1, 1, 1},
        {-1, -2, -3, 0.5f, 0.5f, 0.5f, 0.5f, 2, 3, 4},
        {1, 2, 3, 0, 0.00005f, 0.0002f, 1, 1, 1, 0.99998f},
        std::to_array(nan),
    };
    // Generic because it takes both a BitStream and a FloatsStateMessage, which offer the same two
    // accessors.
    const auto bytesOf = [](const auto& message) {
        return std::vector<std::uint8_t>(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    };
    for (bool relayed : {false, true}) {
        for (const NetworkViewID& id : ids) {
            const StateMessageFrame frame{relayed, 0x0102030405060708, kStateUpdateMessage, id};
            KeptStateFrame kept;
            netkit::BitStream keeping;
            // This write exists to fill kept; its stream is not looked at. The messages below are
            // built from kept, so it has to succeed first.
            ASSERT_TRUE(frame.Write(keeping, kept));
            for (const std::array<float, 10>& move : moves) {
                float values[10];
                std::copy(move.begin(), move.end(), values);

                netkit::BitStream packed;
                ASSERT_TRUE(frame.Write(packed));
                std::vector<std::uint8_t> packedState;
                // The reference result: the packer compares with the previous state, appends to
                // the frame already in the stream and collects the resulting state in packedState.
                StatePacker packer(packed, &packedState, reinterpret_cast<const std::uint8_t*>(previous),
                                   int(sizeof previous), false);
                packer.Serialize(values, deltas);
                float sent[10];
                std::copy(std::begin(previous), std::end(previous), sent);
                // sent goes in as the previous state and is updated in place. The result tells
                // which floats moved, zero meaning none, and must be known before the message can
                // be built.
                const unsigned moved = TakeUnsteadyFloats(values, sent, deltas);
                const FloatsStateMessage<10> built(kept, frame.time, frame.id, values, moved);
                EXPECT_EQ(moved != 0, packer.HasChanged());
                EXPECT_EQ(bytesOf(built), bytesOf(packed)) << id.ToString() << " relayed " << relayed << " moved " << moved;
                // The states are compared as bytes because the NaN row would fail a comparison
                // with ==.
                EXPECT_EQ(std::memcmp(sent, packedState.data(), sizeof sent), 0) << id.ToString();

                netkit::BitStream plain;
                ASSERT_TRUE(frame.Write(plain));
                // With no previous state the packer writes plain values; its counterpart is the
                // constructor that takes no moved floats.
                StatePacker plainPacker(plain, false);
                plainPacker.Serialize(values, deltas);
                EXPECT_EQ(bytesOf(FloatsStateMessage<10>(kept, frame.time, frame.id, values)), bytesOf(plain))
                    << id.ToString() << " relayed " << relayed;
            }
        }
    }
}

TEST(NetworkMessages, EngineRpcPayloadsRoundTrip)
{
    NetworkInstantiatePayload sent;
    sent.group = 2;
    // Setting the last elements of the GUID and the rotation, and a middle one of the position,
    // exposes arrays that are cut short or shifted.
    sent.assetGUID[3] = 0xABCD;
    sent.componentIndex = 4;
    sent.position[1] = 1.5f;
    sent.rotation[3] = 1.0f;
    // The second ID reads back correctly only if the first consumed exactly its own bits.
    sent.viewIDs = {NetworkViewID::Allocated(101), NetworkViewID::Allocated(20000)};
    netkit::BitStream stream;
    ASSERT_TRUE(sent.Write(stream));
    NetworkInstantiatePayload read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.group, 2u);
    EXPECT_EQ(read.assetGUID[3], 0xABCDu);
    EXPECT_EQ(read.componentIndex, 4);
    EXPECT_EQ(read.position[1], 1.5f);
    EXPECT_EQ(read.rotation[3], 1.0f);
    EXPECT_EQ(read.viewIDs, sent.viewIDs);

    netkit::BitStream batch;
    ReceiveViewIDBatchPayload{6}.Write(batch);
    ReceiveViewIDBatchPayload batchRead;
    ASSERT_TRUE(batchRead.Read(batch));
    EXPECT_EQ(batchRead.batch, 6u);

    netkit::BitStream destroy;
    ASSERT_TRUE(NetworkDestroyPayload{NetworkViewID::Scene(7, 1)}.Write(destroy));
    NetworkDestroyPayload destroyRead;
    ASSERT_TRUE(destroyRead.Read(destroy));
    EXPECT_EQ(destroyRead.viewID, NetworkViewID::Scene(7, 1));
    netkit::BitStream uncodable;
    // Write reports failure for an ID it cannot code, here 2^30, so callers must check the result
    // before sending the stream.
    EXPECT_FALSE(NetworkDestroyPayload{NetworkViewID::Allocated(1u << 30)}.Write(uncodable));
}

}  // namespace
