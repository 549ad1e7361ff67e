/*
 * Connects the script side of the GUI to the native clip stack, dispatcher, input manager, default
 * skin, clipboard and control ID lists. Most calls hand a small lambda to OnClipState or
 * OnDispatcher, which fetch the engine object anew on each call and skip the lambda when there is
 * none. Clip calls that take a managed event add OnEventCopy on top, so that the script's event is
 * updated after the operation. The ID list calls instead receive a native pointer held by the
 * managed side and raise an exception when it is null. The skin IDs inside LoadSkin are the one
 * piece of state kept here.
 */
#include <array>
#include <cstddef>
#include <type_traits>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GUIBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GUIStyleBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.GUIClip, GUIUtility, GUISettings and
// IDList, with GUIStyle's from a file of its own. The clip stack and the
// dispatcher exist while the engine runs; outside it their calls do nothing
// and read zeros.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GUIUtilityBindings
{
using GUIBindingHelpers::ManagedEventRecord;

// operation(state) on the clip stack, or the zero result without one.
template <class Operation>
auto OnClipState(Operation operation) -> std::invoke_result_t<Operation, GUIClipState&>
{
    GUIClipState* state = GetGUIClipStatePtr();
    // For an operation that returns void this expression is simply void(), so one template serves
    // setters and getters alike. Without a clip stack, SetClipEnabled does nothing and
    // GetClipEnabled gives false.
    if (state == nullptr)
        return std::invoke_result_t<Operation, GUIClipState&>();
    return operation(*state);
}

// The same contract as OnClipState, for the dispatcher: without one, GetKeyboardDirection gives 0
// and SetKeyboardDirection is dropped. The operation has to return void or a value, since a
// reference could not be made from empty parentheses.
template <class Operation>
auto OnDispatcher(Operation operation) -> std::invoke_result_t<Operation, GUIDispatcher&>
{
    GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    if (dispatcher == nullptr)
        return std::invoke_result_t<Operation, GUIDispatcher&>();
    return operation(*dispatcher);
}

// The clip operations that move the mouse into clip coordinates run on a
// copy of the managed event's record, which is then copied back, so the
// script sees the change.
template <class Operation>
void OnEventCopy(MonoObject* managedEvent, int type, Operation operation)
{
    // The record is looked up before the clip stack is, so this step runs even when the operation
    // is then skipped. In that case the script's event stays as it was.
    GUIEvent& stored = ManagedEventRecord(managedEvent);
    OnClipState([&](GUIClipState& state) {
        GUIEvent local;
        local.Assign(stored);
        operation(state, local, type);
        // Reached only when the operation returns normally; until then the script's event still
        // holds its old contents.
        stored.Assign(local);
    });
}

// Begin, Push, Pop, Reapply and SetMatrix share one shape: the event type comes from the script as
// a separate argument and is passed along with the event copy, not read from the record here.
void Begin(MonoObject* managedEvent, int type)
{
    OnEventCopy(managedEvent, type, [](GUIClipState& state, GUIEvent& event, int eventType) {
        state.Begin(event, eventType);
    });
}

void Push(MonoObject* managedEvent, int type, const Rectf* screenRect, const Vector2f* scrollOffset,
          const Vector2f* renderOffset, MonoBoolean resetOffset)
{
    OnEventCopy(managedEvent, type, [&](GUIClipState& state, GUIEvent& event, int eventType) {
        // The rectangle and offsets arrive as pointers and are read inside the lambda, so they are
        // not touched when there is no clip stack. The lambda may capture by reference because it
        // has finished before Push returns.
        state.Push(event, eventType, *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
    });
}

void Pop(MonoObject* managedEvent, int type)
{
    OnEventCopy(managedEvent, type, [](GUIClipState& state, GUIEvent& event, int eventType) {
        state.Pop(event, eventType);
    });
}

void Reapply(MonoObject* managedEvent, int type)
{
    OnEventCopy(managedEvent, type, [](GUIClipState& state, GUIEvent& event, int eventType) {
        state.Reapply(event, eventType);
    });
}

void SetMatrix(MonoObject* managedEvent, int type, const Matrix4x4f* matrix)
{
    OnEventCopy(managedEvent, type, [&](GUIClipState& state, GUIEvent& event, int eventType) {
        state.SetMatrix(event, eventType, *matrix);
    });
}

// Takes the event type alone. With no managed event to update, it goes to OnClipState directly and
// nothing is copied back, unlike Begin and Pop.
void End(int type)
{
    OnClipState([type](GUIClipState& state) { state.End(type); });
}

void EndThroughException()
{
    OnClipState([](GUIClipState& state) { state.EndThroughException(); });
}

// Does not use OnClipState, whose fallback would be a zero matrix. Zero would collapse every point
// a script transforms with it, while identity leaves points where they are.
Matrix4x4f GetMatrix()
{
    GUIClipState* state = GetGUIClipStatePtr();
    return state != nullptr ? state->GetMatrix() : Matrix4x4f::identity;
}

void GetAbsoluteMousePosition(Vector2f* position)
{
    *position = OnClipState([](GUIClipState& state) { return state.GetAbsoluteMousePosition(); });
}

void SetAbsoluteMousePosition(const Vector2f* position)
{
    OnClipState([position](GUIClipState& state) { state.SetAbsoluteMousePosition(*position); });
}

void SetAbsoluteGUIScroll(const Vector2f* scroll)
{
    OnClipState([scroll](GUIClipState& state) { state.SetAbsoluteGUIScroll(*scroll); });
}

// Goes to a free function instead of the clip stack, so the check in OnClipState does not apply to
// this call.
void SetClipRect(const Rectf* rect)
{
    SetGUIClipRect(*rect);
}

Rectf GetVisibleRect()
{
    return OnClipState([](GUIClipState& state) { return state.GetVisibleRect(); });
}

Rectf GetTopmostRect()
{
    return OnClipState([](GUIClipState& state) { return state.GetTopRect(); });
}

Vector2f ClipPoint(const Vector2f* point)
{
    // The argument is read through ReadJustCopiedFloats into a local before the stack is looked
    // up, and the operation sees only that local. The three conversions below follow the same
    // order.
    const Vector2f copied = ReadJustCopiedFloats(point);
    return OnClipState([copied](GUIClipState& state) { return state.ClipPoint(copied); });
}

Vector2f UnclipPoint(const Vector2f* point)
{
    const Vector2f copied = ReadJustCopiedFloats(point);
    return OnClipState([copied](GUIClipState& state) { return state.UnclipPoint(copied); });
}

Rectf ClipRect(const Rectf* rect)
{
    const Rectf copied = ReadJustCopiedFloats(rect);
    // Captured by reference to spare a second copy of the rectangle; the local outlives the
    // lambda, which runs inside this statement.
    return OnClipState([&copied](GUIClipState& state) { return state.ClipRect(copied); });
}

Rectf UnclipRect(const Rectf* rect)
{
    const Rectf copied = ReadJustCopiedFloats(rect);
    return OnClipState([&copied](GUIClipState& state) { return state.UnclipRect(copied); });
}

MonoBoolean GetClipEnabled()
{
    return OnClipState([](GUIClipState& state) { return state.GetEnabled(); });
}

void SetClipEnabled(MonoBoolean enabled)
{
    OnClipState([enabled](GUIClipState& state) { state.SetEnabled(enabled != 0); });
}

// Ties the managed name, turned into a string, to a native function whose name may differ, as with
// INTERNAL_CALL_SetGUIClipRect and SetClipRect. The function argument already carries its
// ampersand.
#define CLIP_CALL(name, function) RegisterBinding<"MirunEngine.GUIClip::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kGUIClipRegistrations[] = {
    CLIP_CALL(Begin, &Begin),
    CLIP_CALL(Pop, &Pop),
    CLIP_CALL(Reapply, &Reapply),
    CLIP_CALL(End, &End),
    CLIP_CALL(EndThroughException, &EndThroughException),
    CLIP_CALL(GetMatrix, &GetMatrix),
    CLIP_CALL(get_visibleRect, &GetVisibleRect),
    CLIP_CALL(get_topmostRect, &GetTopmostRect),
    CLIP_CALL(get_enabled, &GetClipEnabled),
    CLIP_CALL(set_enabled, &SetClipEnabled),
    CLIP_CALL(INTERNAL_CALL_Push, &Push),
    CLIP_CALL(INTERNAL_CALL_SetMatrix, &SetMatrix),
    CLIP_CALL(INTERNAL_GetAbsoluteMousePosition, &GetAbsoluteMousePosition),
    CLIP_CALL(INTERNAL_CALL_SetAbsoluteMousePosition, &SetAbsoluteMousePosition),
    CLIP_CALL(INTERNAL_CALL_SetAbsoluteGUIScroll, &SetAbsoluteGUIScroll),
    CLIP_CALL(INTERNAL_CALL_SetGUIClipRect, &SetClipRect),
    CLIP_CALL(INTERNAL_CALL_Clip_Vector2_icall, &ClipPoint),
    CLIP_CALL(INTERNAL_CALL_Unclip_Vector2_icall, &UnclipPoint),
    CLIP_CALL(INTERNAL_CALL_Clip_Rect_icall, &ClipRect),
    CLIP_CALL(INTERNAL_CALL_Unclip_Rect_icall, &UnclipRect),
};

// Without an input manager this reads false, and the setter below drops its value, in line with
// the clip stack and dispatcher calls.
MonoBoolean GetTextFieldInput()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetTextFieldInput();
}

