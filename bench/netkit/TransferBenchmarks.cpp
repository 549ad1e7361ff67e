// 10,000 reliable-ordered 100-byte messages between two manual-mode peers on
// 127.0.0.1, against raw sendto/recvfrom of the same payload packed the way
// the kit packs it: as many whole messages as fit a 1,200-byte datagram.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"
#include "External/netkit/UdpSocket.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kMessages = 10000;
constexpr std::size_t kMessageBytes = 100;
// The kit's per-message header (4 bytes, reliable number, order index) and
// datagram header, so the baseline sends as many datagrams of the same size.
constexpr std::size_t kKitMessageBytes = kMessageBytes + 12;
constexpr std::size_t kMessagesPerDatagram = (1200 - 6) / kKitMessageBytes;

netkit::PeerAddress LoopbackOf(const netkit::Peer& peer)
{
    return netkit::PeerAddress::FromOctets(127, 0, 0, 1, peer.GetInternalAddress().port);
}

int Drain(netkit::Peer& peer)
{
    int received = 0;
    while (netkit::Packet* packet = peer.Receive()) {
        received += packet->data()[0] == 200 ? 1 : 0;
        peer.DeallocatePacket(packet);
    }
    return received;
}

void BM_KitReliableOrdered(benchmark::State& state)
{
    auto server = netkit::Peer::Create({true, {}});
    auto client = netkit::Peer::Create({true, {}});
    server->Startup(4, 1, 0, 0);
    server->SetMaximumIncomingConnections(2);
    client->Startup(2, 1, 0, 0);
    const netkit::PeerAddress serverAddress = LoopbackOf(*server);
    client->Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500);
    while (!client->IsConnected(serverAddress)) {
        client->Pump();
        server->Pump();
        Drain(*client);
        Drain(*server);
    }
    std::vector<std::uint8_t> message(kMessageBytes, 7);
    message[0] = 200;
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i)
            client->Send(message.data(), message.size(), netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                         serverAddress, false);
        int received = 0;
        while (received < kMessages) {
            client->Pump();
            server->Pump();
            received += Drain(*server);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kMessages);
}

void BM_RawDatagrams(benchmark::State& state)
{
    netkit::UdpSocket sender, receiver;
    sender.Open(0);
    receiver.Open(0);
    const netkit::PeerAddress to = netkit::PeerAddress::FromOctets(127, 0, 0, 1, receiver.LocalPort());
    std::vector<std::uint8_t> datagram(6 + kMessagesPerDatagram * kKitMessageBytes, 7);
    std::uint8_t buffer[2048];
    netkit::PeerAddress from;
    // Sent in bursts the receive buffer holds, as the kit's window does.
    constexpr int kBurst = 64;
    const int datagrams = int((kMessages + kMessagesPerDatagram - 1) / kMessagesPerDatagram);
    for (auto _ : state) {
        int received = 0;
        for (int sent = 0; sent < datagrams;) {
            const int burstEnd = std::min(datagrams, sent + kBurst);
            for (; sent < burstEnd; ++sent)
                sender.SendTo(datagram.data(), datagram.size(), to);
            while (received < sent)
                if (receiver.ReceiveFrom(buffer, sizeof buffer, from))
                    ++received;
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kMessages);
}

BENCHMARK(BM_KitReliableOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDatagrams)->Unit(benchmark::kMillisecond);

const bool kRatio = RegisterBenchRatio("BM_KitReliableOrdered", "BM_RawDatagrams");

}  // namespace
