/*
 * Connects the managed animation clip and animation event classes to native code, through two
 * tables that pair each managed method name with a function here. InstallAnimationsClipBindings
 * hands both tables over, and a call then arrives with the managed object as its first argument.
 * Clip calls turn that object into the native clip through Receiver and forward to it. Event
 * getters go through EventRecord and event setters through the stricter WritableEventRecord, so
 * the rules on borrowed events sit in those two functions. ConstructEvent must have run before an
 * event a script makes can be read or written.
 */
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AnimationBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingClassIDs.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.AnimationClip and MirunEngine.AnimationEvent.
// An event a script makes owns its record; one the engine hands to a callback
// borrows the clip's record for the length of the call and may only be read.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AnimationsClipBindings
{
using namespace AnimationBindingHelpers;

// For this class ID the number alone does not tell which script class a curve targets, so SetCurve
// passes the script's instance ID along with it.
constexpr int kScriptedComponentClassID = 114;
// ConstructEvent stores this in an event's source field; with any other value there, the setters
// raise.
constexpr std::int32_t kMadeByScript = 1;

AnimationClip& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNativeAnimationClip(self));
}

// Event records

ManagedAnimationEventMirror& Event(MonoObject* event)
{
    // Tested before the cast, since callers read fields through the returned reference straight
    // away.
    if (event == nullptr)
        RaiseNullReferenceException();
    // The mirror is laid over the managed object itself, not a copy, so ConstructEvent's writes
    // through it land in the managed fields.
    return *reinterpret_cast<ManagedAnimationEventMirror*>(event);
}

// Cleared once a callback that borrowed it returned.
AnimationEvent& EventRecord(MonoObject* event)
{
    // A null event has already raised in Event, so the message below is kept for an event that
    // exists but has no record.
    AnimationEvent* record = Event(event).record;
    if (record == nullptr)
        RaiseNullReferenceExceptionFormatted("Animation Event is out of scope");
    return *record;
}

