/*
 * Runs a mark and sweep over the loaded objects. A first marking round starts from the scene, the
 * global managers and objects that must stay; a second adds what scripts still hold, found by
 * weakening the managed twins across a full managed collection. Whatever has no reachable mark
 * afterwards is deleted, and scripted components whose instance died are reloaded or destroyed.
 * The marks sit on the objects themselves, while UnloadLists carries instance IDs from step to
 * step. Both marking rounds must finish before the first deletion, and unreached game objects must
 * go before the rest is sorted.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Misc/GarbageCollector.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kAssetBundleRootClassID = 142;
constexpr const char* kBuiltinResourcePaths[] = {"library/mirun editor resources", kDefaultResourcesPath};

// What a pass works on; instance IDs, since objects may go while it runs.
struct UnloadLists
{
    // Objects that had a managed twin when the pass began; MarkFromScripts tests who else holds
    // those twins.
    std::vector<int> managed;
    std::vector<int> gameObjects;
    // The one list of pointers: the first marking round reads it, and it is emptied before the
    // managed collection runs.
    std::vector<Object*> roots;
    std::vector<int> scriptUnload;
    // Scripted components whose script instance died. Unlike the entries of the other two result
    // lists, these may carry the reachable mark.
    std::vector<int> reload;
    std::vector<int> assetUnload;
};

int CountLiveObjects()
{
    return FindObjectIDsOfType(Object::kClassID, nullptr, false);
}

std::vector<Object*> LiveObjects()
{
    // A copy, so the callers' loops do not walk the registry itself. The pointers hold only until
    // something is deleted, which is why the deleting steps work from IDs.
    std::vector<Object*> objects;
    FindObjectsOfType(Object::kClassID, &objects, false);
    return objects;
}

bool IsReachable(const Object& object)
{
    return HasUnusedAssetMark(object, kMarkReachable);
}

bool IsScriptedComponent(const Object& object)
{
    return object.IsDerivedFromClassID(MonoBehaviour::kClassID);
}

bool IsDontSave(const Object& object)
{
    return (object.GetHideFlags() & kDontSave) != 0;
}

// Looked up among loaded objects only: the pass must not load anything.
GameObject* LoadedOwner(Component& component)
{
    // Null stands both for no owner and for an owner that is not loaded; the callers treat the two
    // alike.
    const int ownerID = component.GetGameObjectReference().GetInstanceID();
    return DynamicCast<GameObject>(LookUpLoadedObject(ownerID));
}

void PrintUnloading(const Object& object)
{
    ConsolePrintf("Unloading %s (%s)\n", object.GetName(), object.GetClassName().c_str());
}

void CollectRootsAndLists(UnloadLists& lists)
{
    for (Object* object : LiveObjects())
    {
        // Marks left by an earlier pass would make dead objects look reached, so each object
        // starts from zero before any marking.
        object->SetUnusedAssetMark(0);
        if (object->GetCachedScriptingObject() != nullptr)
            lists.managed.push_back(object->GetInstanceID());
        const bool isGameObject = object->IsDerivedFromClassID(GameObject::kClassID);
        if (isGameObject)
            lists.gameObjects.push_back(object->GetInstanceID());
        // A persistent game object is no root: it stays only if something reaches it. A scene game
        // object always is one, and so is any object with a DontSave flag, whatever its class.
        if ((isGameObject && !object->IsPersistent()) || object->GetClassID() == kAssetBundleRootClassID ||
            IsDontSave(*object))
            lists.roots.push_back(object);
    }
    // A manager may already be in the list through its hide flags. The duplicate does no harm,
    // since MarkRoot passes over a root that is already queued.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if (Object* manager = GetGlobalManager(slot))
            lists.roots.push_back(manager);
    }
}

// Scripted components that are reachable anyway need no verdict from the
// managed collector.
template <class Visit> void ForEachManagedCandidate(const std::vector<int>& managed, Visit visit)
{
    // Walked once to weaken and once to strengthen, and both walks must pick the same scripted
    // components, or a twin would be left weak. That holds because references are not scanned
    // between the walks.
    for (int instanceID : managed)
    {
        Object* object = LookUpLoadedObject(instanceID);
        if (object != nullptr && !(IsScriptedComponent(*object) && IsReachable(*object)))
            visit(*object);
    }
}

// Managed twins whose only hold is the native object are let go for one full
// collection; the objects of those that survive are reachable from scripts.
void MarkFromScripts(GarbageCollector& collector, const std::vector<int>& managed, int verbosity)
{
    // With the native hold weakened, a twin survives the collection only if managed code refers to
    // it. Strengthening then restores the hold, or reports failure when the twin is gone.
    ForEachManagedCandidate(managed, [](Object& object) { object.WeakenScriptingObject(); });
    GetManagedRuntimeAccess().CollectAllGenerations();
    ForEachManagedCandidate(managed, [&collector, verbosity](Object& object) {
        if (!object.StrengthenScriptingObject())
        {
            // Other objects can go on without a twin, so a dead one says nothing about them here.
            // A scripted component has lost its script state and needs the reload or removal that
            // SortUnreachedObjects arranges.
            if (IsScriptedComponent(object))
                AddUnusedAssetMark(object, kMarkScriptInstanceDied);
            return;
        }
        if (verbosity > 1)
            ConsolePrintf("Mono references %s (%s)", object.GetName(), object.GetClassName().c_str());
        // Tested before MarkObject, which makes leaf classes reachable at once and would hide that
        // the roots never got here.
        if (verbosity > 0 && !IsReachable(object))
            AddUnusedAssetMark(object, kMarkManagedOnly);
        if (!HasUnusedAssetMark(object, kMarkQueued))
            collector.MarkObject(object);
    });
    // No new roots: the call just drains the queue filled above. Scanning inside the walk could
    // make a weakened component reachable and have the walk skip it before it was strengthened.
    collector.MarkFromRoots({}, false);
}

// Every object reference a game object serializes: its component entries.
class ReferencedIDs final : public GenerateIDFunctor
{
public:
    // Returning the ID unchanged keeps the transfer a pure reading of the game object.
    int MapInstanceID(int instanceID, std::uint32_t) override
    {
        ids.push_back(instanceID);
        return instanceID;
    }
    std::vector<int> ids;
};

// A component entry whose component is not loaded stays unloaded.
void DeleteGameObjectWithLoadedComponents(GameObject& gameObject)
{
    // The IDs are gathered in full before the first deletion, so the game object is not being
    // walked while its components go.
    ReferencedIDs components;
    PPtrRemapTransfer scan(kNoTransferInstructionFlags, false);
    scan.SetGenerateIDFunctor(&components);
    gameObject.VirtualTransfer(scan);
    for (int instanceID : components.ids)
    {
        Object* component = DynamicCast<Component>(LookUpLoadedObject(instanceID));
        if (component != nullptr)
            DeleteObject(component);
    }
    // DeleteObject is called here with the registry lock already held by
    // GarbageCollectSharedAssets; the steps outside that lock use DestroyObjectLocked instead.
    DeleteObject(&gameObject);
}

// Scene game objects were marked as roots, so what goes here are persistent ones that neither the
// roots nor the scripts led to. Their loaded components go along and so do not turn up in
// SortUnreachedObjects.
void DeleteUnreachableGameObjects(const std::vector<int>& gameObjects)
{
    for (int instanceID : gameObjects)
    {
        auto* gameObject = DynamicCast<GameObject>(LookUpLoadedObject(instanceID));
        if (gameObject != nullptr && !IsReachable(*gameObject))
            DeleteGameObjectWithLoadedComponents(*gameObject);
    }
}

void SortUnreachedObjects(UnloadLists& lists)
{
    for (Object* object : LiveObjects())
    {
        const bool reachable = IsReachable(*object);
        if (IsScriptedComponent(*object))
        {
            auto& behaviour = static_cast<Component&>(*object);
            GameObject* owner = LoadedOwner(behaviour);
            // An unreached behaviour without a loaded owner is an asset of its own. It is kept
            // apart from the other assets because its disable messages must run before it is
            // destroyed.
            if (owner == nullptr && !reachable)
            {
                lists.scriptUnload.push_back(object->GetInstanceID());
                continue;
            }
            // Checked before reachability: a behaviour on a living game object is reached through
            // its owner or another object, yet still needs a new instance.
            if (HasUnusedAssetMark(*object, kMarkScriptInstanceDied))
            {
                if (owner != nullptr)
                    GetManagedRuntimeAccess().ReleaseScriptInstance(behaviour);
                lists.reload.push_back(object->GetInstanceID());
                continue;
            }
        }
        if (reachable)
            continue;
        // The step before deletes the listed game objects that lack the mark, so none is expected
        // here. One that does turn up is logged with its instance ID and stays loaded.
        if (object->IsDerivedFromClassID(GameObject::kClassID))
            LogConsoleMessage("Marking game object for unloading BUG", 0, __FILE__, __LINE__, kLogError,
                              object->GetInstanceID());
        else
            lists.assetUnload.push_back(object->GetInstanceID());
    }
}

void UnloadOrphanedScripts(const std::vector<int>& scriptUnload, int verbosity)
{
    for (int instanceID : scriptUnload)
    {
        // Looked up afresh for each entry, since the disable messages of one behaviour run script
        // code that may destroy a later one.
        auto* behaviour = DynamicCast<Component>(LookUpLoadedObject(instanceID));
        if (behaviour == nullptr)
            continue;
        if (verbosity > 1)
            PrintUnloading(*behaviour);
        // The behaviour is destroyed only when the call returns true; on false it is left alone.
        if (GetManagedRuntimeAccess().CallDisableMessages(*behaviour))
            DestroyObjectLocked(behaviour);
    }
}

// Behaviours on game objects read their fields again for a fresh script
// instance; those without one go.
void ReloadDeadScripts(const std::vector<int>& reload)
{
    for (int instanceID : reload)
    {
        auto* behaviour = DynamicCast<Component>(ResolveObjectReference(instanceID));
        if (behaviour == nullptr)
            continue;
        // The owner is asked for again, because script code has run since the lists were made and
        // may have destroyed it.
        if (LoadedOwner(*behaviour) == nullptr)
            DestroyObjectLocked(behaviour);
        else if (PersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(behaviour);
    }
}

void UnloadAssets(const std::vector<int>& assetUnload, int verbosity)
{
    for (int instanceID : assetUnload)
    {
        Object* object = LookUpLoadedObject(instanceID);
        // Script code ran between sorting and this step, so marks and flags are read again. An
        // object that gained a DontSave flag in the meantime is spared.
        if (object == nullptr || IsReachable(*object) || IsDontSave(*object))
            continue;
        if (verbosity > 1)
            PrintUnloading(*object);
        DeleteObject(object);
    }
}

// Tells by file path, ignoring case, whether an object belongs to the engine's own resources.
// Objects that are not persistent have no such file and answer false.
bool IsBuiltinResource(const Object& object)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr || !object.IsPersistent())
        return false;
    const std::string path = manager->GetPathNameOfInstanceID(object.GetInstanceID());
    for (const char* builtinPath : kBuiltinResourcePaths)
    {
        if (CompareStringNoCase(path.c_str(), builtinPath) == 0)
            return true;
    }
    return false;
}

// Each object is counted in exactly one group, and the order of the tests decides which: a scene
// object with a DontSave flag counts as DontSave only. Built-in resources are left out of the
// class counts too. With 3 objects held by scripts alone, 5 without a twin and 2 held from both
// sides, the report says 10 assets.
void PrintOverview()
{
    std::map<int, int> classCounts;
    int managedOnly = 0;
    int nativeOnly = 0;
    int both = 0;
    int sceneObjects = 0;
    int builtinResources = 0;
    int dontSave = 0;
    for (Object* object : LiveObjects())
    {
        if (IsBuiltinResource(*object))
        {
            ++builtinResources;
            continue;
        }
        ++classCounts[object->GetClassID()];
        if (IsDontSave(*object))
            ++dontSave;
        else if (!object->IsPersistent())
            ++sceneObjects;
        else if (object->GetCachedScriptingObject() == nullptr)
            ++nativeOnly;
        else if (HasUnusedAssetMark(*object, kMarkManagedOnly))
            ++managedOnly;
        else
            ++both;
    }
    ConsolePrintf("\n\nDumping class types:\n");
    for (const auto& [classID, count] : classCounts)
        ConsolePrintf("\tClass: %s Count: %d\n", ClassIDToString(classID).c_str(), count);
    ConsolePrintf("\n\n --- Resources.UnloadUnusedAssets overview\n");
    ConsolePrintf("Assets: %d (In memory because a script or component references it)\n", managedOnly + nativeOnly + both);
    ConsolePrintf("\tReferenced by Managed: %d C++: %d Both: %d\n", managedOnly, nativeOnly, both);
    ConsolePrintf("Scene Objects: %d (Does it increase? User probably called DontDestroyOnLoad) \n", sceneObjects);
    ConsolePrintf("Builtin resources: %d (Referenced by scene objects, they are never unloaded by design. Maximum 2-3 "
                  "mb)\n",
                  builtinResources);
    ConsolePrintf("Objects with HideFlags.DontSave: %d\n", dontSave);
}
} // namespace

// Drives the pass from marking to summary. Nothing may be deleted before MarkFromScripts returns,
// because until then an object without a mark may still be held by a script.
void GarbageCollectSharedAssets(bool clearGUILayouts)
{
    const double startSeconds = GetMonotonicTimeSeconds();
    const int liveAtStart = CountLiveObjects();
    // At 0 only the closing summary is printed, above 0 the overview as well, and above 1 also
    // each object visited or unloaded.
    const int verbosity = GetPlayerSettingsAccess().GetDebugUnloadMode();
    // Called before the roots are gathered, so whatever the scripts let go of here can be freed in
    // this same pass.
    GetManagedRuntimeAccess().CallPreUnloadMethod();
    if (clearGUILayouts)
        GetManagedRuntimeAccess().ClearCachedLayouts();

    UnloadLists lists;
    CollectRootsAndLists(lists);
    GarbageCollector collector(verbosity);
    collector.MarkFromRoots(lists.roots, true);
    lists.roots.clear();
    MarkFromScripts(collector, lists.managed, verbosity);

    // The registry lock keeps the loading thread from looking up objects while
    // they are deleted. Script code and the persistent manager run outside
    // it, since both may take the persistent manager's mutex, which is always
    // taken before the registry lock.
    {
        ObjectRegistryLock lock;
        DeleteUnreachableGameObjects(lists.gameObjects);
        SortUnreachedObjects(lists);
    }
    UnloadOrphanedScripts(lists.scriptUnload, verbosity);
    ReloadDeadScripts(lists.reload);
    {
        ObjectRegistryLock lock;
        UnloadAssets(lists.assetUnload, verbosity);
    }
    if (verbosity > 0)
        PrintOverview();
    // A net figure: 1200 objects at the start and 900 now give 300, and objects created during the
    // pass lower it.
    const int unloaded = liveAtStart - CountLiveObjects();
    // Comes after the reloads, which read from the persistent manager's files.
    if (PersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedStreams();

    const double elapsedMilliseconds = (GetMonotonicTimeSeconds() - startSeconds) * 1000.0;
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d. Operation took %f ms.\n",
                  unloaded, CountLiveObjects(), elapsedMilliseconds);
}
