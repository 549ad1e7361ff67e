/*
 * Answers scripts' searches for objects, components, built-in resources and tags, and turns the
 * results into managed wrappers. Component searches first sort the requested class with
 * MatchOfComponentClass: native classes are matched by class ID, script classes by the managed
 * class of each behaviour's instance. SearchComponents then walks one game object or its subtree.
 * FindAllObjectsOfType starts from instance IDs instead and filters them by mode.
 * ScriptingWrapperOf picks the managed side of a result, which for a behaviour is its script
 * instance.
 */
#include "Runtime/Mono/ScriptObjectQueries.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClassIDs.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Searches up to this many results keep them on the stack.
constexpr std::size_t kStackResults = 496;
constexpr int kHiddenFlag = 4;
// Used by FindAllObjectsOfType for a class whose managed and native parents do not line up.
constexpr int kCubemapClassID = 89;

bool IsSubclass(MonoObject* wrapper, MonoClass* klass)
{
    // The last argument makes interfaces count, so a search by interface finds the scripts that
    // implement it.
    return mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, true) != 0;
}

bool IsActiveSceneObject(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (auto* gameObject = DynamicCast<GameObject>(&object))
        return gameObject->IsActive();
    // Has to come before the component test: a scriptable object is a MonoBehaviour here too, but
    // it is not judged by whether a game object is active.
    if (auto* behaviour = DynamicCast<MonoBehaviour>(&object);
        behaviour != nullptr && behaviour->GetScriptKind() == kScriptKindScriptableObject)
        return true;
    if (auto* component = DynamicCast<Component>(&object))
        return component->IsActive();
    // Objects that are neither game objects nor components have no active state, so being
    // non-persistent is enough.
    return true;
}

bool KeptByMode(Object& object, int mode)
{
    // Hidden objects drop out of every mode but the one that asks for them, before the scene test
    // is reached.
    if ((object.GetHideFlags() & kHiddenFlag) != 0 && mode != kFindAllObjectsIncludingHidden)
        return false;
    return mode != kFindSceneObjectsOnly || IsActiveSceneObject(object);
}

MonoArray* WrappersArray(MonoClass* elementClass, MonoObject* const* wrappers, std::size_t count)
{
    MonoArray* array = NewManagedArray(elementClass, count);
    for (std::size_t i = 0; i < count; ++i)
        mono_array_setref(array, i, wrappers[i]);
    return array;
}

bool ComponentMatches(Component& component, int nativeClassID, MonoClass* scriptClass)
{
    // A null script class is the signal to match by native ID; otherwise nativeClassID is not
    // read.
    if (scriptClass == nullptr)
        return component.IsDerivedFromClassID(nativeClassID);
    auto* behaviour = DynamicCast<MonoBehaviour>(&component);
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    // A behaviour without an instance, such as one whose script is not loaded, has no managed
    // class to compare and never matches a script class.
    return instance != nullptr && IsSubclass(instance, scriptClass);
}

struct ComponentClassMatch
{
    // A class standing for a native class, matched by class ID (-1: a
    // native class the engine does not know); else a script class.
    bool native = false;
    int nativeClassID = -1;
};

// Three outcomes: a native class with its ID, a native class with -1 when its name is unknown to
// the engine, or the default, a script class. Callers must test for native with -1 before using
// the ID.
ComponentClassMatch MatchOfComponentClass(MonoClass* klass)
{
    // A twin of a native class is the common case and needs no name lookup.
    const ScriptingManager* scripts = GetScriptingManager();
    const int twinOf = scripts != nullptr ? scripts->ScriptingClassToClassID(klass) : -1;
    if (twinOf != -1)
        return {true, twinOf};
    if (IsNativeEngineClass(klass))
        return {true, StringToClassID(mono_class_get_name(klass))};
    return {};
}

