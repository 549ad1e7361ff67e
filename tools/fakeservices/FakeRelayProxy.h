#pragma once
// A stand-in for the relay proxy (reached at 127.0.0.1): it gives a server a relayed
// port and carries the traffic between the server and the clients that
// reach it through the proxy. The caller owns the pace: Update handles every
// packet waiting on the proxy's peer (pump a manual-mode peer first).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "External/netkit/Peer.h"
#include "External/netkit/PeerAddress.h"

namespace quorva::fakeservices {

class FakeRelayProxy {
public:
    static constexpr std::int32_t kProxyVersion = 2;
    static constexpr std::uint16_t kDefaultPort = 10746;

    explicit FakeRelayProxy(std::unique_ptr<netkit::Peer> peer);
    ~FakeRelayProxy();
    FakeRelayProxy(const FakeRelayProxy&) = delete;
    FakeRelayProxy& operator=(const FakeRelayProxy&) = delete;

    // Listens on the port (0: one the system picks); false when it cannot
    // be had.
    bool Start(std::uint16_t port = kDefaultPort);
    std::uint16_t Port() const { return m_Port; }
    netkit::Peer& GetPeer() { return *m_Peer; }

    // The port reported to a server asking for relay; 0 reports none free.
    void SetRelayedPort(std::uint16_t port) { m_RelayedPort = port; }
    // The proxy's own connection password (empty: none).
    void SetPassword(const std::string& password);

    void Update();

private:
    void Handle(const netkit::Packet& packet);
    void RegisterClient(const netkit::Packet& packet);
    void RelayFromClient(const netkit::PeerAddress& client, const std::uint8_t* message, std::size_t length);
    void RelayToClient(const netkit::Packet& packet);
    void AnswerRelayRequest(const netkit::PeerAddress& server);
    void ClientLeft(const netkit::PeerAddress& client);

    std::unique_ptr<netkit::Peer> m_Peer;
    std::uint16_t m_Port = 0;
    std::uint16_t m_RelayedPort = 40000;
    // Each relayed client and the server it asked for.
    std::unordered_map<netkit::PeerAddress, netkit::PeerAddress, netkit::PeerAddressHash> m_ServerOfClient;
};

}  // namespace quorva::fakeservices