// The clip's own record must not change under the script that was handed it.
AnimationEvent& WritableEventRecord(MonoObject* event)
{
    // The source is tested before the record, so writing to a borrowed event gives this message
    // even after its record was cleared, while reading it then gives the out of scope one.
    if (Event(event).source != kMadeByScript)
        RaiseMirunException("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
    return EventRecord(event);
}

// AnimationClip

void Construct(MonoObject* self)
{
    BindManagedWrapper(self, *AnimationClip::CreateForScript());
}

void SetCurve(MonoObject* self, MonoString* relativePath, MonoReflectionType* type, MonoString* propertyName,
              MonoObject* curve)
{
    // The type is checked before the clip is looked up, so a null type is reported first when both
    // are bad.
    MonoClass* klass = ClassOfSystemType(RequireArgument(type));
    const int classID = ScriptingClassToClassID(klass);
    // Stays 0 for a class that is not a script component; the class ID is then enough.
    int scriptInstanceID = 0;
    if (classID == kScriptedComponentClassID)
    {
        MonoScript* script = GetScriptingManager()->FindScriptForClass(klass);
        if (script == nullptr)
        {
            // Logs instead of raising: the script carries on after the call and the clip keeps its
            // curves as they were.
            LogConsoleMessage("The script class couldn't be found", 0, __FILE__, __LINE__, kLogError);
            return;
        }
        scriptInstanceID = script->GetInstanceID();
    }
    AnimationClip& clip = Receiver(self);
    // A null curve is allowed and reaches the clip as a null pointer; RecordOf is skipped because
    // there is no object to read.
    const auto* nativeCurve = curve != nullptr ? static_cast<const AnimationCurve*>(RecordOf(curve)) : nullptr;
    clip.SetCurve(ManagedStringToStdString(relativePath), classID, scriptInstanceID,
                  ManagedStringToStdString(propertyName), nativeCurve);
}

void ClearCurves(MonoObject* clip)
{
    Receiver(clip).ClearCurves();
}

void EnsureQuaternionContinuity(MonoObject* clip)
{
    Receiver(clip).EnsureQuaternionContinuity();
}

void AddEvent(MonoObject* self, MonoObject* event)
{
    AnimationClip& clip = Receiver(self);
    // Uses the read check, not the write check, so an event borrowed in a callback can be added to
    // a clip as well.
    clip.AddEvent(EventRecord(event));
}

float GetLength(MonoObject* self)
{
    return Receiver(self).GetLength();
}

float GetFrameRate(MonoObject* self)
{
    return Receiver(self).GetSampleRate();
}

int GetWrapMode(MonoObject* self)
{
    return Receiver(self).GetWrapMode();
}

void SetWrapMode(MonoObject* self, int wrapMode)
{
    Receiver(self).SetWrapMode(wrapMode);
}

void GetLocalBounds(MonoObject* self, AABB* bounds)
{
    *bounds = Receiver(self).GetBounds();
}

void SetLocalBounds(MonoObject* self, const AABB* bounds)
{
    Receiver(self).SetBounds(*bounds);
}

// AnimationEvent

void ConstructEvent(MonoObject* self)
{
    // Event is used here because the record of a new object is still null, which EventRecord would
    // reject.
    ManagedAnimationEventMirror& event = Event(self);
    event.record = new AnimationEvent();
    // Script-made curves are counted here too. DeleteEventRecord takes the one back, so two events
    // made and one released leave the count one higher.
    ++LiveScriptAnimationRecords();
    // Without this mark the setters would refuse the script's own event.
    event.source = kMadeByScript;
}

// Takes an untyped pointer to fit the release queue. It must run once for each record
// ConstructEvent made, as it lowers the count along with freeing the memory.
void DeleteEventRecord(void* record)
{
    delete static_cast<AnimationEvent*>(record);
    --LiveScriptAnimationRecords();
}

// From the finalizer, on the collector's thread: the main thread frees it.
void DestroyEvent(MonoObject* self)
{
    QueueManagedRecordRelease(TakeManagedRecord(self), &DeleteEventRecord);
}

// Field is a pointer to member fixed at compile time, so each registration gets its own function:
// GetText<&AnimationEvent::functionName> reads functionName and nothing else.
template <auto Field>
MonoString* GetText(MonoObject* self)
{
    return StdStringToManaged(EventRecord(self).*Field);
}

template <auto Field>
void SetText(MonoObject* self, MonoString* text)
{
    // The right side of an assignment is evaluated first, so the text is converted before the
    // event is checked for being writable.
    WritableEventRecord(self).*Field = ManagedStringToStdString(text);
}

// The return type follows the field, by value, so a float field yields a function returning float.
template <auto Field>
auto GetNumber(MonoObject* self)
{
    return EventRecord(self).*Field;
}

// Value can't be deduced when only the function's address is taken, so the tables spell it out; it
// fixes the argument type the managed call must pass.
template <auto Field, class Value>
void SetNumber(MonoObject* self, Value value)
{
    WritableEventRecord(self).*Field = value;
}

MonoObject* GetObjectReferenceParameter(MonoObject* self)
{
    // The record holds a reference by ID, so the object is resolved again on each read.
    return WrapNativeObject(EventRecord(self).objectReferenceParameter.Resolve());
}

// The ID of the native object, not of the twin: a twin without one stores 0.
void SetObjectReferenceParameter(MonoObject* self, MonoObject* object)
{
    // Checked first, so a borrowed event raises before the new object is examined.
    AnimationEvent& record = WritableEventRecord(self);
    Object* native = GetNativeObjectOfManaged(&object);
    record.objectReferenceParameter.SetInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

MonoObject* GetAnimationState(MonoObject* self)
{
    return WrapAnimationState(EventRecord(self).stateSender);
}

// The names are matched as text with the managed declarations, so renaming a method on either side
// means changing the other.
constexpr InternalCallRegistration kAnimationClipRegistrations[] = {
    RegisterBinding<"MirunEngine.AnimationClip::.ctor", &Construct>,
    RegisterBinding<"MirunEngine.AnimationClip::get_length", &GetLength>,
    RegisterBinding<"MirunEngine.AnimationClip::get_frameRate", &GetFrameRate>,
    RegisterBinding<"MirunEngine.AnimationClip::SetCurve", &SetCurve>,
    RegisterBinding<"MirunEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity",
                    &EnsureQuaternionContinuity>,
    RegisterBinding<"MirunEngine.AnimationClip::INTERNAL_CALL_ClearCurves", &ClearCurves>,
    RegisterBinding<"MirunEngine.AnimationClip::get_wrapMode", &GetWrapMode>,
    RegisterBinding<"MirunEngine.AnimationClip::set_wrapMode", &SetWrapMode>,
    RegisterBinding<"MirunEngine.AnimationClip::AddEvent", &AddEvent>,
    RegisterBinding<"MirunEngine.AnimationClip::INTERNAL_get_localBounds", &GetLocalBounds>,
    RegisterBinding<"MirunEngine.AnimationClip::INTERNAL_set_localBounds", &SetLocalBounds>,
};

// The data and stringParameter properties share one field: after setting stringParameter to "a",
// reading data gives "a" too. animationState has a getter only.
constexpr InternalCallRegistration kAnimationEventRegistrations[] = {
    RegisterBinding<"MirunEngine.AnimationEvent::.ctor", &ConstructEvent>,
    RegisterBinding<"MirunEngine.AnimationEvent::Destroy", &DestroyEvent>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_data", &GetText<&AnimationEvent::data>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_data", &SetText<&AnimationEvent::data>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_stringParameter", &GetText<&AnimationEvent::data>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_stringParameter", &SetText<&AnimationEvent::data>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_floatParameter", &GetNumber<&AnimationEvent::floatParameter>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_floatParameter",
                    &SetNumber<&AnimationEvent::floatParameter, float>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_intParameter", &GetNumber<&AnimationEvent::intParameter>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_intParameter",
                    &SetNumber<&AnimationEvent::intParameter, std::int32_t>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_objectReferenceParameter", &GetObjectReferenceParameter>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_objectReferenceParameter", &SetObjectReferenceParameter>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_functionName", &GetText<&AnimationEvent::functionName>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_functionName", &SetText<&AnimationEvent::functionName>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_time", &GetNumber<&AnimationEvent::time>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_time", &SetNumber<&AnimationEvent::time, float>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_messageOptions", &GetNumber<&AnimationEvent::messageOptions>>,
    RegisterBinding<"MirunEngine.AnimationEvent::set_messageOptions",
                    &SetNumber<&AnimationEvent::messageOptions, std::int32_t>>,
    RegisterBinding<"MirunEngine.AnimationEvent::get_animationState", &GetAnimationState>,
};
} // namespace AnimationsClipBindings

void InstallAnimationsClipBindings()
{
    SetInternalCallRegistrations("MirunEngine.AnimationClip", AnimationsClipBindings::kAnimationClipRegistrations);
    SetInternalCallRegistrations("MirunEngine.AnimationEvent", AnimationsClipBindings::kAnimationEventRegistrations);
}