// False once stopAtFirst found one.
bool SearchComponents(GameObject& gameObject, int nativeClassID, MonoClass* scriptClass, bool stopAtFirst,
                      bool recursive, bool includeInactive, std::vector<Component*>& found)
{
    // Only this object's own components are skipped when it is inactive; the walk still goes on to
    // its children.
    if (includeInactive || gameObject.IsActive())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentAtIndex(i);
            if (component == nullptr || !ComponentMatches(*component, nativeClassID, scriptClass))
                continue;
            // Appends, so results come parent first, in component order, after whatever the caller
            // already had in the list.
            found.push_back(component);
            if (stopAtFirst)
                return false;
        }
    }
    // Without recursion the transform stays null and the loop below does not run.
    const Transform* transform = recursive ? gameObject.QueryComponent<Transform>() : nullptr;
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        const Transform* child = transform->GetChild(i);
        // A false from a child is passed straight up, so the whole walk ends at the first find and
        // not just that branch.
        if (child != nullptr && child->GetGameObject() != nullptr &&
            !SearchComponents(*child->GetGameObject(), nativeClassID, scriptClass, stopAtFirst, recursive,
                              includeInactive, found))
            return false;
    }
    return true;
}
} // namespace

MonoObject* ScriptingWrapperOf(Object* object)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(object);
    // Null for a behaviour whose script instance does not exist, so callers that need a wrapper
    // have to check.
    return behaviour != nullptr ? behaviour->GetInstance() : WrapNativeObject(object);
}

MonoArray* FindAllObjectsOfType(MonoClass* klass, int mode)
{
    if (klass == nullptr)
    {
        LogConsoleMessageString("FindAllObjectsOfType: Invalid Type", 0, __FILE__, __LINE__, kLogError);
        return nullptr;
    }
    const int classID = ScriptingClassToClassID(klass);
    // -1 means no native class stands behind the requested one, so there is no ID to search by.
    if (classID == -1)
    {
        LogConsoleMessageString(std::string("FindAllObjectsOfType: The type has to be derived from "
                                            "MirunEngine.Object. Type is ") +
                                    mono_class_get_name(klass) + ".",
                                0, __FILE__, __LINE__, kLogError);
        return nullptr;
    }
    std::vector<int> instanceIDs;
    FindObjectIDsOfType(classID, &instanceIDs, true);

    // Wrappers are held by their objects' pinned handles, so heap storage
    // needs no scanning by the collector.
    MonoObject* stackStorage[kStackResults];
    std::vector<MonoObject*> heapStorage;
    MonoObject** kept = stackStorage;
    // The filters below only drop entries, so the number of IDs bounds the number kept and neither
    // storage can overrun. 496 IDs still fit on the stack, 497 go to the heap.
    if (instanceIDs.size() > kStackResults)
    {
        heapStorage.resize(instanceIDs.size());
        kept = heapStorage.data();
    }
    std::size_t count = 0;
    for (int instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObjectOrLoad(instanceID);
        // An ID may no longer lead to an object, even after a load attempt; such entries are left
        // out, so the array has no gaps.
        if (object == nullptr || !KeptByMode(*object, mode))
            continue;
        MonoObject* wrapper = ScriptingWrapperOf(object);
        if (wrapper == nullptr)
            continue;
        const bool managedTreeDiffers =
            object->IsDerivedFromClassID(MonoBehaviour::kClassID) || object->GetClassID() == kCubemapClassID;
        // The ID search knows native classes only. Asking for one script class can bring up
        // behaviours of others, and this test on the wrapper's managed class removes them.
        if (managedTreeDiffers && !IsSubclass(wrapper, klass))
            continue;
        kept[count++] = wrapper;
    }
    // Uses count and not the number of IDs, since the slots after it were never filled.
    return WrappersArray(klass, kept, count);
}

MonoObject* GetBuiltinResourceOfType(MonoClass* klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // The ID narrows the lookup by name, and the wrapper's class is still checked below, so a
    // resource of another type comes back as null.
    Object* resource = GetBuiltinResourceAccess().GetBuiltinResource(name, ScriptingClassToClassID(klass));
    MonoObject* wrapper = WrapNativeObject(resource);
    // A class that only implements the requested interface is not of that type.
    const bool ofClass = wrapper != nullptr && mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, false);
    return ofClass ? wrapper : nullptr;
}

