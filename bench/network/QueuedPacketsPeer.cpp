/*
 * Stands in for a network peer without any sockets: it hands out a prepared run of packets and
 * answers the rest of the peer interface with constants. Callers create it through the factory,
 * drain it with Receive until that returns null, and rewind it to get the same packets again. A
 * flag fixed at construction decides whether it acts as a started peer; no call changes it later.
 */
#include "bench/network/QueuedPacketsPeer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class QueuedPacketsPeer final : public netkit::Peer {
public:
    QueuedPacketsPeer(std::size_t packets, bool started) : m_Packets(packets), m_Started(started)
    {
        // Each packet is four bytes, beginning with the id 1, and names port 4000 on the loopback
        // address as its sender.
        for (netkit::Packet& packet : m_Packets) {
            packet.bytes = {1, 0, 0, 0};
            packet.systemAddress = netkit::PeerAddress::FromOctets(127, 0, 0, 1, 4000);
        }
    }
    // Moves only the read position. The packets are not rebuilt, so changes a receiver made to
    // their bytes would still be there on the next pass.
    void Rewind() { m_Next = 0; }

    // Returns a pointer into m_Packets, which is never resized after construction, so it stays
    // valid for the life of the peer. Null marks the end of the run and stops a receive loop; an
    // empty run gives null at once.
    netkit::Packet* Receive() override { return m_Next < m_Packets.size() ? &m_Packets[m_Next++] : nullptr; }
    // The packets belong to the vector and are handed out again after a rewind, so nothing may be
    // freed here.
    void DeallocatePacket(netkit::Packet*) override {}

    // Reports the flag without setting anything: a peer made with started false refuses every
    // start and stays inactive.
    bool Startup(std::uint16_t, int, std::uint16_t, int) override { return m_Started; }
    bool Connect(const std::string&, std::uint16_t, const char*, int, int, int) override { return false; }
    void Shutdown(int, std::uint8_t, netkit::Priority) override {}
    bool IsActive() const override { return m_Started; }
    // False even for a started peer, so code that asks for a connection before sending finds none.
    bool IsConnected(const netkit::PeerAddress&, bool, bool) const override { return false; }
    std::uint16_t NumberOfConnections() const override { return 0; }
    std::uint16_t GetMaximumNumberOfPeers() const override { return 0; }
    bool Send(const std::uint8_t*, std::size_t, netkit::Priority, netkit::Reliability, std::uint8_t,
              const netkit::PeerAddress&, bool) override
    {
        // Success here means accepted, not delivered; the bytes are dropped.
        return m_Started;
    }
    void RegisterRPC(const std::string&, netkit::RpcHandler) override {}
    bool RPC(const std::string&, const netkit::BitStream*, netkit::Priority, netkit::Reliability, std::uint8_t,
             const netkit::PeerAddress&, bool, std::optional<std::int64_t>) override
    {
        return false;
    }
    bool RelayedRPC(const std::string&, const netkit::BitStream*, netkit::Priority, netkit::Reliability, std::uint8_t,
                    const netkit::PeerAddress&, std::optional<std::int64_t>, std::uint8_t,
                    const netkit::PeerAddress&) override
    {
        return false;
    }
    std::optional<std::string> HandleRPCPacket(const std::uint8_t*, std::uint32_t, const netkit::PeerAddress&) override
    {
        return std::nullopt;
    }
    bool Ping(const std::string&, std::uint16_t, bool) override { return false; }
    void SetMaximumIncomingConnections(std::uint16_t) override {}
    std::uint16_t GetMaximumIncomingConnections() const override { return 0; }
    void SetIncomingPassword(const char*, int) override {}
    // Sets the length to 0 and leaves the buffer untouched. The length pointer is written without
    // a check, so it must not be null.
    void GetIncomingPassword(char*, int* length) const override { *length = 0; }
    void CloseConnection(const netkit::PeerAddress&, bool, std::uint8_t, netkit::Priority) override {}
    void InitializeSecurity() override {}
    void DisableSecurity() override {}
    void AddToBanList(const std::string&) override {}
    void ClearBanList() override {}
    netkit::PeerAddress GetInternalAddress(const netkit::PeerAddress&) const override
    {
        // Port 4001 differs from the packets' sender port, so a started peer's own address never
        // equals the address its packets come from.
        return m_Started ? netkit::PeerAddress::FromOctets(127, 0, 0, 1, 4001) : netkit::PeerAddress();
    }
    netkit::PeerAddress GetExternalAddress(const netkit::PeerAddress&) const override { return {}; }
    netkit::Guid GetGuidOfAddress(const netkit::PeerAddress&) const override { return {}; }
    int GetLastPing(const netkit::PeerAddress&) const override { return -1; }
    void AttachPlugin(netkit::Plugin*) override {}
    void DetachPlugin(netkit::Plugin*) override {}
    // The clock stands still, so a wait measured by this peer's time would never end.
    std::int64_t GetTime() const override { return 0; }
    void Pump() override {}
    void SetFaultInjection(const netkit::FaultSettings&) override {}
    netkit::FaultCounters GetFaultCounters() const override { return {}; }
    netkit::DatagramCounters GetDatagramCounters() const override { return {}; }
    void SetLogCallback(std::function<void(const std::string&)>) override {}

private:
    std::vector<netkit::Packet> m_Packets;
    // Index of the next packet to hand out; it stops at the packet count, where Receive gives null
    // until a rewind.
    std::size_t m_Next = 0;
    bool m_Started = false;
};

}  // namespace

// The caller owns the peer and sees it only through the base interface, as the class is private to
// this file.
std::unique_ptr<netkit::Peer> MakeQueuedPacketsPeer(std::size_t packets, bool started)
{
    return std::make_unique<QueuedPacketsPeer>(packets, started);
}

// The cast is unchecked, so the peer has to come from MakeQueuedPacketsPeer; with any other
// implementation the behaviour is undefined.
void RewindQueuedPackets(netkit::Peer& peer)
{
    static_cast<QueuedPacketsPeer&>(peer).Rewind();
}