void SetTextFieldInput(MonoBoolean taking)
{
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(taking != 0);
}

void SetKeyboardScriptInstanceID(int instanceID)
{
    OnDispatcher([instanceID](GUIDispatcher& dispatcher) { dispatcher.SetKeyboardScriptInstanceID(instanceID); });
}

MonoBoolean CurrentScriptHasKeyboardFocus()
{
    return OnDispatcher([](GUIDispatcher& dispatcher) { return dispatcher.CurrentScriptHasKeyboardFocus(); });
}

int GetKeyboardDirection()
{
    return OnDispatcher([](GUIDispatcher& dispatcher) { return dispatcher.GetKeyboardDirection(); });
}

void SetKeyboardDirection(int direction)
{
    OnDispatcher([direction](GUIDispatcher& dispatcher) { dispatcher.SetKeyboardDirection(direction); });
}

// Calling it is what counts: the flag is set whatever the argument says.
void SetHasKeyboardControl(MonoBoolean)
{
    OnDispatcher([](GUIDispatcher& dispatcher) { dispatcher.SetHasKeyboardControl(); });
}

MonoBoolean GetMouseUsed()
{
    return OnDispatcher([](GUIDispatcher& dispatcher) { return dispatcher.GetMouseUsed(); });
}

void SetMouseUsed(MonoBoolean used)
{
    OnDispatcher([used](GUIDispatcher& dispatcher) { dispatcher.SetMouseUsed(used != 0); });
}

