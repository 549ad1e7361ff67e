#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "External/netkit/BitStream.h"
#include "External/netkit/FaultInjector.h"
#include "External/netkit/Guid.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PeerAddress.h"
#include "External/netkit/Reliability.h"
#include "External/netkit/Rpc.h"

namespace netkit {

class Plugin;

struct PeerOptions {
    // No kit thread: the caller drives the peer with Pump().
    bool manualPump = false;
    // Milliseconds; the machine's monotonic clock when empty.
    std::function<std::int64_t()> clock;
};

// Datagrams the peer refused, by reason.
struct DatagramCounters {
    std::uint64_t received = 0;
    std::uint64_t malformed = 0;
    std::uint64_t unknownSource = 0;
    std::uint64_t tampered = 0;
};

// One endpoint: connections to other peers over one UDP socket, with
// reliability, ordering, RPCs and connection events delivered as packets.
// Every operation may be called from any thread; packets wait for Receive.
class Peer {
public:
    static std::unique_ptr<Peer> Create(PeerOptions options = {});
    virtual ~Peer() = default;

    // False when the socket cannot be bound or the peer already runs. The
    // thread priority is accepted and not applied: changing it needs
    // privileges the kit does not ask for.
    virtual bool Startup(std::uint16_t maxPeers, int threadSleepMs, std::uint16_t localPort, int threadPriority) = 0;
    // Starts an attempt; its outcome arrives as a packet (14, or 15, 16, 18,
    // 21, 22, 23). False when the peer is inactive, the host is unknown, an
    // attempt to it is already running or every peer slot is taken.
    virtual bool Connect(const std::string& host, std::uint16_t port, const char* password, int passwordLength,
                         int attempts = 12, int intervalMs = 500) = 0;
    // Notifies every connection, waits up to blockMs for the notices to be
    // acknowledged, then closes everything. Undelivered packets are dropped.
    virtual void Shutdown(int blockMs, std::uint8_t channel = 0, Priority priority = Priority::Low) = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsConnected(const PeerAddress& address, bool includeInProgress = false, bool includeDisconnecting = false) const = 0;
    virtual std::uint16_t NumberOfConnections() const = 0;
    virtual std::uint16_t GetMaximumNumberOfPeers() const = 0;

    // The next packet, or null. The caller returns it with DeallocatePacket.
    virtual Packet* Receive() = 0;
    virtual void DeallocatePacket(Packet* packet) = 0;
    // Queues a message (byte 0 is its id; id 1 is refused) to one connection,
    // or with broadcast to every connection but that address.
    virtual bool Send(const std::uint8_t* data, std::size_t length, Priority priority, Reliability reliability,
                      std::uint8_t channel, const PeerAddress& address, bool broadcast) = 0;
    bool Send(const BitStream& stream, Priority priority, Reliability reliability, std::uint8_t channel,
              const PeerAddress& address, bool broadcast)
    {
        return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, address, broadcast);
    }

    virtual void RegisterRPC(const std::string& name, RpcHandler handler) = 0;
    virtual bool RPC(const std::string& name, const BitStream* payload, Priority priority, Reliability reliability,
                     std::uint8_t channel, const PeerAddress& address, bool broadcast,
                     std::optional<std::int64_t> timestamp) = 0;
    // An RPC wrapped for a relay: relay id 133 (for the server behind the
    // proxy) or 134 (followed by the final destination's address), sent to
    // the proxy.
    virtual bool RelayedRPC(const std::string& name, const BitStream* payload, Priority priority, Reliability reliability,
                            std::uint8_t channel, const PeerAddress& proxy, std::optional<std::int64_t> timestamp,
                            std::uint8_t relayId, const PeerAddress& destination) = 0;
    // Runs the handler registered for the RPC in the bytes; the error text
    // when the bytes are no RPC or name no registered handler.
    virtual std::optional<std::string> HandleRPCPacket(const std::uint8_t* data, std::uint32_t length,
                                                       const PeerAddress& sender) = 0;

    // Sends an unconnected ping; a pong (28) comes back from a running peer.
    virtual bool Ping(const std::string& host, std::uint16_t port, bool onlyIfAccepting = false) = 0;

    virtual void SetMaximumIncomingConnections(std::uint16_t count) = 0;
    virtual std::uint16_t GetMaximumIncomingConnections() const = 0;
    // Null or length 0 clears the password.
    virtual void SetIncomingPassword(const char* password, int length) = 0;
    // Copies at most *length bytes and sets *length to the password's length.
    virtual void GetIncomingPassword(char* buffer, int* length) const = 0;
    virtual void CloseConnection(const PeerAddress& address, bool sendNotification, std::uint8_t channel = 0,
                                 Priority priority = Priority::Low) = 0;
    // Connections made from now on are authenticated with a session key.
    virtual void InitializeSecurity() = 0;
    virtual void DisableSecurity() = 0;
    virtual void AddToBanList(const std::string& ipText) = 0;
    virtual void ClearBanList() = 0;

    // Own addresses for the unassigned address: this machine's, and the one
    // other peers see (learned when connecting; the machine's until then).
    virtual PeerAddress GetInternalAddress(const PeerAddress& address = PeerAddress::Unassigned()) const = 0;
    virtual PeerAddress GetExternalAddress(const PeerAddress& address = PeerAddress::Unassigned()) const = 0;
    // Own GUID for the unassigned address, a connection's GUID, else unassigned.
    virtual Guid GetGuidOfAddress(const PeerAddress& address) const = 0;
    // Round trip in ms to a connection, -1 when unknown.
    virtual int GetLastPing(const PeerAddress& address) const = 0;

    virtual void AttachPlugin(Plugin* plugin) = 0;
    virtual void DetachPlugin(Plugin* plugin) = 0;

    // The peer's clock in ms.
    virtual std::int64_t GetTime() const = 0;
    // Manual mode: one pass of socket and timer work.
    virtual void Pump() = 0;

    virtual void SetFaultInjection(const FaultSettings& settings) = 0;
    virtual FaultCounters GetFaultCounters() const = 0;
    virtual DatagramCounters GetDatagramCounters() const = 0;
    // Where the kit's own log lines go (none by default).
    virtual void SetLogCallback(std::function<void(const std::string&)> log) = 0;
};

}  // namespace netkit
