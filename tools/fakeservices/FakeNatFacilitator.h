#pragma once
// A stand-in for the NAT facilitator (reached at 127.0.0.1): it knows its connected
// peers by GUID and answers a punch-through request by having both sides
// probe each other (74 to both, non-zero to the side that asked), with 69
// when the target is not connected, or with the failure a test asks for.
// The caller owns the pace: Update handles every packet waiting on the
// facilitator's peer (pump a manual-mode peer first).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "External/netkit/Guid.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"
#include "External/netkit/PeerAddress.h"

namespace quorva::fakeservices {

class FakeNatFacilitator {
public:
    static constexpr std::uint16_t kDefaultPort = 50005;

    explicit FakeNatFacilitator(std::unique_ptr<netkit::Peer> peer);
    ~FakeNatFacilitator();
    FakeNatFacilitator(const FakeNatFacilitator&) = delete;
    FakeNatFacilitator& operator=(const FakeNatFacilitator&) = delete;

    // Listens on the port (0: one the system picks); false when it cannot be had.
    bool Start(std::uint16_t port = kDefaultPort);
    // Drops every connection and stops listening, as a restart begins.
    void Stop();
    std::uint16_t Port() const { return m_Port; }
    netkit::Peer& GetPeer() { return *m_Peer; }

    // The next request is answered with 71 (connection to the target lost),
    // or with 73 carrying the bit (1: the asking side started).
    void LoseTargetOnNextRequest() { m_NextFailure = Failure{netkit::ID_NAT_CONNECTION_TO_TARGET_LOST, false}; }
    void FailNextRequest(bool askingSideStarted)
    {
        m_NextFailure = Failure{netkit::ID_NAT_PUNCHTHROUGH_FAILED, askingSideStarted};
    }

    void Update();

private:
    struct Failure {
        std::uint8_t id;
        bool started;
    };

    void Handle(const netkit::Packet& packet);
    void AnswerRequest(const netkit::Packet& packet);
    void SendSucceeded(const netkit::PeerAddress& to, bool asked, const netkit::PeerAddress& other,
                       netkit::Guid otherGuid);

    std::unique_ptr<netkit::Peer> m_Peer;
    std::uint16_t m_Port = 0;
    std::unordered_map<std::uint64_t, netkit::PeerAddress> m_PeerOfGuid;
    std::optional<Failure> m_NextFailure;
};

}  // namespace quorva::fakeservices
