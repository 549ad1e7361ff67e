/*
 * Turns managed calls into calls on native animation components and their states. The bindings
 * resolve their receiver through Receiver for an Animation or State for an AnimationState, convert
 * strings, flags and object arguments, and wrap the states, clips and names they hand back. Two
 * tables tie managed method names to these functions, and InstallAnimationsBindings registers each
 * table under its class. A new binding therefore needs both a function and a table entry. Nothing
 * is cached here: the data lives in the native objects.
 */
#include <algorithm>
#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AnimationBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Animation and MirunEngine.AnimationState.
// Plays by name look the state up by exact name and only log an unknown one;
// the component does the work.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AnimationsBindings
{
using namespace AnimationBindingHelpers;

// The Animation bindings get their component through here and make no null test of their own, so a
// missing native object is left to RequireNative.
Animation& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNativeAnimation(self));
}

// Animation

void CrossFade(MonoObject* self, MonoString* name, float fadeLength, int playMode)
{
    // The string view is a temporary that lives until the call returns, so the characters must not
    // be referred to after that.
    Receiver(self).CrossFade(ManagedStringView(name).View(), fadeLength, playMode);
}

MonoBoolean Play(MonoObject* self, MonoString* name, int playMode)
{
    return Receiver(self).Play(ManagedStringToStdString(name), playMode);
}

void Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    Receiver(self).Blend(ManagedStringToStdString(name), targetWeight, fadeLength);
}

MonoObject* CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queueMode, int playMode)
{
    Animation& animation = Receiver(self);
    // WrapAnimationState passes null through, so a call that yields no state reaches the script as
    // null and not as an exception.
    return WrapAnimationState(animation.CrossFadeQueued(ManagedStringToStdString(name), fadeLength, queueMode, playMode));
}

MonoObject* PlayQueued(MonoObject* self, MonoString* name, int queueMode, int playMode)
{
    Animation& animation = Receiver(self);
    // The wrapper is kept by the state, so calls that return the same state give the script the
    // same managed object.
    return WrapAnimationState(animation.PlayQueued(ManagedStringToStdString(name), queueMode, playMode));
}

MonoBoolean PlayDefaultAnimation(MonoObject* self, int playMode)
{
    return Receiver(self).PlayDefaultAnimation(playMode);
}

void Stop(MonoObject* self)
{
    Receiver(self).Stop();
}

// Has a name of its own, though the native method is an overload of Stop, because the table takes
// the function's address as a template argument and an overloaded name would be ambiguous there.
void StopByName(MonoObject* self, MonoString* name)
{
    Receiver(self).Stop(ManagedStringToStdString(name));
}

void Rewind(MonoObject* self)
{
    Receiver(self).Rewind();
}

// A component whose states were never built has nothing to rewind: asking
// by name must not build them.
void RewindByName(MonoObject* self, MonoString* name)
{
    Animation& animation = Receiver(self);
    if (!animation.GetStates().empty())
        animation.Rewind(ManagedStringToStdString(name));
}

void Sample(MonoObject* self)
{
    Receiver(self).Sample();
}

MonoBoolean IsPlayingName(MonoObject* self, MonoString* name)
{
    return Receiver(self).IsPlaying(ManagedStringToStdString(name));
}

// Without building the states: a component nobody asked for a state plays nothing.
MonoBoolean GetIsPlaying(MonoObject* self)
{
    const Animation::States& states = Receiver(self).GetStates();
    // A state counts as playing when it is enabled, whatever its weight or time. An empty list
    // gives false.
    return std::any_of(states.begin(), states.end(), [](const AnimationState* state) { return state->GetEnabled(); });
}

MonoObject* GetState(MonoObject* self, MonoString* name)
{
    Animation& animation = Receiver(self);
    // An unknown name that yields a null state comes back as null, so scripts can test for a state
    // this way.
    return WrapAnimationState(animation.GetState(ManagedStringView(name).View()));
}

