#pragma once
// The engine's own messages. Each Write puts the id and then the fields; each
// Read takes the fields from a stream positioned just after the id, as the
// dispatcher leaves it, and fails cleanly (false) on a short or hostile
// message, never reading on past what a count or length promises.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PeerAddress.h"
#include "Runtime/Network/NetworkViewID.h"

enum NetworkMessageID : std::uint8_t {
    kStateUpdateMessage = 127,
    kInitialStateMessage = 128,
    kClientWelcomeMessage = 129,
    kRemoveRPCsMessage = 130,
    kClientInitMessage = 131,
    kProxyConnectMessage = 132,
    kRelayToServerMessage = 133,
    kRelayToClientMessage = 134,
    kRelayedFromClientMessage = 135,
    kRelayRequestMessage = 136,  // and the proxy's answer
    kTesterRequestMessage = 253,
    kTesterNatTypeMessage = 108,
    kTesterFailedMessage = 254,
    kMasterRowIDMessage = 200,
    kMasterRedirectMessage = 201,
    kMasterTextMessage = 202,
};

// A view's state-message frame kept from one message to the next: all of its
// bytes but the time and the id stay the same while its view ID and relay
// prefix do.
struct KeptStateFrame {
    NetworkViewID viewID;
    bool relayedToServer = false;
    std::uint32_t byteCount = 0;  // 0: nothing kept
    std::uint8_t bytes[16] = {};  // zero past byteCount

    // Whether the kept bytes are a frame for this view and relay prefix.
    bool Holds(const NetworkViewID& view, bool relayed) const
    {
        return byteCount != 0 && viewID == view && relayedToServer == relayed;
    }

    // The kept bytes, all 16, with this message's time and id put in.
    template <typename Byte>
    void CopyWith(std::int64_t time, std::uint8_t id, Byte* out) const
    {
        std::memcpy(out, bytes, sizeof bytes);
        Byte* const timeAt = out + (relayedToServer ? 2 : 1);
        for (int i = 0; i < 8; ++i)
            timeAt[i] = Byte(std::uint64_t(time) >> (56 - 8 * i));
        timeAt[8] = Byte(id);
    }
};

// A state message whose state is a run of floats, as a kept frame and the
// stream's float writes would put them, built in bytes of its own: no stream
// to reset or grow.
template <std::size_t N>
class FloatsStateMessage
{
public:
    // Each float behind a flag bit, as netkit::BitStream::WriteFlagged.
    FloatsStateMessage(const KeptStateFrame& frame, std::int64_t time, std::uint8_t id, const float (&values)[N],
                       unsigned flags)
    {
        frame.CopyWith(time, id, m_Bytes);
        SetEnd(netkit::BitStream::WriteFlaggedAt(m_Bytes, 8 * frame.byteCount, values, flags));
    }
    // Every float whole.
    FloatsStateMessage(const KeptStateFrame& frame, std::int64_t time, std::uint8_t id, const float (&values)[N])
    {
        frame.CopyWith(time, id, m_Bytes);
        SetEnd(netkit::BitStream::WriteAt(m_Bytes, 8 * frame.byteCount, values));
    }
    const std::uint8_t* GetData() const { return reinterpret_cast<const std::uint8_t*>(m_Bytes); }
    std::uint32_t GetNumberOfBytesUsed() const { return m_ByteCount; }

private:
    void SetEnd(std::uint32_t endBit) { m_ByteCount = (endBit + 7) / 8; }

    // The frame, every float with a flag, and the eight bytes the last
    // flagged float's store may reach; zero past what is written.
    char8_t m_Bytes[16 + (33 * N + 7) / 8 + 8] = {};
    std::uint32_t m_ByteCount = 0;
};

// The frame of a state message (127, 128): optional relay prefix 133, the
// timestamp prefix, the id and the view. The state bits follow.
struct StateMessageFrame {
    bool relayedToServer = false;
    std::int64_t time = 0;
    std::uint8_t id = kStateUpdateMessage;
    NetworkViewID viewID;

    bool Write(netkit::BitStream& stream) const;
    // The same bits, from the bytes `kept` holds when it holds this frame's
    // view and prefix and the stream is at a byte boundary; otherwise
    // written as above and then kept.
    bool Write(netkit::BitStream& stream, KeptStateFrame& kept) const
    {
        if (!kept.Holds(viewID, relayedToServer) || stream.GetNumberOfBitsUsed() % 8 != 0)
            return WriteAndKeep(stream, kept);
        std::uint8_t bytes[16];
        kept.CopyWith(time, id, bytes);
        stream.WriteZeroPaddedBlock(bytes, kept.byteCount);
        return true;
    }
    // Reads from the start of the message (its first byte is 133 or 27).
    bool Read(netkit::BitStream& stream);

private:
    bool WriteAndKeep(netkit::BitStream& stream, KeptStateFrame& kept) const;
};

struct ClientWelcome {  // 129
    std::int32_t serverPlayer = 0;
    std::int32_t clientPlayer = 0;
    std::uint32_t batchSize = 0;
    std::vector<std::uint32_t> batches;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct RemoveRPCs {  // 130
    std::int32_t player = 0;
    NetworkViewID viewID;
    std::uint32_t groupMask = 0;

    bool Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct ClientInit {  // 131; through the relay the proxy's version comes first
    std::optional<std::int32_t> proxyVersion;
    std::int32_t version = 1;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream, bool relayed);
};

struct ProxyConnect {  // 132
    netkit::PeerAddress server;
    std::optional<std::string> password;
    bool useNat = false;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

// 133 (to the server behind the proxy), 134 (to a client, with its address)
// and 135 (from a client, with its address): a complete message as bytes.
struct RelayedMessage {
    std::uint8_t id = kRelayToServerMessage;
    netkit::PeerAddress client;  // unused by 133
    std::vector<std::uint8_t> message;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream, std::uint8_t id);
};

struct RelayRequest {  // 136, server to proxy
    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct RelayAnswer {  // 136, proxy to server
    std::int32_t proxyVersion = 0;
    std::uint16_t relayedPort = 0;  // 0: no port available

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct TesterRequest {  // 253
    std::int32_t listenPort = 0;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct TesterNatType {  // 108
    std::uint8_t natType = 0;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

void WriteTesterFailed(netkit::BitStream& stream);  // 254, nothing after the id

struct MasterRowID {  // 200
    std::uint32_t rowID = 0;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct MasterRedirect {  // 201
    netkit::PeerAddress masterServer;
    netkit::PeerAddress facilitator;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct MasterText {  // 202
    std::string text;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

// The payloads of the four engine RPCs (no id: the RPC envelope names them).
struct NetworkInstantiatePayload {
    std::uint32_t group = 0;
    std::uint32_t assetGUID[4] = {};
    std::uint8_t componentIndex = 255;  // 255: the game object itself
    float position[3] = {};
    float rotation[4] = {};
    std::vector<NetworkViewID> viewIDs;

    bool Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct ReceiveViewIDBatchPayload {
    std::uint32_t batch = 0;

    void Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};

struct NetworkDestroyPayload {
    NetworkViewID viewID;

    bool Write(netkit::BitStream& stream) const;
    bool Read(netkit::BitStream& stream);
};
// "__RPCRequestViewIDBatch" carries an empty payload.
