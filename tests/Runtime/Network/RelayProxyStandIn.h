#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "External/netkit/Peer.h"
#include "Runtime/Network/NetworkManager.h"
#include "tools/fakeservices/FakeRelayProxy.h"

// The relay proxy's stand-in on the tests' virtual clock, losing the same
// share of datagrams as the peers.
class RelayProxyStandIn
{
public:
    RelayProxyStandIn(std::function<std::int64_t()> clock, double loss)
        : proxy(netkit::Peer::Create({true, std::move(clock)}))
    {
        EXPECT_TRUE(proxy.Start(0));
        proxy.GetPeer().SetFaultInjection({31, loss});
    }

    // One round of the proxy's work, before the peers' own.
    void Step()
    {
        proxy.GetPeer().Pump();
        proxy.Update();
    }

    netkit::PeerAddress Address() const { return netkit::PeerAddress::FromOctets(127, 0, 0, 1, proxy.Port()); }

    // The peer's game goes through the proxy from its next start or connect.
    void Route(NetworkManager& peer, const std::string& password = "") const
    {
        peer.SetUseProxy(true);
        peer.SetProxyAddress(Address());
        peer.SetProxyPassword(password);
    }

    quorva::fakeservices::FakeRelayProxy proxy;
};
