// A frame's delivery of 100 queued app messages (each with an integer) to a
// script's empty method, against 100 direct messages by name with the same
// integer boxed for each, to the same game object. Finding the receiver by
// path walks every active game object, so the ratio grows with what earlier
// benchmarks of the program left in the scene: the "active objects" counter
// says how many that was.

#include <benchmark/benchmark.h>

#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "bench/scripting/BenchBehaviours.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kMessages = 100;
constexpr const char* kReceiverName = "MessageBenchReceiver";

GameObject& Receiver()
{
    static GameObject* gameObject = [] {
        GameObject* made = AddBehaviour(ScriptFor("IntReceiver"))->GetGameObject();
        made->SetName(kReceiverName);
        return made;
    }();
    return *gameObject;
}

ObjectMessage TakeSeven()
{
    ObjectMessage message{kReceiverName, "Take", MessageArgument()};
    message.argument.kind = MessageArgument::kInteger;
    message.argument.integerValue = 7;
    return message;
}

void BM_DeliverQueuedObjectMessages(benchmark::State& state)
{
    Receiver();
    ObjectMessageQueue& queue = GetObjectMessageQueue();
    const ObjectMessage message = TakeSeven();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kMessages; ++i)
            queue.Add(&message, 1);
        state.ResumeTiming();
        DeliverQueuedObjectMessages(queue);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    const ActiveGameObjectLists lists = GetActiveGameObjectLists();
    state.counters["active objects"] = static_cast<double>(lists.tagged.Size() + lists.untagged.Size());
}

void BM_DirectSendMessageToScripts(benchmark::State& state)
{
    GameObject& gameObject = Receiver();
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
        {
            int value = 7;
            MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
            benchmark::DoNotOptimize(SendMessageToScripts(gameObject, "Take", boxed));
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
} // namespace

BENCHMARK(BM_DeliverQueuedObjectMessages);
BENCHMARK(BM_DirectSendMessageToScripts);

const bool kQueuedMessageRatioRegistered =
    RegisterBenchRatio("BM_DeliverQueuedObjectMessages", "BM_DirectSendMessageToScripts");
