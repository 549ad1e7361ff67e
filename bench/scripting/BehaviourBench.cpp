/*
 * Times three ways the engine calls into scripts, each against bare mono_runtime_invoke calls of
 * the same methods: the per-frame update pass, a coroutine resumed every frame, and a message
 * carrying an integer. The behaviours are made on first use and kept in function statics, so a
 * benchmark and its counterpart work on the same objects. Creation and method lookup for the bare
 * calls happen before the timed loops. The coroutine run also needs a clock and a delayed-call
 * manager, which are set up on demand.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "bench/scripting/BenchBehaviours.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kBehaviourCount = 1000;

// Frames advance one per benchmark iteration.
class BenchClock final : public TimeManagerAccess
{
public:
    // Time follows from the frame number, 0.02 seconds a frame, so frame 100 is at 2 seconds.
    // GetInvDeltaTime must stay the inverse of this step: 1 / 0.02 = 50.
    double GetCurTime() const override { return frame * 0.02; }
    int GetFrameCount() const override { return frame; }
    float GetInvDeltaTime() const override { return 50.0f; }
    int frame = 0;
};

BenchClock& Clock()
{
    // Made and installed on the first call and never deleted, so the pointer given to
    // SetTimeManagerAccess stays valid until the process ends.
    static BenchClock* clock = [] {
        auto* made = new BenchClock;
        SetTimeManagerAccess(made);
        return made;
    }();
    return *clock;
}

// The behaviours the update pass runs, made once.
const std::vector<MonoBehaviour*>& UpdatingBehaviours()
{
    static const std::vector<MonoBehaviour*> behaviours = [] {
        MonoScript* script = ScriptFor("EmptyUpdate");
        std::vector<MonoBehaviour*> made;
        for (int i = 0; i < kBehaviourCount; ++i)
            made.push_back(AddBehaviour(script));
        // The first pass takes them in and calls Start once.
        GetBehaviourManager()->Update();
        return made;
    }();
    return behaviours;
}

void BM_BehaviourManagerUpdate(benchmark::State& state)
{
    // Called for its effect: the behaviours and their first pass with Start are done before timing
    // begins.
    UpdatingBehaviours();
    for (auto _ : state)
        GetBehaviourManager()->Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void BM_MonoRuntimeInvokeUpdates(benchmark::State& state)
{
    std::vector<MonoObject*> instances;
    for (MonoBehaviour* behaviour : UpdatingBehaviours())
        instances.push_back(behaviour->GetInstance());
    // All the behaviours share one script, so the method found through the first serves every
    // instance.
    MonoMethod* update = UpdatingBehaviours().front()->GetCachedMethod(kSlotUpdate);
    for (auto _ : state)
    {
        for (MonoObject* instance : instances)
        {
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(update, instance, nullptr, &exception));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

// The player's delayed-call manager, made here when start-up made none.
DelayedCallManager& DelayedCalls()
{
    // Start-up has to come before the check, because it may fill the slot itself.
    StartedMonoManager();
    if (GetDelayedCallManager() == nullptr)
    {
        Object* made = CreateObjectOfClass<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
        // The new manager gets its instance ID before it is published in the global slot.
        Object::AllocateInstanceID(made);
        SetGlobalManager(kDelayedCallManagerSlot, made);
    }
    return *GetDelayedCallManager();
}

// One behaviour serves both coroutine benchmarks; the script is added only on the first call.
MonoBehaviour& SpinningBehaviour()
{
    static MonoBehaviour* behaviour = AddBehaviour(ScriptFor("Spinner"));
    return *behaviour;
}

// One coroutine resumed by each frame's delayed-call pass.
void BM_CoroutineYieldNullRoundTrip(benchmark::State& state)
{
    BenchClock& clock = Clock();
    DelayedCallManager& delayed = DelayedCalls();
    MonoBehaviour& behaviour = SpinningBehaviour();
    // The coroutine is started once, outside the timing, and the loop below measures only its
    // resumptions.
    behaviour.CallMethodOrStartCoroutine(behaviour.FindMethodByName("Spin"), nullptr);
    for (auto _ : state)
    {
        // The frame number moves on before the pass, so each pass runs in a new frame and a
        // coroutine waiting for the next one can come due.
        ++clock.frame;
        delayed.Update(kRunOnFrameUpdate);
    }
    // The behaviour is shared, so its coroutine must not stay scheduled for later benchmarks.
    StopAllCoroutines(behaviour);
}

// The two calls a step makes, on an enumerator of the same method.
void BM_MoveNextAndCurrentInvokes(benchmark::State& state)
{
    MonoBehaviour& behaviour = SpinningBehaviour();
    MonoObject* exception = nullptr;
    // Calling a C# iterator method only creates its enumerator; the body does not run until the
    // first MoveNext.
    MonoObject* enumerator =
        mono_runtime_invoke(behaviour.FindMethodByName("Spin"), behaviour.GetInstance(), nullptr, &exception);
    // Pinned because the loop uses the raw pointer, which the collector must neither move nor
    // free; released after the loop.
    const std::uint32_t pin = mono_gchandle_new(enumerator, 1);
    MonoClass* klass = mono_object_get_class(enumerator);
    MonoMethod* moveNext = FindInstanceMethodByName(klass, "MoveNext");
    // C# iterator classes implement Current explicitly, so the getter's full name has the
    // interface in front, as in System.Collections.IEnumerator.get_Current, and is matched by its
    // end.
    MonoMethod* current = FindInstanceMethodBySuffix(klass, "get_Current");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mono_runtime_invoke(moveNext, enumerator, nullptr, &exception));
        benchmark::DoNotOptimize(mono_runtime_invoke(current, enumerator, nullptr, &exception));
    }
    mono_gchandle_free(pin);
}
MonoBehaviour& IntReceiver()
{
    static MonoBehaviour* behaviour = AddBehaviour(ScriptFor("IntReceiver"));
    return *behaviour;
}

// Boxes the number 7 once for both message benchmarks. The pinning handle is not kept, so the box
// stays alive and in place for the rest of the process.
MonoObject* BoxedInt()
{
    static MonoObject* boxed = [] {
        int value = 7;
        MonoObject* made = mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
        mono_gchandle_new(made, 1);
        return made;
    }();
    return boxed;
}

// The app's messages to the character script take this road.
void BM_SendMessageToScriptsInt32(benchmark::State& state)
{
    // The message is addressed to the game object and names its method as text, whereas the
    // counterpart holds the method already; the ratio therefore includes finding the receiver.
    GameObject& gameObject = *IntReceiver().GetGameObject();
    MonoObject* argument = BoxedInt();
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageToScripts(gameObject, "Take", argument));
}

void BM_MonoRuntimeInvokeTakeInt32(benchmark::State& state)
{
    MonoBehaviour& behaviour = IntReceiver();
    MonoMethod* take = behaviour.FindMethodByName("Take");
    MonoObject* instance = behaviour.GetInstance();
    // An int parameter is passed as a pointer to the raw value, here the one inside the box, which
    // stays valid because the box is pinned.
    void* params[] = {mono_object_unbox(BoxedInt())};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(take, instance, params, &exception));
    }
}
} // namespace

BENCHMARK(BM_BehaviourManagerUpdate);
BENCHMARK(BM_MonoRuntimeInvokeUpdates);
BENCHMARK(BM_CoroutineYieldNullRoundTrip);
BENCHMARK(BM_MoveNextAndCurrentInvokes);
BENCHMARK(BM_SendMessageToScriptsInt32);
BENCHMARK(BM_MonoRuntimeInvokeTakeInt32);

// The engine's benchmark comes first and the bare calls second. The strings must match the
// function names above, and the constants exist so that the registration runs during static
// initialisation.
const bool kUpdateRatioRegistered = RegisterBenchRatio("BM_BehaviourManagerUpdate", "BM_MonoRuntimeInvokeUpdates");
const bool kSendMessageRatioRegistered =
    RegisterBenchRatio("BM_SendMessageToScriptsInt32", "BM_MonoRuntimeInvokeTakeInt32");
const bool kCoroutineRatioRegistered =
    RegisterBenchRatio("BM_CoroutineYieldNullRoundTrip", "BM_MoveNextAndCurrentInvokes");
