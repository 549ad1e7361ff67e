/*
 * Answers connection tests on one peer, driven by repeated Update calls after Start. Each waiting
 * packet is told apart by its first byte and answered at once, so no state is kept per client.
 * What the answers say comes from the NAT type and the unreachable flag set beforehand.
 */
#include "tools/fakeservices/FakeConnectionTester.h"

#include <utility>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PacketIds.h"

namespace quorva::fakeservices {

namespace {

constexpr std::uint16_t kMaxPeers = 32;
constexpr std::uint8_t kNatTypeAnswer = 108;
constexpr std::uint8_t kPublicTestRequest = 253;
constexpr std::uint8_t kPublicAddressUnreachable = 254;

}  // namespace

FakeConnectionTester::FakeConnectionTester(std::unique_ptr<netkit::Peer> peer) : m_Peer(std::move(peer)) {}

FakeConnectionTester::~FakeConnectionTester()
{
    m_Peer->Shutdown(0);
}

bool FakeConnectionTester::Start(std::uint16_t port)
{
    if (!m_Peer->Startup(kMaxPeers, 1, port, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(kMaxPeers);
    // Read back from the peer, because a requested port of 0 leaves the choice to the system.
    m_Port = m_Peer->GetInternalAddress().port;
    return true;
}

void FakeConnectionTester::Update()
{
    while (netkit::Packet* packet = m_Peer->Receive()) {
        Handle(*packet);
        // The packet goes back to the peer here, so Handle must not keep a reference to it.
        m_Peer->DeallocatePacket(packet);
    }
}

void FakeConnectionTester::Handle(const netkit::Packet& packet)
{
    if (packet.length() == 0)
        return;
    if (packet.data()[0] == netkit::ID_NAT_TYPE_DETECTION_REQUEST) {
        const std::uint8_t answer[] = {kNatTypeAnswer, m_NatType};
        m_Peer->Send(answer, sizeof answer, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                     packet.systemAddress, false);
    } else if (packet.data()[0] == kPublicTestRequest) {
        AnswerPublicTest(packet);
    }
}

void FakeConnectionTester::AnswerPublicTest(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0;
    // Read as a signed 32-bit number and checked before narrowing: 0, -1 and 70000 are dropped
    // without a reply, 65535 passes.
    std::int32_t port = 0;
    if (!(in.Read(id) && in.Read(port)) || port <= 0 || port > 0xFFFF)
        return;
    if (m_Unreachable) {
        const std::uint8_t failed = kPublicAddressUnreachable;
        m_Peer->Send(&failed, 1, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, packet.systemAddress,
                     false);
        return;
    }
    // Success sends no message of its own; the incoming connection is the answer. The host is the
    // sender's, the port the one it named.
    m_Peer->Connect(packet.systemAddress.ToString(false), std::uint16_t(port), nullptr, 0);
}

}  // namespace quorva::fakeservices
