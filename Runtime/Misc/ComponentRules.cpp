/*
 * Adds components to game objects and destroys components, whole hierarchies and other objects. An
 * add checks what would refuse the class, adds the components it requires by the same route, and
 * only then creates and wakes it. A removal checks for dependents, deactivates, notifies and
 * frees, while a game object's hierarchy is marked as destroying before any of it is freed.
 * Scripts run in the middle of both and may destroy the objects being worked on, so the code tests
 * whether these still exist before it goes on.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ChildGameObjects.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/WatchedObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/ComponentRequirements.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kMonoBehaviourClassID = 114;
constexpr int kAssetBundleClassID = 142;
// Hide flag of game objects generated from a prefab by an import step.
constexpr int kGeneratedPrefabHideFlag = 8;
constexpr const char* kEngineNamespace = "MirunEngine";
constexpr const char* kEngineNamespacePrefix = "MirunEngine.";
constexpr const char* kDestroyedTwiceMessage =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

// Consulted only by DestroyObjectImmediately; a direct call of DestroyGameObjectHierarchy is not
// held back by it.
bool gImmediateDestructionLocked = false;

// A null pointer means that the caller does not want the text.
void SetErrorText(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

std::string ScriptName(Object& script)
{
    return script.GetName();
}

// Null both when the behaviour has no script and when its script has no class; callers treat the
// two alike, as matching nothing.
ScriptingClass* ScriptClassOfBehaviour(Component& behaviour)
{
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    Object* script = hooks.GetBehaviourScript(behaviour);
    return script != nullptr ? hooks.GetScriptClass(*script) : nullptr;
}

// All script behaviours share one class ID, so their type has to come from the script, while for
// other components the class ID is enough. A missing type on either side counts as no match.
bool ComponentIsOfManagedType(Component& component, ScriptingClass* managedType)
{
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    ScriptingClass* componentClass = component.GetClassID() == kMonoBehaviourClassID
                                         ? ScriptClassOfBehaviour(component)
                                         : hooks.ClassForClassID(component.GetClassID());
    return componentClass != nullptr && managedType != nullptr && hooks.IsSubclassOf(*componentClass, *managedType);
}

// An abstract class cannot be created on the user's behalf, so the message lists the concrete
// classes to choose from, joined as "'A' or 'B'". An unknown class ID passes here and is left for
// AddComponent to judge. The message is untouched when the answer is true.
bool CheckRequiredComponentIsConcrete(GameObject& gameObject, int requiredClassID, std::string& message)
{
    const ClassInfo* info = GetClassInfo(requiredClassID);
    if (info == nullptr || !info->isAbstract)
        return true;
    std::vector<int> concreteClasses;
    FindAllDerivedClasses(requiredClassID, concreteClasses, true);
    std::string choices;
    for (int classID : concreteClasses)
    {
        if (!choices.empty())
            choices += " or ";
        choices += "'" + ClassIDToString(classID) + "'";
    }
    message = FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                           choices.c_str(), gameObject.GetName());
    return false;
}

// Adds a requirement on the caller's behalf; its refusal is logged, since it
// is not the refusal of what the caller asked for. False, quietly, when the
// new component's script destroyed the game object.
bool AddRequiredComponent(GameObject& gameObject, int classID, Object* script)
{
    const WatchedObject<GameObject> watched(gameObject);
    std::string message;
    if (CheckRequiredComponentIsConcrete(gameObject, classID, message) &&
        AddComponent(gameObject, classID, script, &message) != nullptr)
        return true;
    // Must precede the logging, which uses the game object.
    if (watched.IsDestroyed())
        return false;
    // The text is empty when a requirement further down failed: that deeper call has logged its
    // own reason, and AddComponent then returns null without a text.
    if (!message.empty())
        QUORVA_OBJECT_ERROR(message, &gameObject);
    return false;
}

// An empty string means that the script can be added. The order of the tests decides which reason
// is given when several apply.
std::string ScriptRefusal(Object* script)
{
    if (script == nullptr)
        return "Can't add script behaviour because the script couldn't be found.";
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    const std::string name = ScriptName(*script);
    const int validity = hooks.GetScriptValidity(*script);
    if (validity == kScriptClassNameDoesNotMatchFile)
        return FormatString("Can't add script behaviour %s. The scripts file name does not match the name of the class "
                            "defined in the script!",
                            name.c_str());
    if (validity != kScriptValid)
    {
        // Tested before the remaining reasons, so an editor script that is also abstract or not
        // yet compiled is reported as an editor script.
        if (hooks.IsEditorScript(*script))
            return FormatString("Can't add script behaviour %s because it is an editor script. To attach a script it "
                                "needs to be outside the 'Editor' folder.",
                                name.c_str());
        if (validity == kScriptNotCompiledYet)
            return FormatString("Script %s has not finished compilation yet. Please wait until compilation of the "
                                "script has finished and try again.",
                                name.c_str());
        if (validity == kScriptClassIsAbstractOrInterface)
        {
            ScriptingClass* scriptClass = hooks.GetScriptClass(*script);
            if (scriptClass != nullptr && hooks.IsInterface(*scriptClass))
                return FormatString("Can't add script behaviour %s. The script can't be an interface!", name.c_str());
            return FormatString("Can't add script behaviour %s. The script class can't be abstract!", name.c_str());
        }
        return FormatString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!",
                            name.c_str());
    }
    // A valid script may still lack a class, and the generic test below needs one.
    ScriptingClass* scriptClass = hooks.GetScriptClass(*script);
    if (scriptClass == nullptr)
        return FormatString("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!",
                            name.c_str());
    if (hooks.IsGeneric(*scriptClass))
        return FormatString("Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.",
                            name.c_str());
    return {};
}

bool HasComponentOfManagedType(GameObject& gameObject, ScriptingClass* managedType)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && ComponentIsOfManagedType(*component, managedType))
            return true;
    }
    return false;
}

// The namespace is compared without regard to case. The class ID is meaningful only when the
// answer is true, as it is also written for a name that turns out not to be a component class.
bool IsEngineComponentClass(ScriptingClass& managedType, int& classID)
{
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    if (CompareStringNoCase(hooks.GetClassNamespace(managedType).c_str(), kEngineNamespace) != 0)
        return false;
    classID = StringToClassID(hooks.GetClassName(managedType));
    return classID >= 0 && IsDerivedFrom(classID, Component::kClassID);
}

// Unlike native requirements, a script requirement that cannot be added does
// not stop the add: the script's attribute is advice, not a class invariant.
// False only when a script woken by an add destroyed the game object.
bool AddScriptRequiredComponents(GameObject& gameObject, Object& script)
{
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    ScriptingClass* scriptClass = hooks.GetScriptClass(script);
    if (scriptClass == nullptr)
        return true;
    const WatchedObject<GameObject> watched(gameObject);
    for (ScriptingClass* requiredType : hooks.GetRequiredComponentTypes(*scriptClass))
    {
        // An add in an earlier round may have woken a script that destroyed the game object, so
        // this is tested before the object is searched.
        if (watched.IsDestroyed())
            return false;
        // Searched anew in each round, so a type that an earlier add brought along is not added a
        // second time.
        if (requiredType == nullptr || HasComponentOfManagedType(gameObject, requiredType))
            continue;
        int classID = -1;
        // Engine types are added by class ID, others through the script that defines them. A type
        // that is neither is passed over without a message.
        if (IsEngineComponentClass(*requiredType, classID))
        {
            AddRequiredComponent(gameObject, classID, nullptr);
        }
        else if (Object* requiredScript = hooks.FindScriptForClass(*requiredType))
        {
            AddRequiredComponent(gameObject, kMonoBehaviourClassID, requiredScript);
        }
    }
    return !watched.IsDestroyed();
}

std::string ComponentDisplayName(Component& component)
{
    // A behaviour whose script is missing falls through to its plain class name.
    if (component.GetClassID() == kMonoBehaviourClassID)
    {
        if (Object* script = GetComponentScriptingHooks().GetBehaviourScript(component))
            return ScriptName(*script) + " (Script)";
    }
    return component.GetClassName();
}

void AppendDependent(std::string& dependents, const std::string& name)
{
    if (!dependents.empty())
        dependents += ", ";
    dependents += name;
}

// Pre-order: every game object of the hierarchy is marked destroying before
// any of them is freed, so handlers see a consistent state. A child already
// destroying belongs to an outer destruction that a handler interrupted to
// destroy this ancestor: it and everything below it stay that call's, and the
// answer is false.
bool WillDestroyHierarchy(GameObject& gameObject)
{
    gameObject.WillDestroyGameObject();
    bool whole = true;
    // The recursive call stands on the left of the && so that it runs even when the result is
    // already false. The other way round, siblings after a skipped child would not be marked as
    // destroying.
    ForEachChildGameObject(gameObject, [&whole](GameObject& child) {
        if (child.IsDestroying())
            whole = false;
        else
            whole = WillDestroyHierarchy(child) && whole;
    });
    return whole;
}

// Post-order: children go before their parents, whose transforms list them.
void DestroyHierarchyObjects(GameObject& gameObject)
{
    ForEachChildGameObject(gameObject, [](GameObject& child) { DestroyHierarchyObjects(child); });
    // The pointers are copied first, so the loop that frees the components does not depend on the
    // game object's list staying as it was.
    std::vector<Component*> components;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        components.push_back(gameObject.GetComponentAtIndex(i));
    for (Component* component : components)
        DestroySingleObject(component);
    DestroySingleObject(&gameObject);
}

// Refusals come first, then deactivation, notification, removal from the game object and finally
// freeing. Skipping the removal check also lifts the ban on destroying a Transform, since that
// rule lives in CanRemoveComponent.
void DestroyComponentImmediately(Component& component, bool skipRemovalCheck)
{
    if (component.GetClassID() == kMonoBehaviourClassID &&
        GetComponentScriptingHooks().IsBehaviourBeingDestroyed(component))
    {
        QUORVA_OBJECT_ERROR(kDestroyedTwiceMessage, &component);
        return;
    }
    GameObject* gameObject = component.GetGameObject();
    // Handled apart from the rest because there is nothing to detach from or to deactivate in.
    // CanRemoveComponent would also answer false here, with an empty text.
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DestroySingleObject(&component);
        return;
    }
    if (gameObject->IsDestroying())
    {
        QUORVA_OBJECT_ERROR(kDestroyedTwiceMessage, &component);
        return;
    }
    std::string error;
    if (!skipRemovalCheck && !CanRemoveComponent(component, error))
    {
        QUORVA_OBJECT_ERROR(error, &component);
        return;
    }
    // Read while the component surely exists: the handlers below may free it, after which only the
    // ID and the address can be used to ask whether it is alive.
    const int instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(GameObject::kWillDestroySingleComponentDeactivate);
        if (!IsObjectAlive(instanceID, &component))
            return;
    }
    component.WillDestroyComponent();
    if (!IsObjectAlive(instanceID, &component))
        return;
    // Looked up only now, because the handlers may have changed the list and an index taken
    // earlier could point at another component.
    const int index = gameObject->GetComponentIndex(&component);
    if (index == -1)
        QUORVA_OBJECT_ERROR("Component Removing internal failure", &component);
    else
        gameObject->RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
}
} // namespace

// Returns null on failure, with a text only if this very request was refused. No text is set when
// a required component failed, as its reason was logged separately, or when a script destroyed the
// game object or the new component.
Component* AddComponent(GameObject& gameObject, int classID, Object* script, std::string* error)
{
    const std::string& className = ClassIDToString(classID);
    if (!IsDerivedFrom(classID, Component::kClassID))
    {
        SetErrorText(error, FormatString("Can't add component because '%s' is not derived from Component.", className.c_str()));
        return nullptr;
    }
    // Components of derived classes count too, so one of those also blocks the add. Script
    // behaviours pass, since their class is in the list of those allowed more than once.
    if (gameObject.CountDerivedComponents(classID) > 0 && !ComponentAllowsMultiple(classID))
    {
        SetErrorText(error, FormatString("Can't add component '%s' to %s because such a component is already added to "
                                         "the game object!",
                                         className.c_str(), gameObject.GetName()));
        return nullptr;
    }
    // Both conditions must hold: the hide flag alone does not refuse a game object that is not
    // persistent.
    if ((gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0 && gameObject.IsPersistent())
    {
        SetErrorText(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab "
                                         "and can only be modified through an AssetPostprocessor.",
                                         className.c_str(), gameObject.GetName()));
        return nullptr;
    }
    // Everything that refuses the class itself is checked before any required
    // component is added, so such a refusal leaves the game object untouched.
    if (classID == kMonoBehaviourClassID)
    {
        const std::string refusal = ScriptRefusal(script);
        if (!refusal.empty())
        {
            SetErrorText(error, refusal);
            return nullptr;
        }
    }
    const ClassInfo* info = GetClassInfo(classID);
    if (info != nullptr && info->isAbstract)
    {
        SetErrorText(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                                         "type that is derived from '%s' instead.",
                                         className.c_str(), className.c_str()));
        return nullptr;
    }
    // Each required class goes through AddComponent and so brings its own requirements. Adding a
    // FlareLayer to an empty game object asks for a Camera, which asks for a Transform, so they
    // are created in the order Transform, Camera, FlareLayer. If a later requirement fails, those
    // already added stay.
    for (int requiredClassID : GetRequiredComponentClasses(classID))
    {
        // Counted afresh for each requirement, so one already met by a derived class or by an
        // earlier add is skipped.
        if (gameObject.CountDerivedComponents(requiredClassID) > 0)
            continue;
        if (!AddRequiredComponent(gameObject, requiredClassID, nullptr))
            return nullptr;
    }
    // The script cannot be null here, because ScriptRefusal refuses a null one. Script
    // requirements follow the native ones, which can stop the add.
    if (classID == kMonoBehaviourClassID && !AddScriptRequiredComponents(gameObject, *script))
        return nullptr;
    return CreateComponent(gameObject, classID, script, error);
}

// Makes no check of rules or requirements; AddComponent does that beforehand. The script is used
// only for script behaviours.
Component* CreateComponent(GameObject& gameObject, int classID, Object* script, std::string* error)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = DynamicCast<Component>(object);
    if (component == nullptr)
    {
        // Whatever was produced is not a component, so it is freed here and does not outlive the
        // failed call.
        DestroySingleObject(object);
        SetErrorText(error, FormatString("Can't add component because the component '%s' can't be produced.",
                                         ClassIDToString(classID).c_str()));
        return nullptr;
    }
    // Waking the component runs its script (Awake, OnEnable, Reset), which
    // may destroy it or its game object: then there is nothing to return.
    const WatchedObject<Component> watched(*component);
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (watched.IsDestroyed())
        return nullptr;
    // The script is attached after the component has joined its game object and before the second
    // Reset, which then runs with both in place.
    if (classID == kMonoBehaviourClassID)
    {
        GetComponentScriptingHooks().SetBehaviourScript(*component, script);
        if (watched.IsDestroyed())
            return nullptr;
    }
    component->Reset();
    component->ContextReset();
    if (watched.IsDestroyed())
        return nullptr;
    // The last step, once defaults, game object and script are set. Its result must be tested as
    // well, since waking can destroy the component.
    component->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return watched.IsDestroyed() ? nullptr : component;
}

// A native component class wins over a script of the same name. The script search also runs when
// the name belongs to a registered class that is not a component, and only if it finds nothing do
// the two error texts tell the cases apart.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    // The prefix must match exactly, including case: "MirunEngine.Light" is looked up as "Light".
    const std::size_t prefixLength = std::strlen(kEngineNamespacePrefix);
    if (std::strncmp(name, kEngineNamespacePrefix, prefixLength) == 0)
        name += prefixLength;
    const int classID = StringToClassID(name);
    if (classID >= 0 && IsDerivedFrom(classID, Component::kClassID))
        return AddComponent(gameObject, classID, nullptr, error);
    if (Object* script = GetComponentScriptingHooks().FindScriptByClassName(name))
        return AddComponent(gameObject, kMonoBehaviourClassID, script, error);
    SetErrorText(error, classID < 0 ? FormatString("Can't add component because class '%s' doesn't exist!", name)
                                    : FormatString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

// A name that cannot be added is logged and the rest are still tried; only the destruction of the
// game object ends the loop early.
void AddComponentsByName(GameObject& gameObject, std::initializer_list<const char*> names)
{
    const WatchedObject<GameObject> watched(gameObject);
    std::string error;
    for (const char* name : names)
    {
        // Without this, the text of one failed name could be logged again for a later one that
        // fails without a text.
        error.clear();
        const bool added = AddComponentByName(gameObject, name, &error) != nullptr;
        // Comes before the logging because the error refers to the game object.
        if (watched.IsDestroyed())
            return;
        if (!added && !error.empty())
            QUORVA_OBJECT_ERROR(error, &gameObject);
    }
}

// Refuses while something else on the game object needs this component, unless another of the same
// kind remains. A component that is not on any game object's list gets false with the text left as
// it was.
bool CanRemoveComponent(Component& component, std::string& error)
{
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    const int classID = component.GetClassID();
    if (classID == Transform::kClassID)
    {
        error = "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on "
                "the game object instead. Destroying the transform component is not allowed.";
        return false;
    }

    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    ScriptingClass* ownScriptClass = classID == kMonoBehaviourClassID ? ScriptClassOfBehaviour(component) : nullptr;
    std::string dependents;
    // The component counts itself, so 1 means that it is the last of its kind.
    int sameKindCount = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int entryClassID = gameObject->GetComponentClassIDAtIndex(i);
        // Native requirements are looked up for script entries as well, before the split below, so
        // both kinds are checked against the table.
        const std::vector<int>& required = GetRequiredComponentClasses(entryClassID);
        if (std::find(required.begin(), required.end(), classID) != required.end())
            AppendDependent(dependents, ClassIDToString(entryClassID));

        // Native entries are of the same kind when their class IDs are equal. Script entries share
        // one class ID and need the comparison by script class further down.
        if (entryClassID != kMonoBehaviourClassID)
        {
            sameKindCount += entryClassID == classID;
            continue;
        }
        Component* entry = gameObject->GetComponentAtIndex(i);
        ScriptingClass* entryScriptClass = entry != nullptr ? ScriptClassOfBehaviour(*entry) : nullptr;
        if (entryScriptClass == nullptr)
            continue;
        // What a script requires is matched with subclasses included, so a component derived from
        // the required type also has this script as a dependent.
        for (ScriptingClass* requiredType : hooks.GetRequiredComponentTypes(*entryScriptClass))
        {
            if (ComponentIsOfManagedType(component, requiredType))
                AppendDependent(dependents, hooks.GetClassName(*entryScriptClass) + " (Script)");
        }
        // For a native component the own script class is null, while the entry's class is not null
        // here, so scripts do not add to its count.
        sameKindCount += entryScriptClass == ownScriptClass;
    }

    // With one Camera and a FlareLayer the count is 1 and the removal is refused, naming
    // FlareLayer. A count of 2 allows it, because the dependents still have the other one.
    if (dependents.empty() || sameKindCount > 1)
    {
        error.clear();
        return true;
    }
    error = FormatString("Can't remove %s because %s depends on it", ComponentDisplayName(component).c_str(),
                         dependents.c_str());
    return false;
}

void DestroyObjectImmediately(Object* object, bool skipRemovalCheck)
{
    // Tested before the null check, so a call during the lock is reported even for a null object.
    if (gImmediateDestructionLocked)
    {
        QUORVA_OBJECT_ERROR("Destroying object immediately is not permitted during physics trigger and contact "
                            "callbacks. You must use Destroy instead.",
                            object);
        return;
    }
    if (object == nullptr)
        return;
    // Components and game objects need their own teardown and are told apart first. What remains,
    // except for asset bundles, is freed directly.
    if (Component* component = DynamicCast<Component>(object))
    {
        DestroyComponentImmediately(*component, skipRemovalCheck);
        return;
    }
    if (GameObject* gameObject = DynamicCast<GameObject>(object))
    {
        // A game object already marked is being destroyed by a call further up, so starting again
        // would notify its hierarchy twice.
        if (gameObject->IsDestroying())
            QUORVA_OBJECT_ERROR(kDestroyedTwiceMessage, gameObject);
        else
            DestroyGameObjectHierarchy(*gameObject);
        return;
    }
    if (object->GetClassID() == kAssetBundleClassID)
    {
        QUORVA_OBJECT_ERROR("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                            "destroy an asset bundle.",
                            object);
        return;
    }
    DestroySingleObject(object);
}

// Marks the hierarchy, detaches it from its parent, then frees it or puts it off. Say a handler of
// child B destroys its parent A: the inner call finds B already destroying and puts A off. The
// outer call then detaches and frees B, and as the depth falls to 0 it frees A with what is left
// below it.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // A handler of this destruction may destroy an ancestor of the game object,
    // whose hierarchy then holds what this call is still working on. That
    // hierarchy is freed only when the outermost destruction is done, so
    // nothing is freed under a call still using it.
    static int depth = 0;
    static std::vector<WatchedObject<GameObject>> freedLater;
    ++depth;
    const bool whole = WillDestroyHierarchy(gameObject);
    // Done on both paths: a freed object must not stay in its parent's list, and one put off must
    // not be reached through its parent as well.
    if (Transform* transform = gameObject.QueryComponent<Transform>())
        transform->RemoveFromParentChildren();
    if (whole)
        DestroyHierarchyObjects(gameObject);
    else
        freedLater.emplace_back(gameObject);
    // Still inside another destruction, whose end will take care of the list.
    if (--depth > 0)
        return;
    // Each left its parent's list when its own call ended, so these are
    // separate hierarchies by now.
    while (!freedLater.empty())
    {
        // Yields null if the game object was freed in the meantime. The entry is popped before the
        // freeing, so a destruction started from there does not meet it again.
        GameObject* deferred = freedLater.back().Get();
        freedLater.pop_back();
        if (deferred != nullptr)
            DestroyHierarchyObjects(*deferred);
    }
}

// A plain flag and not a counter: one call with false unlocks, however many times it was locked.
void SetImmediateDestructionLocked(bool locked)
{
    gImmediateDestructionLocked = locked;
}

bool IsImmediateDestructionLocked()
{
    return gImmediateDestructionLocked;
}

GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          std::initializer_list<const char*> componentNames)
{
    GameObject& gameObject =
        *static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Flags and name are set before FinishLoad, so the game object already has them when it is
    // woken.
    gameObject.SetHideFlags(hideFlags);
    gameObject.Reset();
    gameObject.SetName(name);
    gameObject.FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (activate)
        gameObject.Activate();
    // Comes after activation, so with activate set the components join a game object that is
    // already active. Names that fail are logged and do not stop the creation.
    AddComponentsByName(gameObject, componentNames);
    return gameObject;
}

GameObject& CreateGameObject(const char* name, std::initializer_list<const char*> componentNames)
{
    // Activated and without hide flags, the plain case of the function above.
    return CreateGameObjectWithHideFlags(name, true, 0, componentNames);
}
