/*
 * Builds one GameObject with an Animation holding two clips and wraps that component for C#. A
 * function-local static does this on the first call, so later callers get the same native pointer
 * and managed twin.
 */
#include "bench/bindings/BenchAnimatedCharacter.h"

#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

namespace
{
AnimationClip& NamedClip(const char* name)
{
    AnimationClip& clip = *AnimationClip::CreateForScript();
    clip.SetName(name);
    // The value climbs from 0 at time 0 to 1 at time 2, and the last key is what gives the clip
    // its two seconds.
    std::vector<Keyframe> keys {Keyframe(0.0f, 0.0f), Keyframe(2.0f, 1.0f)};
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    clip.SetCurve("", 23, 0, "m_Enabled", &curve);
    return clip;
}
} // namespace

const BenchAnimatedCharacter& GetBenchAnimatedCharacter()
{
    static const BenchAnimatedCharacter character = [] {
        GameObject& gameObject = CreateGameObjectWithHideFlags("Character", true, 0, {"Transform"});
        std::string error;
        auto* animation = static_cast<Animation*>(AddComponent(gameObject, Animation::kClassID, nullptr, &error));
        for (const char* name : {"idle", "talk"})
            animation->AddClip(NamedClip(name), name);
        // Play names a clip, so it comes after the loop that adds "idle".
        animation->Play("idle", Animation::kStopSameLayer);
        return BenchAnimatedCharacter {animation, WrapNativeObject(animation)};
    }();
    return character;
}