int GetStateCount(MonoObject* self)
{
    return Receiver(self).GetStateCount();
}

MonoObject* GetStateAtIndex(MonoObject* self, int index)
{
    Animation& animation = Receiver(self);
    // With three states the indices 0 to 2 pass, while -1 and 3 raise the exception. The check
    // comes first so that GetStateAtIndex is given only indices in range.
    if (index < 0 || index >= animation.GetStateCount())
        RaiseMirunException("Animation State out of bounds!");
    return WrapAnimationState(animation.GetStateAtIndex(index));
}

void AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int firstFrame, int lastFrame,
             MonoBoolean addLoopFrame)
{
    // The receiver is resolved in its own statement, ahead of the clip, so it is the first to be
    // checked when both are missing.
    Animation& animation = Receiver(self);
    AnimationClip& added = RequireNative(ManagedToNativeAnimationClip(clip));
    // Flags arrive as Mono's byte-sized MonoBoolean; comparing with 0 makes any other value true,
    // here and in the other setters that take one.
    animation.AddClip(added, ManagedStringToStdString(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void RemoveClip(MonoObject* self, MonoObject* clip)
{
    Animation& animation = Receiver(self);
    animation.RemoveClip(RequireNative(ManagedToNativeAnimationClip(clip)));
}

// Registered as RemoveClip2, since RemoveClip already names the call that takes a clip object.
void RemoveClipsNamed(MonoObject* self, MonoString* name)
{
    Receiver(self).RemoveClip(ManagedStringToStdString(name));
}

int GetClipCount(MonoObject* self)
{
    return Receiver(self).GetClipCount();
}

// Scripts sync a layer as a set: a second call for the same layer changes nothing.
void SyncLayer(MonoObject* self, int layer)
{
    Animation& animation = Receiver(self);
    // This refers to the component's own list, so it is searched before SyncLayer, which may
    // change that list, and not used afterwards. With layers 0 and 2 synced, a call for 2 ends
    // here and a call for 1 goes through.
    const Animation::List<int>& synced = animation.GetSyncedLayers();
    if (std::find(synced.begin(), synced.end(), layer) == synced.end())
        animation.SyncLayer(layer);
}

MonoObject* GetClip(MonoObject* self)
{
    return WrapNativeObject(Receiver(self).GetClip());
}

// Stored by instance ID, unconverted: the default clip resolves when played.
void SetClip(MonoObject* self, MonoObject* clip)
{
    PPtr<AnimationClip> stored;
    // Only the ID is needed, so the clip does not pass through RequireNative as it does in
    // AddClip.
    stored.SetInstanceID(InstanceIDOfManaged(clip));
    Receiver(self).SetClip(stored);
}

int GetWrapMode(MonoObject* self)
{
    return Receiver(self).GetWrapMode();
}

void SetWrapMode(MonoObject* self, int wrapMode)
{
    // The mode crosses from managed code as a plain int and is passed on without a range check.
    // The culling type and the blend mode are handled the same way.
    Receiver(self).SetWrapMode(wrapMode);
}

MonoBoolean GetPlayAutomatically(MonoObject* self)
{
    return Receiver(self).GetPlayAutomatically();
}

void SetPlayAutomatically(MonoObject* self, MonoBoolean play)
{
    Receiver(self).SetPlayAutomatically(play != 0);
}

MonoBoolean GetAnimatePhysics(MonoObject* self)
{
    return Receiver(self).GetAnimatePhysics();
}

void SetAnimatePhysics(MonoObject* self, MonoBoolean animatePhysics)
{
    Receiver(self).SetAnimatePhysics(animatePhysics != 0);
}

int GetCullingType(MonoObject* self)
{
    return Receiver(self).GetCullingType();
}

void SetCullingType(MonoObject* self, int type)
{
    Receiver(self).SetCullingType(type);
}

MonoBoolean GetAnimateOnlyIfVisible(MonoObject* self)
{
    return Receiver(self).GetAnimateOnlyIfVisible();
}

void SetAnimateOnlyIfVisible(MonoObject* self, MonoBoolean onlyIfVisible)
{
    Receiver(self).SetAnimateOnlyIfVisible(onlyIfVisible != 0);
}

// The bounds are written through a pointer to the caller's struct, so the layout of AABB has to
// agree with the managed struct behind it.
void GetLocalBounds(MonoObject* self, AABB* bounds)
{
    *bounds = Receiver(self).GetLocalBounds();
}

void SetLocalBounds(MonoObject* self, const AABB* bounds)
{
    Receiver(self).SetLocalBounds(*bounds);
}

// AnimationState: the twin's record is the state until the state dies.

AnimationState& State(MonoObject* self)
{
    // A null twin and a twin with a null record both come out of StateOfTwin as null, so this one
    // check covers either case. The state bindings below rely on it and do not test for null
    // themselves.
    return RequireNative(StateOfTwin(self));
}

MonoBoolean GetEnabled(MonoObject* self)
{
    return State(self).GetEnabled();
}

void SetEnabled(MonoObject* self, MonoBoolean enabled)
{
    // This is the flag GetIsPlaying looks at, so enabling one of a component's states is enough
    // for that component to report that it is playing.
    State(self).SetEnabled(enabled != 0);
}

float GetWeight(MonoObject* self)
{
    return State(self).GetWeight();
}

void SetWeight(MonoObject* self, float weight)
{
    // The weight is not clamped here; a value below 0 or above 1 reaches the state as given.
    State(self).SetWeight(weight);
}

// Named apart from GetWrapMode because the Animation binding of that name has the same signature
// and lives in the same namespace.
int GetStateWrapMode(MonoObject* self)
{
    return State(self).GetWrapMode();
}

void SetStateWrapMode(MonoObject* self, int wrapMode)
{
    State(self).SetWrapMode(wrapMode);
}

// Kept as a double; scripts see a float.
float GetTime(MonoObject* self)
{
    // The narrowing costs precision at large values: a float cannot hold every whole number past
    // 16777216, so a time of 16777217 reads as 16777216.
    return static_cast<float>(State(self).GetTime());
}

void SetTime(MonoObject* self, float time)
{
    // Widening a float to a double is exact, so precision is lost on reading and not here.
    State(self).SetTime(time);
}

float GetNormalizedTime(MonoObject* self)
{
    // Asked of the state and not worked out from GetTime and GetLength, so the state alone decides
    // what a length of 0 means.
    return State(self).GetNormalizedTime();
}

void SetNormalizedTime(MonoObject* self, float time)
{
    State(self).SetNormalizedTime(time);
}

float GetSpeed(MonoObject* self)
{
    return State(self).GetSpeed();
}

void SetSpeed(MonoObject* self, float speed)
{
    // Zero and negative speeds are passed on unchanged; no limit is applied at this level.
    State(self).SetSpeed(speed);
}

float GetNormalizedSpeed(MonoObject* self)
{
    return State(self).GetNormalizedSpeed();
}

void SetNormalizedSpeed(MonoObject* self, float speed)
{
    State(self).SetNormalizedSpeed(speed);
}

float GetLength(MonoObject* self)
{
    return State(self).GetLength();
}

int GetLayer(MonoObject* self)
{
    return State(self).GetLayer();
}

void SetLayer(MonoObject* self, int layer)
{
    State(self).SetLayer(layer);
}

MonoObject* GetStateClip(MonoObject* self)
{
    // A clip is an engine object and takes the general wrapper, whereas a state is a plain native
    // record and needs WrapAnimationState.
    return WrapNativeObject(State(self).GetClip());
}

void AddMixingTransform(MonoObject* self, MonoObject* transform, MonoBoolean recursive)
{
    // The state is resolved before the transform, so it is checked first when both are missing.
    AnimationState& state = State(self);
    state.AddMixingTransform(RequireNative(ManagedToNativeTransform(transform)), recursive != 0);
}

void RemoveMixingTransform(MonoObject* self, MonoObject* transform)
{
    AnimationState& state = State(self);
    // There is no recursive flag on removal: the transform alone says what is to be removed,
    // however it was added.
    state.RemoveMixingTransform(RequireNative(ManagedToNativeTransform(transform)));
}

MonoString* GetName(MonoObject* self)
{
    // The name is converted on every call, so a script that reads it often repeats that work each
    // time.
    return StdStringToManaged(State(self).GetName());
}

void SetName(MonoObject* self, MonoString* name)
{
    State(self).SetName(ManagedStringToStdString(name));
}

int GetBlendMode(MonoObject* self)
{
    return State(self).GetBlendMode();
}

void SetBlendMode(MonoObject* self, int mode)
{
    State(self).SetBlendMode(mode);
}

// Each entry pairs a full managed name with a function. The string has to match the managed
// declaration exactly, prefixes such as INTERNAL_CALL_ included, and the parameters have to agree
// with it, the receiver coming first. A wrong string still compiles, so renaming a managed method
// means changing its entry as well.
constexpr InternalCallRegistration kAnimationRegistrations[] = {
    RegisterBinding<"MirunEngine.Animation::get_clip", &GetClip>,
    RegisterBinding<"MirunEngine.Animation::set_clip", &SetClip>,
    RegisterBinding<"MirunEngine.Animation::get_playAutomatically", &GetPlayAutomatically>,
    RegisterBinding<"MirunEngine.Animation::set_playAutomatically", &SetPlayAutomatically>,
    RegisterBinding<"MirunEngine.Animation::get_wrapMode", &GetWrapMode>,
    RegisterBinding<"MirunEngine.Animation::set_wrapMode", &SetWrapMode>,
    RegisterBinding<"MirunEngine.Animation::INTERNAL_CALL_Stop", &Stop>,
    RegisterBinding<"MirunEngine.Animation::Internal_StopByName", &StopByName>,
    RegisterBinding<"MirunEngine.Animation::Internal_RewindByName", &RewindByName>,
    RegisterBinding<"MirunEngine.Animation::INTERNAL_CALL_Rewind", &Rewind>,
    RegisterBinding<"MirunEngine.Animation::INTERNAL_CALL_Sample", &Sample>,
    RegisterBinding<"MirunEngine.Animation::get_isPlaying", &GetIsPlaying>,
    RegisterBinding<"MirunEngine.Animation::IsPlaying", &IsPlayingName>,
    RegisterBinding<"MirunEngine.Animation::Play", &Play>,
    RegisterBinding<"MirunEngine.Animation::CrossFade", &CrossFade>,
    RegisterBinding<"MirunEngine.Animation::Blend", &Blend>,
    RegisterBinding<"MirunEngine.Animation::CrossFadeQueued", &CrossFadeQueued>,
    RegisterBinding<"MirunEngine.Animation::PlayQueued", &PlayQueued>,
    RegisterBinding<"MirunEngine.Animation::AddClip", &AddClip>,
    RegisterBinding<"MirunEngine.Animation::RemoveClip", &RemoveClip>,
    RegisterBinding<"MirunEngine.Animation::GetClipCount", &GetClipCount>,
    RegisterBinding<"MirunEngine.Animation::RemoveClip2", &RemoveClipsNamed>,
    RegisterBinding<"MirunEngine.Animation::PlayDefaultAnimation", &PlayDefaultAnimation>,
    RegisterBinding<"MirunEngine.Animation::INTERNAL_CALL_SyncLayer", &SyncLayer>,
    RegisterBinding<"MirunEngine.Animation::GetState", &GetState>,
    RegisterBinding<"MirunEngine.Animation::GetStateAtIndex", &GetStateAtIndex>,
    RegisterBinding<"MirunEngine.Animation::GetStateCount", &GetStateCount>,
    RegisterBinding<"MirunEngine.Animation::get_animatePhysics", &GetAnimatePhysics>,
    RegisterBinding<"MirunEngine.Animation::set_animatePhysics", &SetAnimatePhysics>,
    RegisterBinding<"MirunEngine.Animation::get_animateOnlyIfVisible", &GetAnimateOnlyIfVisible>,
    RegisterBinding<"MirunEngine.Animation::set_animateOnlyIfVisible", &SetAnimateOnlyIfVisible>,
    RegisterBinding<"MirunEngine.Animation::get_cullingType", &GetCullingType>,
    RegisterBinding<"MirunEngine.Animation::set_cullingType", &SetCullingType>,
    RegisterBinding<"MirunEngine.Animation::INTERNAL_get_localBounds", &GetLocalBounds>,
    RegisterBinding<"MirunEngine.Animation::INTERNAL_set_localBounds", &SetLocalBounds>,
};

// The class part of these strings has to be the class name under which InstallAnimationsBindings
// registers the table, which is why the two classes have separate tables.
constexpr InternalCallRegistration kAnimationStateRegistrations[] = {
    RegisterBinding<"MirunEngine.AnimationState::get_enabled", &GetEnabled>,
    RegisterBinding<"MirunEngine.AnimationState::set_enabled", &SetEnabled>,
    RegisterBinding<"MirunEngine.AnimationState::get_weight", &GetWeight>,
    RegisterBinding<"MirunEngine.AnimationState::set_weight", &SetWeight>,
    RegisterBinding<"MirunEngine.AnimationState::get_wrapMode", &GetStateWrapMode>,
    RegisterBinding<"MirunEngine.AnimationState::set_wrapMode", &SetStateWrapMode>,
    RegisterBinding<"MirunEngine.AnimationState::get_time", &GetTime>,
    RegisterBinding<"MirunEngine.AnimationState::set_time", &SetTime>,
    RegisterBinding<"MirunEngine.AnimationState::get_normalizedTime", &GetNormalizedTime>,
    RegisterBinding<"MirunEngine.AnimationState::set_normalizedTime", &SetNormalizedTime>,
    RegisterBinding<"MirunEngine.AnimationState::get_speed", &GetSpeed>,
    RegisterBinding<"MirunEngine.AnimationState::set_speed", &SetSpeed>,
    RegisterBinding<"MirunEngine.AnimationState::get_normalizedSpeed", &GetNormalizedSpeed>,
    RegisterBinding<"MirunEngine.AnimationState::set_normalizedSpeed", &SetNormalizedSpeed>,
    RegisterBinding<"MirunEngine.AnimationState::get_length", &GetLength>,
    RegisterBinding<"MirunEngine.AnimationState::get_layer", &GetLayer>,
    RegisterBinding<"MirunEngine.AnimationState::set_layer", &SetLayer>,
    RegisterBinding<"MirunEngine.AnimationState::get_clip", &GetStateClip>,
    RegisterBinding<"MirunEngine.AnimationState::AddMixingTransform", &AddMixingTransform>,
    RegisterBinding<"MirunEngine.AnimationState::RemoveMixingTransform", &RemoveMixingTransform>,
    RegisterBinding<"MirunEngine.AnimationState::get_name", &GetName>,
    RegisterBinding<"MirunEngine.AnimationState::set_name", &SetName>,
    RegisterBinding<"MirunEngine.AnimationState::get_blendMode", &GetBlendMode>,
    RegisterBinding<"MirunEngine.AnimationState::set_blendMode", &SetBlendMode>,
};
} // namespace AnimationsBindings

void InstallAnimationsBindings()
{
    // Both tables have static storage, so they stay valid after this function returns.
    SetInternalCallRegistrations("MirunEngine.Animation", AnimationsBindings::kAnimationRegistrations);
    SetInternalCallRegistrations("MirunEngine.AnimationState", AnimationsBindings::kAnimationStateRegistrations);
}
