// One send tick of the network manager over 100 network views observing
// transforms in delta mode, the state messages built and handed to a peer
// that sends nothing, against the same 100 messages written with the bit
// stream's bare writes of the same values (the same bits), in one run: once
// with every position moving (the tick's side moves its transforms, the
// baseline stores its positions; timing pauses would cost more than the
// baseline), once with nothing changed, where the baseline is a memcmp of
// the 100 previous and current states.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "bench/network/QueuedPacketsPeer.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kViews = 100;
// A transform's state: position, rotation and scale.
constexpr std::size_t kStateBytes = 10 * sizeof(float);

// A clock moved by hand, a second at a time: more than the send interval, so
// every tick of the manager sends.
class SteppedClock final : public TimeManagerClock
{
public:
    double Now() override { return now; }
    void Sleep(double) override {}

    double now = 0.0;
};

// A server with one player and 100 views of its own, each on a game object
// whose transform it observes; its ticks are the manager's own send step.
struct ServerWithViews {
    ServerWithViews()
    {
        StartedMonoManager();
        previousTime = GetGlobalManager(kTimeManagerSlot);
        time = static_cast<TimeManager*>(CreateObjectOfClass<TimeManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(time);
        time->SetClock(&clock);
        time->ResetTime();
        SetGlobalManager(kTimeManagerSlot, time);
        previous = GetGlobalManager(kNetworkManagerSlot);
        NetworkManager::SetPeerFactory([] { return MakeQueuedPacketsPeer(0, true); });
        manager = static_cast<NetworkManager*>(CreateObjectOfClass<NetworkManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(manager);
        NetworkManager::SetPeerFactory(nullptr);
        SetGlobalManager(kNetworkManagerSlot, manager);
        manager->InitializeServer(4, 0, false);
        netkit::BitStream greeting;
        ClientInit().Write(greeting);
        netkit::Packet packet;
        packet.bytes.assign(greeting.GetData(), greeting.GetData() + greeting.GetNumberOfBytesUsed());
        packet.systemAddress = netkit::PeerAddress::FromOctets(127, 0, 0, 1, 5000);
        manager->ProcessPacket(packet);
        for (int i = 0; i < kViews; ++i) {
            GameObject& gameObject = CreateGameObject("Moving", {"Transform", "NetworkView"});
            auto* view = gameObject.QueryComponent<NetworkView>();
            manager->SetViewID(*view, NetworkViewID::Scene(std::uint32_t(i + 1), 0));
            views.push_back(view);
            transforms.push_back(gameObject.QueryComponent<Transform>());
        }
        Tick();  // the initial states
    }
    ~ServerWithViews()
    {
        for (NetworkView* view : views)
            DestroyObjectImmediately(view->GetGameObject());
        manager->Disconnect(0, true);
        SetGlobalManager(kNetworkManagerSlot, previous);
        DestroySingleObject(manager);
        SetGlobalManager(kTimeManagerSlot, previousTime);
        DestroySingleObject(time);
    }
    void Tick()
    {
        clock.now += 1.0;
        manager->SendStateTick();
    }

    SteppedClock clock;
    Object* previousTime = nullptr;
    TimeManager* time = nullptr;
    Object* previous = nullptr;
    NetworkManager* manager = nullptr;
    std::vector<NetworkView*> views;
    std::vector<Transform*> transforms;
};

// Moves every transform's position by a step no delta hides. Only the
// position is set: setting the whole local TRS would also normalise the
// rotation and reclassify the scale, work that is not the send tick's.
void Move(std::vector<Transform*>& transforms, float offset)
{
    for (Transform* transform : transforms)
        transform->SetLocalPosition(Vector3f(offset, -offset, offset * 0.5f));
}

void BM_SendTickMovingTransforms(benchmark::State& state)
{
    ServerWithViews scene;
    float offset = 0.0f;
    for (auto _ : state) {
        offset += 1.0f;
        Move(scene.transforms, offset);
        scene.Tick();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kViews);
}

// The bits of a moved transform's update: the frame, then a 1 and the value
// for each position coordinate and a 0 for each unchanged rotation and scale
// value; the positions are stored as the transforms would store them.
void BM_BareStreamStateMessages(benchmark::State& state)
{
    std::vector<Vector3f> positions(kViews);
    netkit::BitStream message;
    float offset = 0.0f;
    for (auto _ : state) {
        offset += 1.0f;
        for (Vector3f& position : positions)
            position = Vector3f(offset, -offset, offset * 0.5f);
        for (int i = 0; i < kViews; ++i) {
            message.Reset();
            message.Write(std::uint8_t(netkit::ID_TIMESTAMP));
            message.Write(std::int64_t(0));
            message.Write(std::uint8_t(kStateUpdateMessage));
            WriteViewID(message, NetworkViewID::Scene(std::uint32_t(i + 1), 0));
            for (const float value : {positions[std::size_t(i)].x, positions[std::size_t(i)].y, positions[std::size_t(i)].z}) {
                message.Write1();
                message.Write(value);
            }
            for (int unchanged = 0; unchanged < 7; ++unchanged)
                message.Write0();
            benchmark::DoNotOptimize(message.GetData());
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kViews);
}

void BM_SendTickUnchangedTransforms(benchmark::State& state)
{
    ServerWithViews scene;
    for (auto _ : state)
        scene.Tick();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kViews);
}

void BM_MemcmpUnchangedStates(benchmark::State& state)
{
    std::vector<std::array<std::uint8_t, kStateBytes>> previous(kViews);
    std::vector<std::array<std::uint8_t, kStateBytes>> current(kViews);
    for (auto _ : state) {
        int changed = 0;
        for (int i = 0; i < kViews; ++i)
            changed += std::memcmp(previous[std::size_t(i)].data(), current[std::size_t(i)].data(), kStateBytes) != 0;
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kViews);
}

BENCHMARK(BM_SendTickMovingTransforms);
BENCHMARK(BM_BareStreamStateMessages);
BENCHMARK(BM_SendTickUnchangedTransforms);
BENCHMARK(BM_MemcmpUnchangedStates);

const bool kMovingRatio = RegisterBenchRatio("BM_SendTickMovingTransforms", "BM_BareStreamStateMessages");
const bool kUnchangedRatio = RegisterBenchRatio("BM_SendTickUnchangedTransforms", "BM_MemcmpUnchangedStates");

}  // namespace