void SetDidGUIWindowsEatLastEvent(MonoBoolean eaten)
{
    OnDispatcher([eaten](GUIDispatcher& dispatcher) { dispatcher.SetDidGUIWindowsEatLastEvent(eaten != 0); });
}

MonoObject* GetWindowsIDList()
{
    return GetInGameWindowsIDList();
}

// LoadSkin accepts the skin numbers 0, 1 and 2; a negative number or one from 3 upwards gives
// null.
constexpr int kDefaultSkinCount = 3;
// The class asked for when the skin is fetched from the built-in resources.
constexpr int kGUISkinClassID = 114;

// Skins are remembered by instance ID and resolved on each use, so one that has been destroyed
// shows up as null and not as a dangling pointer.
Object* ResolveSkin(int instanceID)
{
    PPtr<Object> skin;
    skin.SetInstanceID(instanceID);
    return skin.Resolve();
}

// The default skins by instance ID; only the first is ever filled, from the
// built-in resources, and looked up again once its object is gone.
MonoObject* LoadSkin(int skinNumber, MonoReflectionType*)
{
    // Kept for the life of the process and zero at first. Zero stands for no skin, so the first
    // call goes on to load one.
    static std::array<int, kDefaultSkinCount> skins {};
    // Comes before the range check, so a call for any number makes sure slot 0 is filled. With
    // skinNumber 1, slot 0 is loaded if needed, but the result then comes from slot 1, which still
    // holds 0.
    if (ResolveSkin(skins[0]) == nullptr)
    {
        Object* builtin =
            GetBuiltinResourceAccess().GetBuiltinResource("GameSkin/GameSkin.guiskin", kGUISkinClassID);
        // A failed lookup stores 0 again, so the next call makes another attempt.
        skins[0] = builtin != nullptr ? builtin->GetInstanceID() : 0;
    }
    // Has to precede the cast below: -1 converted to std::size_t would become a huge index into an
    // array of three.
    if (skinNumber < 0 || skinNumber >= kDefaultSkinCount)
        return nullptr;
    return WrapNativeObject(ResolveSkin(skins[static_cast<std::size_t>(skinNumber)]));
}

// Clipboard text crosses between managed strings and std::string here, while the access itself is
// left to whichever DeviceHooks object is installed.
MonoString* GetSystemCopyBuffer()
{
    return StdStringToManaged(InstalledHooks<DeviceHooks>::Get().GetSystemCopyBuffer());
}

void SetSystemCopyBuffer(MonoString* text)
{
    InstalledHooks<DeviceHooks>::Get().SetSystemCopyBuffer(ManagedStringToStdStringCopy(text));
}

