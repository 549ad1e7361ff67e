/*
 * Times three things a script does with its game object: reading the animation shortcut, finding a
 * component by type and sending a message. The first two are set against internal calls that
 * return null, the third against native code sending the same message to the same object.
 * BenchCharacter creates that object once, and RunLoop passes its transform to each managed loop.
 */
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

// The baselines: internal calls of the same shapes that find nothing.
MonoObject* EmptyObjectGetter(MonoObject*)
{
    return nullptr;
}

// Takes a type object as well, so the baseline includes passing the second argument that a search
// by type needs.
MonoObject* EmptyTypeSearch(MonoObject*, MonoReflectionType*)
{
    return nullptr;
}

struct Character
{
    MonoObject* transform;
    GameObject* gameObject;
    MonoClass* loops;
};

// One game object made from C# with an animation, a light and a script that
// answers "Talk"; its transform's wrapper is kept by the object.
const Character& BenchCharacter()
{
    static const Character character = [] {
        MonoManager& manager = StartedMonoManager();
        SetPlayingFlag(true);
        RegisterInternalCall<&EmptyObjectGetter>("SceneLoops::EmptyObjectGetter");
        RegisterInternalCall<&EmptyTypeSearch>("SceneLoops::EmptyTypeSearch");
        // The class is looked up and MakeCharacter invoked only after the play flag is set and
        // both empty calls are registered.
        MonoClass* loops = manager.FindClassInAssemblies("SceneLoops", "");
        MonoObject* transform = mono_runtime_invoke(mono_class_get_method_from_name(loops, "MakeCharacter", 0),
                                                    nullptr, nullptr, nullptr);
        // Goes from the managed transform to its native component and on to the owning game
        // object, which the native benchmark needs. The cast is unchecked, so MakeCharacter must
        // return a component.
        auto* native = static_cast<Component*>(GetNativeObjectOfManaged(&transform));
        return Character{transform, native->GetGameObject(), loops};
    }();
    return character;
}

void RunLoop(benchmark::State& state, const char* name)
{
    const Character& character = BenchCharacter();
    // Each loop gets the transform as its only argument, so a managed method run from here has to
    // accept exactly that.
    RunManagedCountLoop(state, character.loops, name, kCallsPerLoop, {character.transform});
}

void BM_AnimationShortcut(benchmark::State& state)
{
    RunLoop(state, "ReadAnimation");
}
void BM_AnimationShortcutEmpty(benchmark::State& state)
{
    RunLoop(state, "ReadEmptyObject");
}
void BM_GetComponentLight(benchmark::State& state)
{
    RunLoop(state, "FindLight");
}
void BM_GetComponentEmpty(benchmark::State& state)
{
    RunLoop(state, "FindEmpty");
}
void BM_ManagedSendMessage(benchmark::State& state)
{
    RunLoop(state, "SendTalk");
}
void BM_NativeSendMessage(benchmark::State& state)
{
    // The owner of the transform that the managed loop receives, so both sides reach the same
    // script.
    GameObject& gameObject = *BenchCharacter().gameObject;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            benchmark::DoNotOptimize(SendMessageToScripts(gameObject, "Talk", nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_AnimationShortcut);
BENCHMARK(BM_AnimationShortcutEmpty);
BENCHMARK(BM_GetComponentLight);
BENCHMARK(BM_GetComponentEmpty);
BENCHMARK(BM_ManagedSendMessage);
BENCHMARK(BM_NativeSendMessage);

// The first two pairs show the cost beyond a bare call; the last shows what going through C# adds
// to sending natively.
const bool kAnimationRatioRegistered = RegisterBenchRatio("BM_AnimationShortcut", "BM_AnimationShortcutEmpty");
const bool kGetComponentRatioRegistered = RegisterBenchRatio("BM_GetComponentLight", "BM_GetComponentEmpty");
const bool kSendMessageRatioRegistered = RegisterBenchRatio("BM_ManagedSendMessage", "BM_NativeSendMessage");
