/*
 * Turns script calls on a component into engine calls, mostly by resolving the managed wrapper to
 * its native component, stepping to the game object that holds it, and passing that to helpers
 * which the GameObject bindings use as well. GameObjectOf is the shared first step: it either
 * gives a usable reference or raises a managed exception, so the callers contain no null checks.
 * No state is kept between calls. Scripts reach the functions through the table at the end, which
 * the install function registers under the managed class name.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Component: all but get_gameObject and
// get_active work on the component's game object, which must exist.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace ComponentBindings
{
DEFINE_MANAGED_TO_NATIVE(Component)

constexpr int kParticleSystemClassID = 198;

// Inline: every call but two starts here, the character's shortcut every frame.
inline GameObject& GameObjectOf(MonoObject* self)
{
    GameObject* gameObject = RequireNative(ManagedToNativeComponent(self)).GetGameObject();
    // The dereference below has no other guard, so this relies on RaiseMirunException not
    // returning.
    if (gameObject == nullptr)
        RaiseMirunException("The component is not attached to any game object!");
    return *gameObject;
}

// An internal call receives just the managed arguments, so the class to look for has to be part of
// the function itself. Each getter therefore gets its own instance: get_particleSystem is
// GetShortcut<198, false>.
template <int ClassID, bool ExactClass>
MonoObject* GetShortcut(MonoObject* self)
{
    return ShortcutComponent(GameObjectOf(self), ClassID, ExactClass);
}

// Bypasses GameObjectOf on purpose of its result: a component without a game object passes a null
// pointer on to be wrapped and does not raise the exception.
MonoObject* GetGameObject(MonoObject* self)
{
    return WrapNativeObject(RequireNative(ManagedToNativeComponent(self)).GetGameObject());
}

MonoObject* GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentOfType(GameObjectOf(self), ClassOfSystemType(type));
}

MonoArray* GetComponents(MonoObject* self, MonoReflectionType* type)
{
    // The flags are typedArray, recursive and includeInactive, in the order GameObject's
    // GetComponentsInternal passes them: an untyped array, this object alone, inactive ones
    // included.
    return GetComponentsOfType(GameObjectOf(self), ClassOfSystemType(type), false, false, true);
}

MonoArray* GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    // Differs from GetComponents in the first flag alone, which asks for an array typed by the
    // requested class.
    return GetComponentsOfType(GameObjectOf(self), ClassOfSystemType(type), true, false, true);
}

// Asks the component itself, whereas SetActive below switches the whole game object and so affects
// its other components too.
MonoBoolean GetActive(MonoObject* self)
{
    return RequireNative(ManagedToNativeComponent(self)).IsActive();
}

void SetActive(MonoObject* self, MonoBoolean active)
{
    GameObject& gameObject = GameObjectOf(self);
    if (active)
        gameObject.Activate();
    else
        gameObject.Deactivate(GameObject::kNormalDeactivate);
}

MonoString* GetTag(MonoObject* self)
{
    return TagNameOf(GameObjectOf(self));
}

// The receiver before the tag: a missing one is the error to report.
void SetTag(MonoObject* self, MonoString* tag)
{
    GameObject& gameObject = GameObjectOf(self);
    gameObject.SetTag(TagFromManagedString(tag));
}

MonoBoolean CompareTag(MonoObject* self, MonoString* tag)
{
    // The name becomes a number first, so the comparison is between integers. Unlike in SetTag,
    // the tag is resolved before the receiver.
    const int number = TagFromManagedString(tag);
    return GameObjectOf(self).GetTag() == number;
}

// The unnamed int belongs to the managed signature and must stay in the parameter list, but its
// value has no effect. The same holds for the two calls below.
void SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    SendMessageUpwardsFromGameObject(GameObjectOf(self), methodName, value);
}

void SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    SendMessageToGameObject(GameObjectOf(self), methodName, value);
}

void BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    BroadcastMessageToGameObject(GameObjectOf(self), methodName, value);
}

// The macro expands to one entry for each getter in the shared shortcut list and turns the
// getter's name into the registered string. The particle system getter is added by hand after it.
constexpr InternalCallRegistration kComponentRegistrations[] = {
#define COMPONENT_SHORTCUT(getter, classID, exactClass)                                                    \
    RegisterBinding<"MirunEngine.Component::" #getter, &GetShortcut<classID, exactClass>>,
    MIRUN_SHORTCUT_GETTERS(COMPONENT_SHORTCUT)
#undef COMPONENT_SHORTCUT
    RegisterBinding<"MirunEngine.Component::get_particleSystem", &GetShortcut<kParticleSystemClassID, false>>,
    RegisterBinding<"MirunEngine.Component::get_gameObject", &GetGameObject>,
    RegisterBinding<"MirunEngine.Component::GetComponent", &GetComponent>,
    RegisterBinding<"MirunEngine.Component::GetComponents", &GetComponents>,
    RegisterBinding<"MirunEngine.Component::GetComponentsWithCorrectReturnType", &GetComponentsWithCorrectReturnType>,
    RegisterBinding<"MirunEngine.Component::get_active", &GetActive>,
    RegisterBinding<"MirunEngine.Component::set_active", &SetActive>,
    RegisterBinding<"MirunEngine.Component::get_tag", &GetTag>,
    RegisterBinding<"MirunEngine.Component::set_tag", &SetTag>,
    RegisterBinding<"MirunEngine.Component::CompareTag", &CompareTag>,
    RegisterBinding<"MirunEngine.Component::SendMessageUpwards", &SendMessageUpwards>,
    RegisterBinding<"MirunEngine.Component::SendMessage", &SendMessage>,
    RegisterBinding<"MirunEngine.Component::BroadcastMessage", &BroadcastMessage>,
};
} // namespace ComponentBindings

void InstallMirunEngineComponentBindings()
{
    SetInternalCallRegistrations("MirunEngine.Component", ComponentBindings::kComponentRegistrations);
}
