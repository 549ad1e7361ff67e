/*
 * Swaps, adds and starts levels on the main thread side of loading. For a full change,
 * LoadLevelIntegrate works out what to keep, switches those game objects off, lets DestroyWorld
 * clear the rest, and hands over to FinishLevelLoad, which brings in the new managers and objects
 * and refreshes the subsystems. The additive and first-level paths share the helpers but skip the
 * world's destruction. The state between calls is the loaded level's index and the IDs of objects
 * to keep; the persistent manager must exist before any level is integrated.
 */
#include "Runtime/Misc/LevelLoading.h"

#include <set>

#include "Runtime/BaseClasses/AwakeQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/ManagerSetup.h"
#include "Runtime/Misc/ParticleHooks.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/RendererHooks.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Put before a level's name to form its path in the persistent manager, as in
// "BuildPlayer-Forest".
constexpr const char* kStreamedLevelPrefix = "BuildPlayer-";
constexpr int kLevelLoadDelayedCallMask = 16;
constexpr int kReseededGenerators = 5;

// Stays -1 until a level is set, and is -1 again for a streamed level, which has no place in the
// build settings.
int gLoadedLevelIndex = -1;
// IDs, not pointers: an entry whose object has been destroyed is passed over when the closure is
// built. Entries leave only through ResetLoadedLevelState.
std::set<int> gKeptObjects;

// A loaded level brings new colliders and layers: the kit takes gravity and
// the layer matrix again.
void FinishPhysicsLoad()
{
    if (PhysicsManager* physics = GetPhysicsManager())
        physics->FinishLoad(0);
}

// Follows every reference among loaded objects, each once.
class KeepClosureCollector final : public GenerateIDFunctor
{
public:
    // The set is both the result and the record of what has been visited.
    explicit KeepClosureCollector(std::set<int>& instanceIDs) : m_InstanceIDs(instanceIDs) {}
    int MapInstanceID(int instanceID, std::uint32_t) override
    {
        Object* object = LookUpLoadedObject(instanceID);
        // The ID goes in before the object's own references are followed, so two objects that
        // refer to each other do not recurse forever.
        if (object == nullptr || !m_InstanceIDs.insert(instanceID).second)
            return instanceID;
        // The calls nest, one inside another's transfer, so each object gets a transfer of its own
        // while all share this functor and its set.
        PPtrRemapTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualTransfer(transfer);
        return instanceID;
    }

private:
    std::set<int>& m_InstanceIDs;
};

// What DontDestroyOnLoad named plus everything loaded that those objects refer to, directly or
// through others. Unloaded references are left out and not loaded.
std::set<int> CollectKeepClosure()
{
    std::set<int> closure;
    KeepClosureCollector collector(closure);
    for (const int instanceID : gKeptObjects)
        collector.MapInstanceID(instanceID, 0);
    return closure;
}

void DestroyAll(const std::vector<int>& instanceIDs)
{
    // Destroying a parent takes its children along, so later IDs may be gone.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The second pass tries again whatever is still loaded after the first.
        for (const int instanceID : instanceIDs)
            DestroyObjectImmediately(LookUpLoadedObject(instanceID));
    }
}

// Streams the persistent manager keeps (downloaded levels) stay open.
void CloseUnlessKept(PersistentManager& persistent, const std::string& path)
{
    if (!persistent.IsFileLoaded(path))
        return;
    SerializedFile* file = persistent.GetSerializedFileOfPath(path);
    // Files held in memory stay open as well as those marked to be kept.
    if (file != nullptr && !file->IsKeptLoaded() && !file->IsMemoryBacked())
        persistent.UnloadStream(path);
}

void RunLevelLoadedDelayedCalls()
{
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(kLevelLoadDelayedCallMask);
}

// The order carries the load: managers first, so that objects awake with the new level's settings
// in place, then the objects, then the collection and the refresh of each subsystem. Delayed calls
// run once physics has taken its settings again.
void FinishLevelLoad(const std::string& levelPath, const std::vector<int>& levelManagers)
{
    SetupLevelManagers(levelManagers);
    AwakeAndCloseLoadedFile(levelPath);
    // Runs after the new objects are in. Assets shared by the old and the new level are referenced
    // again by then and stay loaded, while those of the old level alone are freed.
    GarbageCollectSharedAssets(true);
    InstalledHooks<EngineLifecycleHooks>::Get().ClearTextMeshGenerators();
    LevelLoadingHooks& hooks = InstalledHooks<LevelLoadingHooks>::Get();
    hooks.ReleaseAllRenderTextures();
    hooks.InvalidateGraphicsState();
    GetManagedRuntimeAccess().CollectAllGenerations();
    ParticleHooks& particles = InstalledHooks<ParticleHooks>::Get();
    particles.UpdateParticleSystems();
    particles.UpdateParticleEmitters();
    InstalledHooks<RendererHooks>::Get().UpdateAllRenderers();
    FinishPhysicsLoad();
    RunLevelLoadedDelayedCalls();
    hooks.ApplyQualitySettings();
}
} // namespace

