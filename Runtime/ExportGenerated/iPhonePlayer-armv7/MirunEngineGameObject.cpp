/*
 * Carries script calls on game objects into the engine, along with the static calls that create or
 * find them. Most instance calls begin with Receiver, which turns the managed wrapper into a
 * native reference, while the static ones begin with their argument, such as a tag or a path.
 * Objects found are handed back as managed wrappers. Component queries, tags and messages use the
 * same helpers as the Component bindings, so a change to one of those helpers shows in both
 * classes. The search vector in FindGameObjectsWithTagBinding is the only state that lasts between
 * calls.
 */
#include <cstddef>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ChannelWrites.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.GameObject.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GameObjectBindings
{
// Provides ManagedToNativeGameObject, which Receiver uses to get from the wrapper to the native
// object.
DEFINE_MANAGED_TO_NATIVE(GameObject)

GameObject& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNativeGameObject(self));
}

// One instance for each shortcut getter, with the class ID and the exact-match flag fixed at
// compile time, because the script passes nothing but the object.
template <int ClassID, bool ExactClass>
MonoObject* GetShortcut(MonoObject* self)
{
    return ShortcutComponent(Receiver(self), ClassID, ExactClass);
}

MonoObject* CreatePrimitiveBinding(int type)
{
    return WrapNativeObject(CreatePrimitive(type));
}

MonoObject* GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentOfType(Receiver(self), ClassOfSystemType(type));
}

MonoObject* GetComponentByNameBinding(MonoObject* self, MonoString* name)
{
    // Resolved in a statement of its own so that the receiver is dealt with before the name is
    // converted. The temporary string below lives until the lookup returns, which keeps its
    // c_str() valid.
    GameObject& gameObject = Receiver(self);
    return GetComponentByName(gameObject, ManagedStringToStdString(name).c_str());
}

// Static batching is not part of this player: nothing is ever static.
MonoBoolean GetIsStatic(MonoObject* self)
{
    // The result is unused; the call stays for its check, so that asking a missing object still
    // reports an error instead of answering false.
    Receiver(self);
    return false;
}

// The new value is dropped, so get_isStatic still gives false afterwards. As in the getter, the
// receiver is checked all the same.
void SetIsStatic(MonoObject* self, MonoBoolean)
{
    Receiver(self);
}

// The script chooses all three flags here. Component's GetComponents is the same query with false,
// false and true.
MonoArray* GetComponentsInternal(MonoObject* self, MonoReflectionType* type, MonoBoolean typedArray,
                                 MonoBoolean recursive, MonoBoolean includeInactive)
{
    return GetComponentsOfType(Receiver(self), ClassOfSystemType(type), typedArray, recursive, includeInactive);
}

int GetLayer(MonoObject* self)
{
    return static_cast<int>(Receiver(self).GetLayer());
}

void SetLayer(MonoObject* self, int layer)
{
    Receiver(self).SetLayer(layer);
}

MonoBoolean GetActive(MonoObject* self)
{
    return Receiver(self).IsActive();
}

void SetActive(MonoObject* self, MonoBoolean active)
{
    GameObject& gameObject = Receiver(self);
    // Deactivate has to be told which kind of deactivation this is; Activate has no such argument.
    if (active)
        gameObject.Activate();
    else
        gameObject.Deactivate(GameObject::kNormalDeactivate);
}

void SetActiveRecursively(MonoObject* self, MonoBoolean active)
{
    Receiver(self).SetActiveRecursively(active);
}

MonoString* GetTag(MonoObject* self)
{
    return TagNameOf(Receiver(self));
}

// The receiver before the tag: a missing one is the error to report.
void SetTag(MonoObject* self, MonoString* tag)
{
    GameObject& gameObject = Receiver(self);
    gameObject.SetTag(TagFromManagedString(tag));
}

MonoBoolean CompareTag(MonoObject* self, MonoString* tag)
{
    // The tag is resolved to its number before the receiver is looked up, and the comparison is
    // then between two integers, with no string compared per object.
    const int number = TagFromManagedString(tag);
    return Receiver(self).GetTag() == number;
}

MonoObject* FindGameObjectWithTagBinding(MonoString* tag)
{
    return WrapNativeObject(FindGameObjectWithTag(TagFromManagedString(tag)));
}

// One vector for the whole run, as scripts call this every frame; main thread only.
MonoArray* FindGameObjectsWithTagBinding(MonoString* tag)
{
    // Being static, it keeps its capacity from one call to the next, so a repeated search of
    // similar size needs no new allocation.
    static std::vector<GameObject*> found;
    const int number = TagFromManagedString(tag);
    // Removes the pointers of the previous search, which would otherwise be able to turn up in
    // this result and may refer to objects that no longer exist.
    found.clear();
    FindGameObjectsWithTag(number, found);
    // Created after the search because its length is the number of hits. Three hits give an array
    // of length 3 with slots 0 to 2, and no hits give an empty array, not null. The element type
    // is the managed class for game objects.
    MonoArray* array = mono_array_new(mono_domain_get(), ClassForClassID(GameObject::kClassID), found.size());
    // mono_array_setref is used for the store because references written into a managed array have
    // to go through the garbage collector's write barrier.
    for (std::size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, WrapNativeObject(found[i]));
    return array;
}

// The trailing int is accepted for the sake of the managed signature and ignored, here and in the
// two message calls below.
void SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    SendMessageUpwardsFromGameObject(Receiver(self), methodName, value);
}

void SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    SendMessageToGameObject(Receiver(self), methodName, value);
}

void BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
{
    BroadcastMessageToGameObject(Receiver(self), methodName, value);
}

