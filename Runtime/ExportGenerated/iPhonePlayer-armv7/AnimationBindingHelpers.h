#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// What the animation binding units share: the converters of their engine
// classes and the managed objects that stand for native records.

static_assert(sizeof(Keyframe) == 16 && offsetof(Keyframe, value) == 4 && offsetof(Keyframe, inSlope) == 8 &&
                  offsetof(Keyframe, outSlope) == 12,
              "MirunEngine.Keyframe is time, value, inSlope and outSlope");

// A managed AnimationState (through NativePointerReference) or AnimationCurve:
// the record's address is its one field.
struct ManagedRecordMirror
{
    MonoObject header;
    void* record;
};
static_assert(offsetof(ManagedRecordMirror, record) == 16);

// A managed AnimationEvent: its record, and 1 when a script made it.
struct ManagedAnimationEventMirror
{
    MonoObject header;
    AnimationEvent* record;
    std::int32_t source;
};
static_assert(offsetof(ManagedAnimationEventMirror, record) == 16);
static_assert(offsetof(ManagedAnimationEventMirror, source) == 24);

// The native records that script curves and events own, made and not yet
// freed: where a finalizer that never gives its record back shows.
inline std::atomic<int>& LiveScriptAnimationRecords()
{
    static std::atomic<int> count {0};
    return count;
}

namespace AnimationBindingHelpers
{
DEFINE_MANAGED_TO_NATIVE(Animation)
DEFINE_MANAGED_TO_NATIVE(AnimationClip)
DEFINE_MANAGED_TO_NATIVE(Transform)

inline void*& RecordOf(MonoObject* managed)
{
    return reinterpret_cast<ManagedRecordMirror*>(managed)->record;
}

// A state's twin, made on first use and kept by the state; null for null.
inline MonoObject* WrapAnimationState(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    return GetOrCreateHandleWrapper(state->GetWrapperHandleRecord(), GetCommonScriptingClass(kCommonAnimationState));
}

// The twin names its state by the address of the handle word, which is the
// state's first.
inline AnimationState* StateOfTwin(MonoObject* twin)
{
    return twin != nullptr ? static_cast<AnimationState*>(RecordOf(twin)) : nullptr;
}
} // namespace AnimationBindingHelpers