// Forgets the kept objects and records the index; it neither loads nor destroys anything.
void ResetLoadedLevelState(int levelIndex)
{
    gKeptObjects.clear();
    gLoadedLevelIndex = levelIndex;
}

int GetLoadedLevelIndex()
{
    return gLoadedLevelIndex;
}

std::string GetLoadedLevelName()
{
    BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetLevelName(gLoadedLevelIndex) : std::string();
}

int GetLevelCount()
{
    BuildSettings* settings = GetBuildSettings();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

bool IsLoadingLevel()
{
    return GetPreloadManager().HasPendingOperations();
}

// Just the ID is noted. What the object refers to is worked out at the next level change, so
// references it gains after this call count too.
void DontDestroyOnLoad(Object* object)
{
    gKeptObjects.insert(object != nullptr ? object->GetInstanceID() : 0);
}

void RegisterRuntimeCreatedObject(Object* object)
{
    // Objects made while the game is not playing are not kept across levels.
    if (GetPlayingFlag() && object != nullptr)
        DontDestroyOnLoad(object);
}

// A streamed level counts as loadable once its file is open in the persistent manager under the
// prefixed name.
bool CanStreamedLevelBeLoaded(const std::string& name)
{
    PersistentManager* persistent = GetPersistentManager();
    return persistent != nullptr && persistent->IsFileLoaded(kStreamedLevelPrefix + name);
}

bool CanStreamedLevelBeLoadedByName(const std::string& name)
{
    BuildSettings* settings = GetBuildSettings();
    return (settings != nullptr && settings->GetLevelIndex(name) != -1) || CanStreamedLevelBeLoaded(name);
}

// Levels are either there or not, so no value in between is returned: with 3 levels, 0 to 2 give
// 1.0, while -1 and 3 give 0.0.
float GetStreamProgressForLevel(int index)
{
    return index >= 0 && index < GetLevelCount() ? 1.0F : 0.0F;
}

// An index of -1 means the level is looked for by name; with any other index the name serves just
// the error text. On failure both paths are empty, outIndex is -1 and an error is logged.
bool GetLevelPathAndSharedAssets(const std::string& name, int index, std::string& levelPath,
                                 std::string& sharedAssetsPath, int& outIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    outIndex = -1;
    if (index == -1)
    {
        // A streamed level wins over one of the same name in the build settings. "Forest" gives
        // "BuildPlayer-Forest" and "BuildPlayer-Forest.sharedAssets", and outIndex stays -1.
        if (CanStreamedLevelBeLoaded(name))
        {
            levelPath = kStreamedLevelPrefix + name;
            sharedAssetsPath = levelPath + ".sharedAssets";
            return true;
        }
        BuildSettings* settings = GetBuildSettings();
        index = settings != nullptr ? settings->GetLevelIndex(name) : -1;
    }
    BuildSettings* settings = GetBuildSettings();
    const std::string path = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
    // Being listed is not enough: the level's file must exist on disk. Index 3 then pairs with
    // "sharedassets3.assets".
    if (!path.empty() && IsRegularFile(PathToAbsolutePath(path)))
    {
        levelPath = path;
        outIndex = index;
        sharedAssetsPath = FormatString("sharedassets%d.assets", index);
        return true;
    }
    LogConsoleMessageString(
        FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                     "To add a level to the build settings use the menu File->Build Settings...",
                     name.c_str(), index),
        0, "Runtime/Misc/Player", 265, kLogError);
    return false;
}

// Replaces the running level. Kept game objects are inactive from before the old world goes until
// the new level is finished, so they take no part in the steps between.
void LoadLevelIntegrate(int levelIndex, const std::string& levelPath, const std::vector<int>& levelManagers)
{
    std::vector<Object*> newlyMarked;
    std::vector<int> reactivate;
    for (const int instanceID : CollectKeepClosure())
    {
        Object* object = LookUpLoadedObject(instanceID);
        // Only objects flagged here are remembered, so a flag that was already set survives the
        // clean-up loop below.
        if (!object->IsKeptOnLevelLoad())
        {
            object->SetKeptOnLevelLoad(true);
            newlyMarked.push_back(object);
        }
        GameObject* gameObject = DynamicCast<GameObject>(object);
        if (gameObject != nullptr && gameObject->IsActive())
        {
            // Just those active now are noted; a kept object that was already inactive stays so
            // after the load.
            reactivate.push_back(instanceID);
            gameObject->Deactivate(GameObject::kNormalDeactivate);
        }
    }
    InstalledHooks<LevelLoadingHooks>::Get().VideoTexturesBeforeLevelChange();
    DestroyWorld();
    for (Object* object : newlyMarked)
    {
        // A kept object is never destroyed by the world's clean-up.
        object->SetKeptOnLevelLoad(false);
    }
    // Set before the new objects awake, so code that asks for the loaded level during the load
    // gets the new index.
    gLoadedLevelIndex = levelIndex;
    FinishLevelLoad(levelPath, levelManagers);
    for (const int instanceID : reactivate)
    {
        // Looked up and tested again, since the load may have destroyed the object or switched it
        // on already.
        GameObject* gameObject = DynamicCast<GameObject>(LookUpLoadedObject(instanceID));
        if (gameObject != nullptr && !gameObject->IsActive())
            gameObject->Activate();
    }
    // Sent after the reactivation because the message reaches active game objects only; earlier,
    // the kept ones would miss it.
    MessageData index = MessageData::FromInt(levelIndex);
    SendMessageToAllGameObjects(kOnLevelWasLoaded, index);
    LevelLoadingHooks& hooks = InstalledHooks<LevelLoadingHooks>::Get();
    // Generators 0 to 4 get the fixed seeds 1 to 5, the same after every level change.
    for (int generator = 0; generator < kReseededGenerators; ++generator)
        hooks.ReseedRandomGenerator(generator, static_cast<unsigned>(generator + 1));
    if (TimeManager* time = GetTimeManager())
        time->DidFinishLoadingLevel();
}

