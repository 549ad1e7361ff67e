#pragma once
// The multiplayer services' stand-ins (master server, NAT facilitator,
// relay proxy, connection tester) on their default ports, each on a kit peer of its own
// thread, served by one thread until stopped. The kit's sockets listen on
// every interface: a machine open to its network offers them there too.

#include <atomic>
#include <thread>

#include "tools/fakeservices/FakeConnectionTester.h"
#include "tools/fakeservices/FakeMasterServer.h"
#include "tools/fakeservices/FakeNatFacilitator.h"
#include "tools/fakeservices/FakeRelayProxy.h"

namespace quorva::fakeservices {

class FakeMultiplayerServices {
public:
    FakeMultiplayerServices();
    ~FakeMultiplayerServices();
    FakeMultiplayerServices(const FakeMultiplayerServices&) = delete;
    FakeMultiplayerServices& operator=(const FakeMultiplayerServices&) = delete;

    // False when a port cannot be had; nothing is served then.
    bool start();
    void stop();

private:
    FakeMasterServer master_;
    FakeNatFacilitator facilitator_;
    FakeRelayProxy proxy_;
    FakeConnectionTester tester_;
    std::thread server_;
    std::atomic<bool> stopping_{false};
};

}  // namespace quorva::fakeservices