// Takes the class as a string, whereas the next function takes a managed type object; each has its
// own helper, and both work on the same receiver.
MonoObject* AddComponentByClassName(MonoObject* self, MonoString* className)
{
    return AddComponentWithClassName(Receiver(self), className);
}

MonoObject* InternalAddComponentWithType(MonoObject* self, MonoReflectionType* type)
{
    return AddComponentWithType(Receiver(self), type);
}

// A second converter, for clips, needed by SampleAnimation alone.
DEFINE_MANAGED_TO_NATIVE(AnimationClip)

void SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    // The object is resolved before the clip, so if both are missing, the object is the one
    // reported.
    GameObject& gameObject = Receiver(self);
    // The clip has to exist too, as its own wrap mode is passed on with the time. The leading ::
    // in the call below picks the engine's function explicitly, since this binding has the same
    // name.
    AnimationClip& sampled = RequireNative(ManagedToNativeAnimationClip(clip));
    ::SampleAnimation(gameObject, sampled, time, sampled.GetWrapMode());
}

// Kept so that old scripts still find the call: it logs an error naming the replacement and
// returns. The receiver is not looked at, so a missing object gives the same message.
// StopAnimation works likewise.
void PlayAnimation(MonoObject*, MonoObject*)
{
    LogConsoleMessage("gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();", 0, __FILE__,
                      __LINE__, kLogError);
}

void StopAnimation(MonoObject*)
{
    LogConsoleMessage("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", 0, __FILE__,
                      __LINE__, kLogError);
}

MonoObject* Find(MonoString* name)
{
    // The search yields a transform, so one more step leads to its game object. If nothing
    // matches, the script gets null and no exception.
    Transform* found = FindTransformByPath(ManagedStringToStdString(name).c_str());
    return found != nullptr ? WrapNativeObject(found->GetGameObject()) : nullptr;
}

// Several managed names may share a function, as get_isStatic and get_isStaticBatchable do.
// Internal_CreateGameObject is bound straight to a function from outside this namespace. The
// shortcut macro is defined and removed inside the list, as it is of no use elsewhere.
constexpr InternalCallRegistration kGameObjectRegistrations[] = {
    RegisterBinding<"MirunEngine.GameObject::CreatePrimitive", &CreatePrimitiveBinding>,
    RegisterBinding<"MirunEngine.GameObject::GetComponent", &GetComponent>,
    RegisterBinding<"MirunEngine.GameObject::GetComponentByName", &GetComponentByNameBinding>,
    RegisterBinding<"MirunEngine.GameObject::get_isStatic", &GetIsStatic>,
    RegisterBinding<"MirunEngine.GameObject::set_isStatic", &SetIsStatic>,
    RegisterBinding<"MirunEngine.GameObject::get_isStaticBatchable", &GetIsStatic>,
    RegisterBinding<"MirunEngine.GameObject::GetComponentsInternal", &GetComponentsInternal>,
#define GAME_OBJECT_SHORTCUT(getter, classID, exactClass)                                                  \
    RegisterBinding<"MirunEngine.GameObject::" #getter, &GetShortcut<classID, exactClass>>,
    MIRUN_SHORTCUT_GETTERS(GAME_OBJECT_SHORTCUT)
#undef GAME_OBJECT_SHORTCUT
    RegisterBinding<"MirunEngine.GameObject::get_layer", &GetLayer>,
    RegisterBinding<"MirunEngine.GameObject::set_layer", &SetLayer>,
    RegisterBinding<"MirunEngine.GameObject::get_active", &GetActive>,
    RegisterBinding<"MirunEngine.GameObject::set_active", &SetActive>,
    RegisterBinding<"MirunEngine.GameObject::SetActiveRecursively", &SetActiveRecursively>,
    RegisterBinding<"MirunEngine.GameObject::get_tag", &GetTag>,
    RegisterBinding<"MirunEngine.GameObject::set_tag", &SetTag>,
    RegisterBinding<"MirunEngine.GameObject::CompareTag", &CompareTag>,
    RegisterBinding<"MirunEngine.GameObject::FindGameObjectWithTag", &FindGameObjectWithTagBinding>,
    RegisterBinding<"MirunEngine.GameObject::FindGameObjectsWithTag", &FindGameObjectsWithTagBinding>,
    RegisterBinding<"MirunEngine.GameObject::SendMessageUpwards", &SendMessageUpwards>,
    RegisterBinding<"MirunEngine.GameObject::SendMessage", &SendMessage>,
    RegisterBinding<"MirunEngine.GameObject::BroadcastMessage", &BroadcastMessage>,
    RegisterBinding<"MirunEngine.GameObject::AddComponent", &AddComponentByClassName>,
    RegisterBinding<"MirunEngine.GameObject::Internal_AddComponentWithType", &InternalAddComponentWithType>,
    RegisterBinding<"MirunEngine.GameObject::Internal_CreateGameObject", &CreateGameObjectForWrapper>,
    RegisterBinding<"MirunEngine.GameObject::SampleAnimation", &SampleAnimation>,
    RegisterBinding<"MirunEngine.GameObject::PlayAnimation", &PlayAnimation>,
    RegisterBinding<"MirunEngine.GameObject::StopAnimation", &StopAnimation>,
    RegisterBinding<"MirunEngine.GameObject::Find", &Find>,
};
} // namespace GameObjectBindings

// Makes the whole table known under the managed class name in a single call; a binding left out of
// the table is not registered here.
void InstallMirunEngineGameObjectBindings()
{
    SetInternalCallRegistrations("MirunEngine.GameObject", GameObjectBindings::kGameObjectRegistrations);
}
