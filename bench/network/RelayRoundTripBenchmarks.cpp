// One RPC from a client to the server and the server's answering RPC back,
// through the relay proxy's stand-in (relay ids 133 and 134, the server
// taking the call out of the proxy's 135 as the manager does), against the
// same two RPCs between directly connected peers, in one run. All peers are
// manual-mode peers on 127.0.0.1 without loss, each pumped as the traffic
// reaches it on its way there and back.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"
#include "External/netkit/Rpc.h"
#include "bench/support/BenchRatios.h"
#include "tools/fakeservices/FakeRelayProxy.h"

namespace {

constexpr std::uint8_t kProxyConnect = 132;
constexpr std::uint8_t kRelayedFromClient = 135;
// 135, then the client's address.
constexpr std::uint32_t kRelayedHeaderBytes = 7;

netkit::PeerAddress LoopbackOf(const netkit::Peer& peer)
{
    return netkit::PeerAddress::FromOctets(127, 0, 0, 1, peer.GetInternalAddress().port);
}

std::unique_ptr<netkit::Peer> StartedPeer()
{
    auto peer = netkit::Peer::Create({true, {}});
    peer->Startup(8, 1, 0, 0);
    peer->SetMaximumIncomingConnections(8);
    return peer;
}

void Connect(netkit::Peer& from, netkit::Peer& to, netkit::Peer* other = nullptr)
{
    const netkit::PeerAddress address = LoopbackOf(to);
    from.Connect("127.0.0.1", address.port, nullptr, 0, 12, 500);
    while (!from.IsConnected(address)) {
        for (netkit::Peer* peer : {&from, &to, other})
            if (peer != nullptr)
                peer->Pump();
    }
}

// The peer's packets: RPCs to their handlers, 135 as the manager takes a
// relayed call; everything else dropped.
void Dispatch(netkit::Peer& peer)
{
    while (netkit::Packet* packet = peer.Receive()) {
        const std::uint8_t id = packet->length() > 0 ? packet->data()[0] : 0;
        if (id == netkit::ID_RPC) {
            peer.HandleRPCPacket(packet->data(), packet->length(), packet->systemAddress);
        } else if (id == kRelayedFromClient && packet->length() > kRelayedHeaderBytes) {
            netkit::BitStream in(packet->data(), packet->length());
            in.IgnoreBits(8);
            netkit::PeerAddress client;
            netkit::ReadAddress(in, client);
            if (packet->data()[kRelayedHeaderBytes] == netkit::ID_RPC)
                peer.HandleRPCPacket(packet->data() + kRelayedHeaderBytes, packet->length() - kRelayedHeaderBytes,
                                     client);
        }
        peer.DeallocatePacket(packet);
    }
}

netkit::BitStream Payload()
{
    netkit::BitStream payload;
    payload.Write(std::int32_t(7));
    payload.Write(2.5f);
    return payload;
}

void BM_RelayedRPCRoundTrip(benchmark::State& state)
{
    auto server = StartedPeer();
    auto client = StartedPeer();
    quorva::fakeservices::FakeRelayProxy proxy(netkit::Peer::Create({true, {}}));
    proxy.Start(0);
    netkit::Peer& relay = proxy.GetPeer();
    Connect(*server, relay);
    Connect(*client, relay);
    const netkit::PeerAddress proxyAddress = LoopbackOf(relay);
    // Found once, as the direct round trip finds its server: asking a peer
    // for its address lists the machine's interfaces.
    const netkit::PeerAddress serverAddress = LoopbackOf(*server);
    // The client names its server to the proxy.
    netkit::BitStream greeting;
    greeting.Write(kProxyConnect);
    greeting.Write(std::int32_t(1));
    netkit::WriteAddress(greeting, serverAddress);
    greeting.Write(false);
    greeting.Write(false);
    greeting.Write(std::int32_t(1));
    client->Send(greeting, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, proxyAddress, false);

    const netkit::BitStream payload = Payload();
    bool answered = false;
    server->RegisterRPC("Ask", [&](const netkit::RpcCall& call) {
        server->RelayedRPC("Answer", &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                           proxyAddress, std::nullopt, netkit::ID_RELAY_TO_CLIENT, call.sender);
    });
    client->RegisterRPC("Answer", [&](const netkit::RpcCall&) { answered = true; });
    // One pass along the path there and back, each peer pumped as the call
    // reaches it; the proxy forwards between two pumps of its own.
    const auto relayOnce = [&] {
        relay.Pump();
        proxy.Update();
        relay.Pump();
    };
    const auto pumpAll = [&] {
        client->Pump();
        relayOnce();
        server->Pump();
        Dispatch(*server);
        server->Pump();
        relayOnce();
        client->Pump();
        Dispatch(*client);
    };
    for (int i = 0; i < 20; ++i)
        pumpAll();
    for (auto _ : state) {
        answered = false;
        client->RelayedRPC("Ask", &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                           proxyAddress, std::nullopt, netkit::ID_RELAY_TO_SERVER, serverAddress);
        while (!answered)
            pumpAll();
    }
}

void BM_DirectRPCRoundTrip(benchmark::State& state)
{
    auto server = StartedPeer();
    auto client = StartedPeer();
    Connect(*client, *server);
    const netkit::PeerAddress serverAddress = LoopbackOf(*server);
    const netkit::BitStream payload = Payload();
    bool answered = false;
    server->RegisterRPC("Ask", [&](const netkit::RpcCall& call) {
        server->RPC("Answer", &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, call.sender,
                    false, std::nullopt);
    });
    client->RegisterRPC("Answer", [&](const netkit::RpcCall&) { answered = true; });
    const auto pumpAll = [&] {
        client->Pump();
        server->Pump();
        Dispatch(*server);
        server->Pump();
        client->Pump();
        Dispatch(*client);
    };
    for (int i = 0; i < 20; ++i)
        pumpAll();
    for (auto _ : state) {
        answered = false;
        client->RPC("Ask", &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, serverAddress,
                    false, std::nullopt);
        while (!answered)
            pumpAll();
    }
}

BENCHMARK(BM_RelayedRPCRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectRPCRoundTrip)->Unit(benchmark::kMicrosecond);

const bool kRatio = RegisterBenchRatio("BM_RelayedRPCRoundTrip", "BM_DirectRPCRoundTrip");

}  // namespace
