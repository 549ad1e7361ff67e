#pragma once
// A stand-in for the connection tester (reached at 127.0.0.1): it answers a NAT-type
// detection with the type it is given (0 to 4; other values for tests of
// bad answers), and a public-address test (253) by connecting back to the
// port named, or with 254 when told the address is unreachable. The caller
// owns the pace: Update handles every packet waiting on the tester's peer
// (pump a manual-mode peer first).

#include <cstdint>
#include <memory>

#include "External/netkit/Peer.h"

namespace quorva::fakeservices {

class FakeConnectionTester {
public:
    static constexpr std::uint16_t kDefaultPort = 10737;

    explicit FakeConnectionTester(std::unique_ptr<netkit::Peer> peer);
    ~FakeConnectionTester();
    FakeConnectionTester(const FakeConnectionTester&) = delete;
    FakeConnectionTester& operator=(const FakeConnectionTester&) = delete;

    // Listens on the port (0: one the system picks); false when it cannot be had.
    bool Start(std::uint16_t port = kDefaultPort);
    std::uint16_t Port() const { return m_Port; }
    netkit::Peer& GetPeer() { return *m_Peer; }

    void SetNatType(std::uint8_t type) { m_NatType = type; }
    void SetPublicAddressUnreachable(bool unreachable) { m_Unreachable = unreachable; }

    void Update();

private:
    void Handle(const netkit::Packet& packet);
    void AnswerPublicTest(const netkit::Packet& packet);

    std::unique_ptr<netkit::Peer> m_Peer;
    std::uint16_t m_Port = 0;
    std::uint8_t m_NatType = 0;
    bool m_Unreachable = false;
};

}  // namespace quorva::fakeservices
