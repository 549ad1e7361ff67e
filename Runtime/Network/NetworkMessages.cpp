/*
 * Packs the engine's messages and RPC payloads into bit streams and unpacks them again. Write and
 * Read of one struct must go through the same fields in the same order, because nothing in the
 * bits marks where a field begins. The state frame reads its own prefix and ID, while the RPC
 * payloads carry no ID. Counts and lengths taken from a stream are checked against the bits left
 * before memory is sized by them. Reads fill members as they go, so a failed Read can leave a
 * struct partly changed.
 */
#include "Runtime/Network/NetworkMessages.h"

#include "External/netkit/PacketIds.h"
#include "External/netkit/Rpc.h"
#include "Runtime/Network/NetworkCodings.h"

namespace {

constexpr std::int32_t kProtocolVersion = 1;

// The parameter type fixes the ID at one byte, whatever type the constant passed in has.
void WriteID(netkit::BitStream& stream, std::uint8_t id)
{
    stream.Write(id);
}

// A count of items of itemBits each that the stream can actually hold.
bool Plausible(const netkit::BitStream& stream, std::uint64_t count, std::uint64_t itemBits)
{
    // The 64-bit product cannot wrap for the 32-bit counts used here. Three 32-bit items need 96
    // bits, so with 95 left the count is refused.
    return count * itemBits <= stream.GetNumberOfUnreadBits();
}

bool ReadByteRun(netkit::BitStream& stream, std::uint64_t length, std::vector<std::uint8_t>& out)
{
    // The check comes before the resize, so a huge length in a short message cannot cause a huge
    // allocation.
    if (!Plausible(stream, length, 8))
        return false;
    out.resize(length);
    return stream.ReadBytes(out.data(), out.size());
}

bool ReadRest(netkit::BitStream& stream, std::vector<std::uint8_t>& out)
{
    // Rounds down to whole bytes: with 20 bits unread, 2 bytes are taken and 4 bits stay behind.
    return ReadByteRun(stream, stream.GetNumberOfUnreadBits() / 8, out);
}

}  // namespace

bool StateMessageFrame::Write(netkit::BitStream& stream) const
{
    if (relayedToServer)
        WriteID(stream, kRelayToServerMessage);
    WriteID(stream, netkit::ID_TIMESTAMP);
    stream.Write(time);
    WriteID(stream, id);
    return WriteViewID(stream, viewID);
}

// The frame is whole bytes, so one that starts on a byte is kept as the
// bytes just written. An ID that cannot be written is refused (and logged)
// exactly as above, and nothing is kept.
bool StateMessageFrame::WriteAndKeep(netkit::BitStream& stream, KeptStateFrame& kept) const
{
    const std::uint32_t start = stream.GetNumberOfBitsUsed();
    // Emptied first, so every early return leaves byteCount at 0 and Holds then answers false.
    kept = KeptStateFrame();
    if (!Write(stream))
        return false;
    // The frame was written correctly, but it straddles the stream's bytes and cannot be copied
    // out as whole ones. The caller still gets success, just without a kept frame.
    if (start % 8 != 0)
        return true;
    kept.viewID = viewID;
    kept.relayedToServer = relayedToServer;
    // The timestamp ID, time and message ID take 1 + 8 + 1 = 10 bytes, or 11 with the relay
    // prefix. That leaves 5 of the 16 bytes in kept.bytes for the view ID, a limit to respect if
    // its encoding grows.
    kept.byteCount = (stream.GetNumberOfBitsUsed() - start) / 8;
    std::memcpy(kept.bytes, stream.GetData() + start / 8, kept.byteCount);
    return true;
}

bool StateMessageFrame::Read(netkit::BitStream& stream)
{
    std::uint8_t first = 0;
    if (!stream.Read(first))
        return false;
    // The first byte is either the relay prefix or already the timestamp ID. Only after a prefix
    // is a second byte read, so that first holds the timestamp ID in both cases.
    relayedToServer = first == kRelayToServerMessage;
    if (relayedToServer && !stream.Read(first))
        return false;
    // The chain stops at the first failure. Message IDs other than the two state messages are
    // refused before the view ID is read.
    return first == netkit::ID_TIMESTAMP && stream.Read(time) && stream.Read(id) &&
           (id == kStateUpdateMessage || id == kInitialStateMessage) && ReadViewID(stream, viewID);
}

