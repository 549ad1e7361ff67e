#pragma once
// The engine's own messages. Each Write puts the id and then the fields; each
// Read takes the fields from a stream positioned just after the id, as the
// dispatcher leaves it, and fails cleanly (false) on a short or hostile
// message, never reading on past what a count or length promises.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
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

// A view ID's coding kept from one state message of a view to the next: its
// 16 or 32 bits, the most significant going first.
struct ViewIDCode {
    NetworkViewID viewID;
    std::uint32_t bits = 0;
    std::uint32_t bitCount = 0;  // 0: nothing kept
};

// The frame of a state message (127, 128): optional relay prefix 133, the
// timestamp prefix, the id and the view. The state bits follow.
struct StateMessageFrame {
    bool relayedToServer = false;
    std::int64_t time = 0;
    std::uint8_t id = kStateUpdateMessage;
    NetworkViewID viewID;

    bool Write(netkit::BitStream& stream) const;
    // The same bits, the view ID's taken from `code` when it holds this
    // frame's view ID; otherwise coded as above and then kept in `code`.
    bool Write(netkit::BitStream& stream, ViewIDCode& code) const
    {
        if (code.bitCount == 0 || code.viewID != viewID)
            return WriteAndKeepCode(stream, code);
        WriteHead(stream);
        if (code.bitCount == 16)
            stream.Write(std::uint16_t(code.bits));
        else
            stream.Write(code.bits);
        return true;
    }
    // Reads from the start of the message (its first byte is 133 or 27).
    bool Read(netkit::BitStream& stream);

private:
    // Everything before the view ID.
    void WriteHead(netkit::BitStream& stream) const
    {
        if (relayedToServer)
            stream.Write(std::uint8_t(kRelayToServerMessage));
        stream.Write(std::uint8_t(netkit::ID_TIMESTAMP));
        stream.Write(time);
        stream.Write(id);
    }
    bool WriteAndKeepCode(netkit::BitStream& stream, ViewIDCode& code) const;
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