// Adds a level's objects to the running world. Nothing is destroyed or collected, and the loaded
// level's index does not change.
void LoadLevelAdditiveIntegrate(const std::string& levelPath, const std::vector<int>& levelObjects)
{
    AwakeAndCloseLoadedFile(levelPath);
    constexpr int kLightmapSettingsClassID = 157;
    std::vector<Object*> objects;
    Object* lightmapSettings = nullptr;
    for (const int instanceID : levelObjects)
    {
        Object* object = LookUpLoadedObject(instanceID);
        // An object may be gone by now, as awaking the level can destroy some of its objects.
        if (object == nullptr)
            continue;
        objects.push_back(object);
        // The first settings object found is the one merged; it also stays in the list of objects
        // handed over. Without one, no merge takes place.
        if (lightmapSettings == nullptr && object->GetClassID() == kLightmapSettingsClassID)
            lightmapSettings = object;
    }
    if (lightmapSettings != nullptr)
        InstalledHooks<LevelLoadingHooks>::Get().MergeAdditiveLightmaps(*lightmapSettings, objects);
}

// Needs neither the keep list nor DestroyWorld: just the level managers in place are destroyed
// before the level's own are set up. All threaded objects are integrated before the file is
// closed.
void LoadFirstLevelIntegrate(const std::vector<int>& levelManagers)
{
    for (Object* manager : CollectLevelManagers())
        DestroyObjectImmediately(manager);
    SetupLevelManagers(levelManagers);
    PersistentManager& persistent = *GetPersistentManager();
    persistent.IntegrateAllThreadedObjects();
    CloseUnlessKept(persistent, "mainData");
    FinishPhysicsLoad();
    RunLevelLoadedDelayedCalls();
    InstalledHooks<LevelLoadingHooks>::Get().ApplyQualitySettings();
}

// Starts the load like any other but blocks until the preload queue is done, so the level is in
// place on return.
void LoadFirstLevel()
{
    ResetLoadedLevelState(0);
    SetupLevelManagers({});
    AsyncOperation* operation = LoadLevelAsync("mainData", "sharedassets0.assets", 0, kLoadFirstLevel, true);
    GetPreloadManager().WaitForAllOperations();
    // The operation is let go only after the wait, while the clock is reset last, once the loading
    // time has passed.
    operation->Release();
    if (TimeManager* time = GetTimeManager())
        time->ResetTime();
}

// Works in three steps: the loaded objects move into a local queue, the file is closed, and then
// they awake. Code that runs on awake thus finds the file closed already, unless it is one to be
// kept.
void AwakeAndCloseLoadedFile(const std::string& path)
{
    PersistentManager& persistent = *GetPersistentManager();
    AwakeQueue queue;
    persistent.ExtractThreadedObjects(queue);
    CloseUnlessKept(persistent, path);
    persistent.AwakeExtractedObjects(queue);
}

// Clears the scene but spares persistent game objects and those flagged as kept, so
// LoadLevelIntegrate must set its flags first. Level managers go after the game objects, and
// physics is told last, when both are gone.
void DestroyWorld()
{
    LevelLoadingHooks& hooks = InstalledHooks<LevelLoadingHooks>::Get();
    hooks.FlushCuller();
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, false);
    // IDs are gathered before anything is destroyed, because a pointer to a child would dangle
    // once its parent has gone.
    std::vector<int> doomed;
    for (Object* gameObject : gameObjects)
    {
        if (!gameObject->IsPersistent() && !gameObject->IsKeptOnLevelLoad())
            doomed.push_back(gameObject->GetInstanceID());
    }
    DestroyAll(doomed);
    for (Object* manager : CollectLevelManagers())
        DestroyObjectImmediately(manager);
    if (PhysicsManager* physics = GetPhysicsManager())
        physics->LevelUnloaded();
}
