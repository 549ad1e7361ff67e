#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AnimationBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// The internal calls of MirunEngine.AnimationCurve. The managed curve owns
// its native curve from Init until its finalizer; the calls trust the field
// (only Init writes it, only the finalizer's release empties it).

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AnimationsCurveBindings
{
using namespace AnimationBindingHelpers;

AnimationCurve& Curve(MonoObject* self)
{
    return *static_cast<AnimationCurve*>(RecordOf(self));
}

// The index checks come before the curve is touched.
AnimationCurve& CurveAtKey(MonoObject* self, int index)
{
    AnimationCurve& curve = Curve(self);
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("%s", "");
    return curve;
}

// Keys of equal time keep no defined order.
void SetKeys(MonoObject* self, MonoArray* keys)
{
    RequireArgument(keys);
    const Keyframe* first = ManagedArrayElements<Keyframe>(keys);
    std::vector<Keyframe> sorted(first, first + mono_array_length(keys));
    std::sort(sorted.begin(), sorted.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    Curve(self).Assign(sorted.data(), sorted.data() + sorted.size());
}

void Init(MonoObject* self, MonoArray* keys)
{
    RecordOf(self) = new AnimationCurve();
    ++LiveScriptAnimationRecords();
    if (keys != nullptr)
        SetKeys(self, keys);
}

void DeleteCurve(void* curve)
{
    delete static_cast<AnimationCurve*>(curve);
    --LiveScriptAnimationRecords();
}

// From the finalizer, on the collector's thread: the main thread frees it.
void Cleanup(MonoObject* self)
{
    QueueManagedRecordRelease(TakeManagedRecord(self), &DeleteCurve);
}

MonoArray* GetKeys(MonoObject* self)
{
    const AnimationCurve& curve = Curve(self);
    const int count = curve.GetKeyCount();
    MonoArray* keys = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonKeyframe), count);
    if (count > 0)
        std::memcpy(ManagedArrayElements<Keyframe>(keys), curve.GetArray().data(), count * sizeof(Keyframe));
    return keys;
}

int GetLength(MonoObject* self)
{
    return Curve(self).GetKeyCount();
}

Keyframe GetKey(MonoObject* self, int index)
{
    return CurveAtKey(self, index).GetKey(index);
}

int AddKeyAndSmooth(MonoObject* self, float time, float value)
{
    return Curve(self).AddKeySmoothTangents(time, value);
}

int AddKey(MonoObject* self, const Keyframe* key)
{
    return Curve(self).AddKey(*key);
}

int MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    return CurveAtKey(self, index).MoveKey(index, *key);
}

void RemoveKey(MonoObject* self, int index)
{
    CurveAtKey(self, index).RemoveKeys(index, index + 1);
}

void SmoothTangents(MonoObject* self, int index, float weight)
{
    CurveAtKey(self, index).SmoothTangents(index, weight);
}

float Evaluate(MonoObject* self, float time)
{
    return Curve(self).Evaluate(time);
}

int GetPreWrapMode(MonoObject* self)
{
    return Curve(self).GetPreInfinity();
}

void SetPreWrapMode(MonoObject* self, int wrapMode)
{
    Curve(self).SetPreInfinity(wrapMode);
}

int GetPostWrapMode(MonoObject* self)
{
    return Curve(self).GetPostInfinity();
}

void SetPostWrapMode(MonoObject* self, int wrapMode)
{
    Curve(self).SetPostInfinity(wrapMode);
}

// Curve fields of scripts are stored as the native curve stores itself.

// Read through the class's own first field: a script assembly built against
// another engine assembly may hold a curve class without one.
void* NativeCurveOfField(MonoObject* managedCurve)
{
    void* field = FirstInstanceFieldAddress(managedCurve);
    return field != nullptr ? *static_cast<void**>(field) : nullptr;
}

template <class TransferFunction>
void TransferCurveField(void* curve, TransferFunction& transfer, const char* name)
{
    // A class without an instance is described through a curve of its own.
    AnimationCurve described;
    AnimationCurve& transferred = curve != nullptr ? *static_cast<AnimationCurve*>(curve) : described;
    transfer.Transfer(transferred, name, kScriptFieldMetaFlags);
}

constexpr InternalCallRegistration kAnimationCurveRegistrations[] = {
    RegisterBinding<"MirunEngine.AnimationCurve::Cleanup", &Cleanup>,
    RegisterBinding<"MirunEngine.AnimationCurve::Evaluate", &Evaluate>,
    RegisterBinding<"MirunEngine.AnimationCurve::AddKey", &AddKeyAndSmooth>,
    RegisterBinding<"MirunEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", &AddKey>,
    RegisterBinding<"MirunEngine.AnimationCurve::INTERNAL_CALL_MoveKey", &MoveKey>,
    RegisterBinding<"MirunEngine.AnimationCurve::RemoveKey", &RemoveKey>,
    RegisterBinding<"MirunEngine.AnimationCurve::get_length", &GetLength>,
    RegisterBinding<"MirunEngine.AnimationCurve::SetKeys", &SetKeys>,
    RegisterBinding<"MirunEngine.AnimationCurve::GetKey_Internal", &GetKey>,
    RegisterBinding<"MirunEngine.AnimationCurve::GetKeys", &GetKeys>,
    RegisterBinding<"MirunEngine.AnimationCurve::SmoothTangents", &SmoothTangents>,
    RegisterBinding<"MirunEngine.AnimationCurve::get_preWrapMode", &GetPreWrapMode>,
    RegisterBinding<"MirunEngine.AnimationCurve::set_preWrapMode", &SetPreWrapMode>,
    RegisterBinding<"MirunEngine.AnimationCurve::get_postWrapMode", &GetPostWrapMode>,
    RegisterBinding<"MirunEngine.AnimationCurve::set_postWrapMode", &SetPostWrapMode>,
    RegisterBinding<"MirunEngine.AnimationCurve::Init", &Init>,
};
} // namespace AnimationsCurveBindings

void InstallAnimationsCurveBindings()
{
    using namespace AnimationsCurveBindings;
    SetInternalCallRegistrations("MirunEngine.AnimationCurve", kAnimationCurveRegistrations);
    ScriptCurveTransfers transfers;
    transfers.nativeCurve = &NativeCurveOfField;
    transfers.write = &TransferCurveField<StreamedWriteTransfer>;
    transfers.read = &TransferCurveField<StreamedReadTransfer>;
    transfers.typeTree = &TransferCurveField<TypeTreeTransfer>;
    SetScriptCurveTransfers(transfers);
}