// Registered for Internal_ExitGUI and UpdateUndoName, so scripts can call both without any effect.
void DoNothing()
{
}

#define UTILITY_CALL(name, function) RegisterBinding<"MirunEngine.GUIUtility::" #name, function>

constexpr InternalCallRegistration kGUIUtilityRegistrations[] = {
    UTILITY_CALL(get_textFieldInput, &GetTextFieldInput),
    UTILITY_CALL(set_textFieldInput, &SetTextFieldInput),
    UTILITY_CALL(SetKeyboardScriptInstanceID, &SetKeyboardScriptInstanceID),
    UTILITY_CALL(CurrentScriptHasKeyboardFocus, &CurrentScriptHasKeyboardFocus),
    UTILITY_CALL(GetKeyboardDirection, &GetKeyboardDirection),
    UTILITY_CALL(SetKeyboardDirection, &SetKeyboardDirection),
    UTILITY_CALL(SetHasKeyboardControl, &SetHasKeyboardControl),
    UTILITY_CALL(GetMouseUsed, &GetMouseUsed),
    UTILITY_CALL(SetMouseUsed, &SetMouseUsed),
    UTILITY_CALL(SetDidGUIWindowsEatLastEvent, &SetDidGUIWindowsEatLastEvent),
    UTILITY_CALL(GetInGameWindowsIDList, &GetWindowsIDList),
    UTILITY_CALL(Internal_LoadSkin, &LoadSkin),
    UTILITY_CALL(get_systemCopyBuffer, &GetSystemCopyBuffer),
    UTILITY_CALL(set_systemCopyBuffer, &SetSystemCopyBuffer),
    UTILITY_CALL(Internal_ExitGUI, &DoNothing),
    UTILITY_CALL(UpdateUndoName, &DoNothing),
};

// A constant, with no setting behind it; scripts read the same value throughout.
float GetCursorFlashSpeed()
{
    return 2.0f;
}

constexpr InternalCallRegistration kGUISettingsRegistrations[] = {
    RegisterBinding<"MirunEngine.GUISettings::Internal_GetCursorFlashSpeed", &GetCursorFlashSpeed>,
};

// A list the managed side has lost (its behaviour destroyed) arrives as zero.
IDListState& RequireList(void* list, const char* caller)
{
    // Null is the one state that can be recognised here. Any other value is taken to be a live
    // IDListState, so the managed side has to clear its pointer when the list goes away. The
    // caller's name fills the %s, giving for instance "SkipToControlID accessing GUI state from
    // destroyed monobehaviour".
    if (list == nullptr)
        RaiseNullReferenceExceptionFormatted("%s accessing GUI state from destroyed monobehaviour", caller);
    return *static_cast<IDListState*>(list);
}

// Rewinds the position in the list and leaves the rest of its state alone.
void ResetIdx(void* list)
{
    RequireList(list, "ResetIDx").index = 0;
}

// This call and SkipToControlID check the pointer first, then leave the search and the movement of
// the position to IDList.
int CalculateNextFromHintList(void* list, int hint)
{
    return IDList::CalculateNextFromHintList(RequireList(list, "CalculateNextFromHintList"), hint);
}

void SkipToControlID(void* list, int id)
{
    IDList::SkipToControlID(RequireList(list, "SkipToControlID"), id);
}

constexpr InternalCallRegistration kIDListRegistrations[] = {
    RegisterBinding<"MirunEngine.IDList::ResetIdx", &ResetIdx>,
    RegisterBinding<"MirunEngine.IDList::CalculateNextFromHintList", &CalculateNextFromHintList>,
    RegisterBinding<"MirunEngine.IDList::Internal_SkipToControlID", &SkipToControlID>,
};
} // namespace GUIUtilityBindings

// One registration call for each managed class, so a new class needs its own table and its own
// line here.
void InstallMirunEngineGUIUtilityBindings()
{
    SetInternalCallRegistrations("MirunEngine.GUIClip", GUIUtilityBindings::kGUIClipRegistrations);
    // This table is obtained through a function, as its array is not defined in this namespace.
    SetInternalCallRegistrations("MirunEngine.GUIStyle", GUIStyleRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUIUtility", GUIUtilityBindings::kGUIUtilityRegistrations);
    SetInternalCallRegistrations("MirunEngine.GUISettings", GUIUtilityBindings::kGUISettingsRegistrations);
    SetInternalCallRegistrations("MirunEngine.IDList", GUIUtilityBindings::kIDListRegistrations);
}
