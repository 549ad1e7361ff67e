// 10,000 queued packets of id 1, which the network manager ignores, routed
// by one NetworkUpdate, against a plain loop of Receive and DeallocatePacket
// on the same peer, in one run. The peer hands out packets it holds, so both
// sides measure the handling around the kit rather than the sockets; it is
// defined in its own file so that neither side's calls to it are inlined.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "External/netkit/Peer.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Network/NetworkManager.h"
#include "bench/network/QueuedPacketsPeer.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kPackets = 10000;

struct ManagerWithQueuedPackets {
    ManagerWithQueuedPackets()
    {
        // The program's one engine start, shared with the RPC benchmark.
        StartedMonoManager();
        NetworkManager::SetPeerFactory([this] {
            auto owned = MakeQueuedPacketsPeer(kPackets);
            peer = owned.get();
            return owned;
        });
        manager = static_cast<NetworkManager*>(CreateObjectOfClass<NetworkManager>(kMemBaseObject, kCreateObjectDefault));
        NetworkManager::SetPeerFactory(nullptr);
    }
    ~ManagerWithQueuedPackets() { DestroySingleObject(manager); }

    netkit::Peer* peer = nullptr;
    NetworkManager* manager = nullptr;
};

void BM_NetworkUpdateIgnoredPackets(benchmark::State& state)
{
    ManagerWithQueuedPackets scene;
    for (auto _ : state) {
        RewindQueuedPackets(*scene.peer);
        scene.manager->NetworkUpdate();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPackets);
}

void BM_ReceiveAndDeallocate(benchmark::State& state)
{
    ManagerWithQueuedPackets scene;
    netkit::Peer& peer = *scene.peer;
    for (auto _ : state) {
        RewindQueuedPackets(peer);
        while (netkit::Packet* packet = peer.Receive())
            peer.DeallocatePacket(packet);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPackets);
}

BENCHMARK(BM_NetworkUpdateIgnoredPackets);
BENCHMARK(BM_ReceiveAndDeallocate);

const bool kRatios = RegisterBenchRatio("BM_NetworkUpdateIgnoredPackets", "BM_ReceiveAndDeallocate");

}  // namespace
