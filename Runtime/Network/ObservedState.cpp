/*
 * Moves the state of a network view's observed component through a packer, with the same code for
 * sending and receiving. ObservedKindOf classifies the component, and SerializeObservedState uses
 * that kind to pick a serializer. The native serializers load the current values, pass them
 * through the packer, and store them back only while it is reading and still OK. Scripts instead
 * get a managed stream and do their own packing. The order of the Serialize calls is the layout of
 * the message, so both ends must agree on it.
 */
#include "Runtime/Network/ObservedState.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/AnimationStateAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/ObservedStateUnchanged.h"
#include "Runtime/Network/SteadyFloats.h"

namespace
{
constexpr int kAnimationClassID = 111;
constexpr float kAnimationDelta = 0.01f;

// Position, rotation and scale, their floats as one run.
void SerializeTransform(Transform& transform, StatePacker& packer)
{
    // Indices 0 to 2 hold position, 3 to 6 rotation and 7 to 9 scale, matching
    // kTransformStateDeltas entry by entry.
    float state[10];
    CopyTransformFloats(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale(), state);
    packer.Serialize(state, kTransformStateDeltas);
    if (packer.IsReading() && packer.IsOk())
        transform.SetLocalTRS(Vector3f(state[0], state[1], state[2]), Quaternionf(state[3], state[4], state[5], state[6]),
                              Vector3f(state[7], state[8], state[9]));
}

void SerializeRigidbody(Rigidbody& body, StatePacker& packer)
{
    Vector3f position = body.GetPosition();
    Quaternionf rotation = body.GetRotation();
    Vector3f velocity = body.GetVelocity();
    Vector3f angularVelocity = body.GetAngularVelocity();
    packer.Serialize(position, kStateVectorDelta);
    packer.Serialize(rotation, kStateRotationDelta);
    packer.Serialize(velocity, kStateVectorDelta);
    packer.Serialize(angularVelocity, kStateVectorDelta);
    // Nothing touches the body until all four values are through, so a failed read leaves it as it
    // was.
    if (!packer.IsReading() || !packer.IsOk())
        return;
    body.SetPosition(position);
    body.SetRotation(rotation);
    body.SetVelocity(velocity);
    body.SetAngularVelocity(angularVelocity);
}

void SerializeAnimation(Component& animation, StatePacker& packer)
{
    AnimationStateAccess& access = GetAnimationStateAccess();
    access.BuildStatesIfNeeded(animation);
    // The count is not sent: three states simply make nine Serialize calls, so the receiver needs
    // the same states in the same order.
    const int count = access.GetStateCount(animation);
    for (int state = 0; state < count; ++state) {
        bool enabled = access.GetStateEnabled(animation, state);
        float weight = access.GetStateWeight(animation, state);
        float time = access.GetStateTime(animation, state);
        packer.Serialize(enabled);
        packer.Serialize(weight, kAnimationDelta);
        packer.Serialize(time, kAnimationDelta);
        // When writing, the loop must still go on to the remaining states, hence continue and not
        // return.
        if (!packer.IsReading() || !packer.IsOk())
            continue;
        access.SetStateEnabled(animation, state, enabled);
        access.SetStateWeight(animation, state, weight);
        access.SetStateTime(animation, state, time);
    }
}

// The script's own serialization, through a managed stream whose native
// pointer is the packer only while the method runs: a stream the script
// keeps afterwards has none.
void SerializeScript(MonoBehaviour& behaviour, StatePacker& packer, const RPCMessageInfo& info)
{
    GameObject* gameObject = behaviour.GetGameObject();
    MonoObject* instance = behaviour.GetInstance();
    MonoMethod* method = behaviour.GetCachedMethod(kSlotOnSerializeNetworkView);
    MonoClass* streamClass = GetCommonScriptingClass(kCommonBitStream);
    MonoClassField* pointer = streamClass != nullptr ? mono_class_get_field_from_name(streamClass, "packer") : nullptr;
    // An inactive object, or a script without the method, leaves the packer untouched, yet the
    // caller still reports kSerialized.
    if (gameObject == nullptr || !gameObject->IsActive() || instance == nullptr || method == nullptr ||
        pointer == nullptr)
        return;
    // Taken before the call, because the script may destroy its own behaviour and the log below
    // still needs the ID.
    const int scriptID = behaviour.GetInstanceID();
    MonoObject* stream = mono_object_new(mono_domain_get(), streamClass);
    // The 1 pins the stream, so the collector neither moves nor frees it while this function holds
    // its raw pointer.
    const std::uint32_t handle = mono_gchandle_new(stream, 1);
    void* native = &packer;
    mono_field_set_value(stream, pointer, &native);
    // Mono takes a value-type argument by address, so the method is given this local copy and not
    // the caller's const info.
    RPCMessageInfo message = info;
    void* arguments[] = {stream, &message};
    MonoObject* exception = nullptr;
    // A managed exception comes back through the last argument instead of unwinding, so the
    // clean-up below runs either way.
    mono_runtime_invoke(method, instance, arguments, &exception);
    native = nullptr;
    mono_field_set_value(stream, pointer, &native);
    mono_gchandle_free(handle);
    if (exception != nullptr)
        LogManagedException(exception, scriptID);
}
} // namespace

ObservedKind ObservedKindOf(Component& observed)
{
    if (DynamicCast<Transform>(&observed) != nullptr)
        return ObservedKind::kTransform;
    if (DynamicCast<Rigidbody>(&observed) != nullptr)
        return ObservedKind::kRigidbody;
    if (DynamicCast<MonoBehaviour>(&observed) != nullptr)
        return ObservedKind::kScript;
    // Animation is told by its class ID, not by a cast; SerializeAnimation likewise works on a
    // plain Component.
    if (observed.GetClassID() == kAnimationClassID)
        return ObservedKind::kAnimation;
    return ObservedKind::kUnsupported;
}

// The casts below are unchecked, so `kind` must come from ObservedKindOf on this same component.
// Null is answered first, whatever the kind.
ObservedState SerializeObservedState(Component* observed, ObservedKind kind, StatePacker& packer,
                                     const RPCMessageInfo& info)
{
    if (observed == nullptr)
        return ObservedState::kMissing;
    switch (kind) {
        case ObservedKind::kTransform:
            SerializeTransform(static_cast<Transform&>(*observed), packer);
            return ObservedState::kSerialized;
        case ObservedKind::kRigidbody:
            SerializeRigidbody(static_cast<Rigidbody&>(*observed), packer);
            return ObservedState::kSerialized;
        case ObservedKind::kScript:
            SerializeScript(static_cast<MonoBehaviour&>(*observed), packer, info);
            return ObservedState::kSerialized;
        case ObservedKind::kAnimation:
            SerializeAnimation(*observed, packer);
            return ObservedState::kSerialized;
        case ObservedKind::kUnsupported:
            break;
    }
    return ObservedState::kUnsupported;
}
