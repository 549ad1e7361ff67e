/*
 * Times a set of by-name messages to a scripted game object against the same work done as direct
 * calls on its animation component. Both benchmarks use one object, built on first use and kept
 * for the process, so they run over the same name list and the same clips. The message side queues
 * the full list and then delivers it in one call, while the direct side walks the list and picks a
 * stop or a cross-fade per name. Each counts one item per name, which keeps their rates
 * comparable.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Frameworks/foundation/Bundle.h"
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "app/speech/AnimationProvider.h"
#include "bench/scripting/BenchBehaviours.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr const char* kStop = "stopAllAnimations";

AnimationClip& ClipNamed(const std::string& name)
{
    // Each call makes a new clip holding one linear-valued pair of keys, 0 at 0 s and 1 at 1 s, so
    // a clip lasts one second.
    AnimationClip& clip = *AnimationClip::CreateForScript();
    clip.SetName(name.c_str());
    std::vector<Keyframe> keys {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    clip.SetCurve("", 23, 0, "m_Enabled", &curve);
    return clip;
}

struct Character
{
    std::vector<std::string> names;
    Animation* animation;
};

// "Arvie" with the character script and a clip per cross-fade name.
const Character& BenchCharacter()
{
    static const Character character = [] {
        StartedMonoManager();
        foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle");
        std::vector<std::string> names = quorva::AnimationProvider::allCharacterMessageNames();
        MonoBehaviour& script = *AddBehaviour(ScriptFor("CharacterAnimationScript"));
        GameObject& arvie = *script.GetGameObject();
        arvie.SetName("Arvie");
        std::string error;
        auto* animation = static_cast<Animation*>(AddComponent(arvie, Animation::kClassID, nullptr, &error));
        // The stop message is in the name list but gets no clip, since it is handled by stopping
        // and not by a fade.
        for (const std::string& name : names)
            if (name != kStop)
                animation->AddClip(ClipNamed(name), name);
        return Character {std::move(names), animation};
    }();
    return character;
}

// Every name queued as the app sends it and delivered in one frame.
void BM_DeliverCharacterMessages(benchmark::State& state)
{
    const Character& character = BenchCharacter();
    for (auto _ : state)
    {
        for (const std::string& name : character.names)
            EnqueueObjectMessage("Arvie", name.c_str(), nullptr);
        DeliverQueuedObjectMessages(GetObjectMessageQueue());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(character.names.size()));
}

// The same cross-fades and stop on the component itself.
void BM_NativeCharacterCalls(benchmark::State& state)
{
    const Character& character = BenchCharacter();
    Animation& animation = *character.animation;
    for (auto _ : state)
    {
        for (const std::string& name : character.names)
        {
            // This compares text, not pointers, because name is a std::string.
            if (name == kStop)
                animation.Stop();
            else
                animation.CrossFade(name, 0.3f, Animation::kStopSameLayer);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(character.names.size()));
}
} // namespace

BENCHMARK(BM_DeliverCharacterMessages);
BENCHMARK(BM_NativeCharacterCalls);

// Initialising this constant registers the pair before main runs; both strings must match the
// function names given to BENCHMARK.
const bool kCharacterMessagesRatioRegistered =
    RegisterBenchRatio("BM_DeliverCharacterMessages", "BM_NativeCharacterCalls");