void FindComponentsOfType(GameObject& gameObject, MonoClass* klass, bool stopAtFirst, bool recursive,
                          bool includeInactive, std::vector<Component*>& found)
{
    if (klass == nullptr)
        return;
    const ComponentClassMatch match = MatchOfComponentClass(klass);
    // Stops here because the class is native but has no usable ID: going on would search by -1
    // with no script class to fall back on.
    if (match.native && match.nativeClassID == -1)
        return;
    // Exactly one criterion is passed on: for a native class the script class is null, which
    // switches ComponentMatches to the ID. The list is not cleared first; that is the caller's
    // task.
    SearchComponents(gameObject, match.nativeClassID, match.native ? nullptr : klass, stopAtFirst, recursive,
                     includeInactive, found);
}

MonoObject* GetComponentOfType(GameObject& gameObject, MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    // A native class is the common case: the object's own first component
    // of that class or one derived from it, active or not. Only a class that
    // scripted components derive from can find one, whose wrapper is its
    // script instance.
    if (const ComponentClassMatch match = MatchOfComponentClass(klass); match.native)
    {
        if (match.nativeClassID == -1)
            return nullptr;
        Component* component = gameObject.QueryComponent(match.nativeClassID);
        // Asking for a class that MonoBehaviour derives from may turn up a script, which needs its
        // own instance. For a class such as Transform it cannot, so the cast is skipped.
        return IsDerivedFrom(MonoBehaviour::kClassID, match.nativeClassID) ? ScriptingWrapperOf(component)
                                                                            : WrapNativeObject(component);
    }
    // Scripts call this every frame: one vector per thread spares an
    // allocation per call, and no managed code runs while it is in use.
    thread_local std::vector<Component*> found;
    // The vector keeps its contents between calls. Without this, front() would return a component
    // found by an earlier call, perhaps on another object.
    found.clear();
    // Stops at the first match on this object alone and includes inactive ones, the same reach as
    // the native path above.
    FindComponentsOfType(gameObject, klass, true, false, true, found);
    return found.empty() ? nullptr : ScriptingWrapperOf(found.front());
}

MonoArray* GetComponentsOfType(GameObject& gameObject, MonoClass* klass, bool typedArray, bool recursive,
                               bool includeInactive)
{
    std::vector<Component*> found;
    FindComponentsOfType(gameObject, klass, false, recursive, includeInactive, found);
    std::vector<MonoObject*> wrappers;
    // Keeps the search order. A behaviour found through a native class may lack a script instance,
    // and its entry is then null.
    for (Component* component : found)
        wrappers.push_back(ScriptingWrapperOf(component));
    constexpr int kComponentClassID = 2;
    // Chooses the element type of the array scripts receive: the requested class, or the general
    // component class when the caller wants an untyped result.
    MonoClass* elementClass = typedArray ? klass : ClassForClassID(kComponentClassID);
    return WrappersArray(elementClass, wrappers.data(), wrappers.size());
}

MonoObject* GetComponentByName(GameObject& gameObject, const char* name)
{
    if (name == nullptr)
        return nullptr;
    constexpr int kComponentClassID = 2;
    const int classID = StringToClassID(name);
    // Native names win over scripts of the same name. The name of a native class that is not a
    // component falls through to the script lookup.
    if (classID != -1 && IsDerivedFrom(classID, kComponentClassID))
        return WrapNativeObject(gameObject.QueryComponent(classID));
    ScriptingManager* manager = GetScriptingManager();
    // Each step may come up empty: no manager, no script of that name, or a script whose class did
    // not load. All three end in null.
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(name) : nullptr;
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        auto* behaviour = DynamicCast<MonoBehaviour>(gameObject.GetComponentAtIndex(i));
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        // Derived classes match too, so the name of a base script finds the first component whose
        // script extends it.
        if (instance != nullptr && IsSubclass(instance, scriptClass))
            return instance;
    }
    return nullptr;
}

int TagFromManagedString(MonoString* name)
{
    const std::string tagName = ManagedStringToStdString(name);
    const int tag = StringToTag(tagName);
    // The exception goes to the calling script, so an undefined tag does not reach it as a plain
    // -1.
    if (tag == -1)
        RaiseMirunException("Tag: %s is not defined!", tagName.c_str());
    return tag;
}