void ClientWelcome::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kClientWelcomeMessage);
    stream.Write(kProtocolVersion);
    stream.Write(serverPlayer);
    stream.Write(clientPlayer);
    stream.Write(batchSize);
    stream.Write(std::uint32_t(batches.size()));
    for (std::uint32_t batch : batches)
        stream.Write(batch);
}

bool ClientWelcome::Read(netkit::BitStream& stream)
{
    std::int32_t version = 0;
    std::uint32_t count = 0;
    // Version is read only to get past it and is not kept. The count must fit the bits left: 4
    // batches need 128.
    if (!(stream.Read(version) && stream.Read(serverPlayer) && stream.Read(clientPlayer) && stream.Read(batchSize) &&
          stream.Read(count) && Plausible(stream, count, 32)))
        return false;
    batches.resize(count);
    // These reads need no test of their own, since the check above found 32 bits for each batch.
    for (std::uint32_t& batch : batches)
        stream.Read(batch);
    return true;
}

bool RemoveRPCs::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kRemoveRPCsMessage);
    stream.Write(player);
    // The mask is written even if the view ID was refused, so the stream then holds a malformed
    // message. The caller must heed the result and not send it.
    const bool written = WriteViewID(stream, viewID);
    stream.Write(groupMask);
    return written;
}

bool RemoveRPCs::Read(netkit::BitStream& stream)
{
    return stream.Read(player) && ReadViewID(stream, viewID) && stream.Read(groupMask);
}

void ClientInit::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kClientInitMessage);
    // Nothing in the message says whether the proxy's version is present, so the reader has to be
    // told through its relayed argument.
    if (proxyVersion)
        stream.Write(*proxyVersion);
    stream.Write(version);
}

bool ClientInit::Read(netkit::BitStream& stream, bool relayed)
{
    proxyVersion.reset();
    if (relayed) {
        std::int32_t proxy = 0;
        if (!stream.Read(proxy))
            return false;
        proxyVersion = proxy;
    }
    return stream.Read(version);
}

void ProxyConnect::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kProxyConnectMessage);
    stream.Write(kProtocolVersion);
    netkit::WriteAddress(stream, server);
    // The flag keeps an empty password apart from none: an empty one is sent as true with length 0
    // and is read back as an empty string, not as an absent value.
    stream.Write(password.has_value());
    if (password) {
        stream.Write(std::uint32_t(password->size()));
        stream.WriteBytes(password->data(), password->size());
    }
    stream.Write(useNat);
    // The version is repeated as the last field. Read requires it to be there, so a message cut
    // off before its end is refused.
    stream.Write(kProtocolVersion);
}

bool ProxyConnect::Read(netkit::BitStream& stream)
{
    std::int32_t version = 0, trailer = 0;
    bool hasPassword = false;
    password.reset();
    if (!(stream.Read(version) && netkit::ReadAddress(stream, server) && stream.Read(hasPassword)))
        return false;
    if (hasPassword) {
        std::uint32_t length = 0;
        std::vector<std::uint8_t> bytes;
        if (!stream.Read(length) || !ReadByteRun(stream, length, bytes))
            return false;
        password = std::string(bytes.begin(), bytes.end());
    }
    return stream.Read(useNat) && stream.Read(trailer);
}

void RelayedMessage::Write(netkit::BitStream& stream) const
{
    WriteID(stream, id);
    // A message to the server needs no address, while the other two relay IDs name the client
    // concerned.
    if (id != kRelayToServerMessage)
        netkit::WriteAddress(stream, client);
    // No length is written; the reader takes everything to the end of the stream, so nothing may
    // be written after this.
    stream.WriteBytes(message.data(), message.size());
}

bool RelayedMessage::Read(netkit::BitStream& stream, std::uint8_t messageID)
{
    id = messageID;
    // Reset so that a reused struct does not show the client of an earlier message.
    client = netkit::PeerAddress::Unassigned();
    if (id != kRelayToServerMessage && !netkit::ReadAddress(stream, client))
        return false;
    return ReadRest(stream, message) && !message.empty();
}

void RelayRequest::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kRelayRequestMessage);
    stream.Write(kProtocolVersion);
}

bool RelayRequest::Read(netkit::BitStream& stream)
{
    std::int32_t request = 0;
    // The version is read and dropped; the result only tells that it was present.
    return stream.Read(request);
}

