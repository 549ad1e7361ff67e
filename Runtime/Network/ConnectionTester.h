#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "External/netkit/NatTypeClient.h"
#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "External/netkit/PeerAddress.h"

class NetworkManager;

// What the local network allows, learned from the connection tester over a
// kit peer of the tester's own: the kind of address translation (NAT test),
// or whether the tester can reach this server's public address (public
// test). The results are the managed ConnectionTesterStatus values.
class ConnectionTester
{
public:
    enum Status {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };

    // The clock gives whole seconds; publicAddress tells whether the machine
    // has a public address.
    ConnectionTester(NetworkManager& manager, std::unique_ptr<netkit::Peer> peer, const netkit::PeerAddress& address,
                     std::function<std::int64_t()> secondsNow, std::function<bool()> publicAddress);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // A new target; the last result is forgotten.
    void SetAddress(const netkit::PeerAddress& address);
    // Starts a test (the NAT test when forced or without a public address)
    // and returns the status it leaves.
    int Start(bool forceNatTest);
    // Once a frame: handles the tester's packets and returns the status.
    int Step();
    // Ends the running test with the status.
    void Finish(int status);
    int GetStatus() const { return m_Status; }
    netkit::Peer& GetPeer() { return *m_Peer; }

private:
    enum Mode { kIdle = 0, kNatTest = 1, kPublicTest = 2 };
    int Fail(int status);
    void Handle(std::uint8_t id, const netkit::Packet& packet);
    void RequestTest();
    void TakeNatType(const netkit::Packet& packet);

    NetworkManager& m_Manager;
    // Before the peer, which holds it while attached.
    netkit::NatTypeClient m_NatType;
    std::unique_ptr<netkit::Peer> m_Peer;
    netkit::PeerAddress m_Address;
    std::function<std::int64_t()> m_SecondsNow;
    std::function<bool()> m_PublicAddress;
    int m_Status = kUndetermined;
    Mode m_Mode = kIdle;
    std::int64_t m_StartTime = 0;
};