void RelayAnswer::Write(netkit::BitStream& stream) const
{
    // Shares its ID with RelayRequest, so a receiver must know from its own role which of the two
    // to read.
    WriteID(stream, kRelayRequestMessage);
    stream.Write(proxyVersion);
    stream.Write(relayedPort);
}

bool RelayAnswer::Read(netkit::BitStream& stream)
{
    return stream.Read(proxyVersion) && stream.Read(relayedPort);
}

void TesterRequest::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kTesterRequestMessage);
    stream.Write(listenPort);
}

bool TesterRequest::Read(netkit::BitStream& stream)
{
    return stream.Read(listenPort);
}

void TesterNatType::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kTesterNatTypeMessage);
    stream.Write(natType);
}

bool TesterNatType::Read(netkit::BitStream& stream)
{
    return stream.Read(natType);
}

void WriteTesterFailed(netkit::BitStream& stream)
{
    WriteID(stream, kTesterFailedMessage);
}

void MasterRowID::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kMasterRowIDMessage);
    stream.Write(rowID);
}

bool MasterRowID::Read(netkit::BitStream& stream)
{
    return stream.Read(rowID);
}

void MasterRedirect::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kMasterRedirectMessage);
    netkit::WriteAddress(stream, masterServer);
    netkit::WriteAddress(stream, facilitator);
}

bool MasterRedirect::Read(netkit::BitStream& stream)
{
    return netkit::ReadAddress(stream, masterServer) && netkit::ReadAddress(stream, facilitator);
}

void MasterText::Write(netkit::BitStream& stream) const
{
    WriteID(stream, kMasterTextMessage);
    stream.Write(std::int32_t(text.size()));
    stream.WriteBytes(text.data(), text.size());
}

bool MasterText::Read(netkit::BitStream& stream)
{
    std::int32_t length = 0;
    std::vector<std::uint8_t> bytes;
    text.clear();
    // The length is signed on the wire, so negative values are refused before the cast, which
    // would turn -1 into 4294967295. The text was cleared first and stays empty on failure.
    if (!stream.Read(length) || length < 0 || !ReadByteRun(stream, std::uint32_t(length), bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool NetworkInstantiatePayload::Write(netkit::BitStream& stream) const
{
    stream.Write(group);
    for (std::uint32_t word : assetGUID)
        stream.Write(word);
    stream.Write(componentIndex);
    for (float value : position)
        stream.Write(value);
    for (float value : rotation)
        stream.Write(value);
    stream.Write(std::uint32_t(viewIDs.size()));
    bool written = true;
    // WriteViewID stands on the left of the && so that it runs for every ID, even after one was
    // refused. The other way round, the first refusal would skip the rest.
    for (const NetworkViewID& viewID : viewIDs)
        written = WriteViewID(stream, viewID) && written;
    return written;
}

bool NetworkInstantiatePayload::Read(netkit::BitStream& stream)
{
    bool ok = stream.Read(group);
    // Once ok is false the && skips each further read, so the loops run out without touching the
    // stream.
    for (std::uint32_t& word : assetGUID)
        ok = ok && stream.Read(word);
    ok = ok && stream.Read(componentIndex);
    for (float& value : position)
        ok = ok && stream.Read(value);
    for (float& value : rotation)
        ok = ok && stream.Read(value);
    std::uint32_t count = 0;
    viewIDs.clear();
    // The 16 bits per ID only bound the count before the resize, so 10 IDs need at least 160 bits
    // left. Whether each ID is really there is settled by ReadViewID below.
    if (!ok || !stream.Read(count) || !Plausible(stream, count, 16))
        return false;
    viewIDs.resize(count);
    for (NetworkViewID& viewID : viewIDs)
        if (!ReadViewID(stream, viewID))
            return false;
    return true;
}

void ReceiveViewIDBatchPayload::Write(netkit::BitStream& stream) const
{
    // Must stay the same single 32-bit value that NetworkManager::RequestViewIDBatch writes and
    // ReceiveViewIDBatch reads directly.
    stream.Write(batch);
}

bool ReceiveViewIDBatchPayload::Read(netkit::BitStream& stream)
{
    return stream.Read(batch);
}

bool NetworkDestroyPayload::Write(netkit::BitStream& stream) const
{
    // Passes on a refused ID as false; NetworkManager::NetworkDestroy writes the same layout
    // itself, so the two must change together.
    return WriteViewID(stream, viewID);
}

bool NetworkDestroyPayload::Read(netkit::BitStream& stream)
{
    return ReadViewID(stream, viewID);
}
