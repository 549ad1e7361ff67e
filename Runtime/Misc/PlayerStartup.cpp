/*
 * Brings the player up in two stages around the creation of the graphics device, and takes it down
 * again. The first stage opens the data folder and loads the few managers needed early; the second
 * fills the whole table of global managers, making defaults where the main data file has none, and
 * checks the result. Start-up errors travel as text from the loaders to the two init functions,
 * which print them and return false. Shutdown first asks the scripts, then stops background work,
 * destroys objects from the scene down to the managers, and deletes the persistent manager last,
 * because the steps before it still use it.
 */
#include "Runtime/Misc/PlayerStartup.h"

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerSetup.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr const char* kMainDataFileName = "mainData";
constexpr int kMaximumCachedBlocks = 2;
// The file forgets the object for good.
constexpr int kForgetDestroyedObject = 1;
// Slots up to this one hold global managers and must be filled; those above belong to the level
// and may stay null.
constexpr int kLastGlobalManagerSlot = kNavMeshLayersSlot;
// Needed before a graphics context exists: player, input, build, render and quality settings.
constexpr int kPreloadedSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kRenderManagerSlot,
                                   kQualitySettingsSlot};

// Slot 0 is stored under file ID 1, slot 4 under file ID 5. The data file must keep this layout,
// as no manager is searched for by class.
int ManagerFileID(int slot)
{
    return slot + 1;
}

// Settings are clamped to their valid ranges as soon as they are read.
Object* LoadManagerOfSlot(const std::string& path, int slot)
{
    const int instanceID = GetPersistentManager()->GetInstanceIDFromPathAndFileID(path, ManagerFileID(slot));
    Object* manager = LoadObjectByInstanceID(instanceID);
    if (manager != nullptr)
        manager->CheckConsistency();
    return manager;
}

// False for a null manager and for a slot without an expected class (-1), so callers can pass a
// load result straight in. Derived classes are accepted.
bool IsOfSlotClass(const Object* manager, int slot)
{
    const int classID = GetGlobalManagerTable().expectedClassIDs[slot];
    return manager != nullptr && classID != -1 && manager->IsDerivedFromClassID(classID);
}

// Every slot must hold exactly one live manager of its class; level slots may be empty.
std::string CheckManagerInstances()
{
    std::string errors;
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // The table is rebuilt from the live objects, so a slot never keeps an earlier pointer
        // when the search below finds none or several.
        SetGlobalManager(slot, nullptr);
        const int classID = table.expectedClassIDs[slot];
        if (classID == -1)
            continue;
        std::vector<Object*> instances;
        FindObjectsOfType(classID, &instances, true);
        // Errors are collected rather than returned at once, so one message names all the slots at
        // fault. A level slot without exactly one instance stays null and adds no text.
        const bool global = slot <= kLastGlobalManagerSlot;
        if (instances.size() == 1)
            SetGlobalManager(slot, instances.front());
        else if (instances.size() > 1 && global)
            errors += " Too many instances of " + ClassIDToString(classID);
        else if (instances.empty() && global)
            errors += " Missing " + ClassIDToString(classID);
    }
    return errors;
}

// Both calls come from CleanupAllObjects while it holds the ObjectRegistryLock; keep to that when
// adding a caller.
void DeleteObjectsLocked(const std::vector<Object*>& objects)
{
    for (Object* object : objects)
        DeleteObject(object);
}
} // namespace

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked before anything is created, so a wrong folder ends start-up with nothing to undo.
    if (!IsRegularFile(AppendPathName(dataFolder, kMainDataFileName)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    // No pointer is kept here: later code fetches the manager through GetPersistentManager, and
    // PlayerCleanup deletes it.
    PersistentManager* manager = new PathNamePersistentManager(kMaximumCachedBlocks);
    // The loaders below name mainData without its folder, so this has to come before them.
    SetCurrentDirectory(dataFolder);
    // The default resources lie in the application folder, not the data folder, so their path is
    // redirected before anything can ask for them.
    manager->SetPathRemap(kDefaultResourcesPath, applicationFolder + "/Data/mirun default resources");
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    const std::string error = PreloadGlobalManagers(kMainDataFileName);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string error = PlayerLoadGlobalManagers(kMainDataFileName);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // Comes after the managers are loaded and checked; a failed load returns before reaching it.
    InstalledHooks<EngineLifecycleHooks>::Get().CreateRendererSharedTransform();
    return true;
}

std::string PreloadGlobalManagers(const std::string& path)
{
    for (const int slot : kPreloadedSlots)
    {
        Object* manager = LoadManagerOfSlot(path, slot);
        SetGlobalManager(slot, manager);
        // Stops at the first bad slot. Unlike the full load, there is no default to fall back on:
        // a missing manager here ends start-up.
        if (!IsOfSlotClass(manager, slot))
            return FormatString("Could not preload global game manager #%i", slot);
    }
    return {};
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    PersistentManager& persistent = *GetPersistentManager();
    const GlobalManagerTable& table = GetGlobalManagerTable();
    // Covers the preloaded slots again too, so the table is filled in one ordered pass.
    for (int slot = 0; slot <= kLastGlobalManagerSlot; ++slot)
    {
        const int slotClassID = table.expectedClassIDs[slot];
        Object* manager = nullptr;
        if (slotClassID != -1)
        {
            // Looks at the stored class before loading. An absent object (-1) or one that is not a
            // global manager leads to a default, while a global manager of the wrong class for its
            // slot is an error.
            const int storedClassID = persistent.GetClassIDOfObject(path, ManagerFileID(slot));
            if (storedClassID != -1 && IsDerivedFrom(storedClassID, GlobalGameManager::kClassID))
            {
                manager = LoadManagerOfSlot(path, slot);
                if (!IsOfSlotClass(manager, slot))
                    return FormatString("Could not load global game manager #%i\n", slot);
            }
            else
            {
                manager = CreateDefaultManager(slotClassID);
            }
        }
        // Slots with no expected class are set to null here.
        SetGlobalManager(slot, manager);
    }
    // Catches what the loop cannot see slot by slot, such as a second live instance of a manager
    // class.
    const std::string errors = CheckManagerInstances();
    if (!errors.empty())
        return "PlayerLoadGlobalManagers: " + errors + "\n";
    persistent.RaiseInstanceIDCounters();
    return {};
}

bool NotifyPlayerQuit(bool forceQuit)
{
    // Without player settings the managers never loaded, so there is nobody to tell and the quit
    // is accepted.
    if (GetGlobalManager(kPlayerSettingsSlot) == nullptr)
        return true;
    InputManager* input = GetInputManager();
    // The quit request is noted before the message goes out and read back after it, so a script
    // can cancel it while handling the message. A forced quit sends the message too but ignores
    // the answer.
    if (input != nullptr)
        input->QuitApplication();
    MessageData none;
    SendMessageToAllGameObjects(kOnApplicationQuit, none);
    if (!forceQuit && input != nullptr && !input->ShouldQuit())
        return false;
    // Reached once the quit is certain; a cancelled one leaves video, networking and loading
    // running.
    PlayerQuitHooks& quit = InstalledHooks<PlayerQuitHooks>::Get();
    quit.QuitVideoTextures();
    quit.QuitNetworking();
    quit.ReleaseCursor();
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool cleanupEverything, bool forceQuit)
{
    // The player is paused while the scripts are asked, and set running again if they refuse.
    SetPlayerPause(kPlayerPausedBySystem);
    if (!NotifyPlayerQuit(forceQuit))
    {
        SetPlayerPause(kPlayerRunning);
        return false;
    }
    // Follows the StopPreloadManager call in NotifyPlayerQuit: loading is stopped before its
    // manager is released.
    ReleasePreloadManager();
    PlayerQuitHooks& quit = InstalledHooks<PlayerQuitHooks>::Get();
    quit.SavePlayerPreferences();
    if (cleanupEverything)
    {
        // Objects are destroyed while the scripting runtime still exists; shutting it down first
        // would leave script objects without it.
        EngineCleanup();
        GetManagedRuntimeAccess().ShutdownScriptingRuntime();
    }
    quit.ShutdownDeviceInput();
    // Must stay after EngineCleanup, which asks this manager to forget the global managers.
    delete GetPersistentManager();
    return true;
}

void EngineCleanup()
{
    EngineLifecycleHooks& hooks = InstalledHooks<EngineLifecycleHooks>::Get();
    // Rendering is finished before objects go, so no drawing still refers to what is deleted next.
    hooks.FinishRendering();
    hooks.ClearTextMeshGenerators();
    CleanupAllObjects();
    // The message identifiers register themselves when the program loads and
    // stay until it ends, so the engine can start again in the same process.
    ShutdownEngineSingletons();
}

void CleanupAllObjects()
{
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    // Two passes: the first destroys ordinary scene objects, the second those kept across level
    // loads. Persistent game objects are skipped in both and left to the sweeps below.
    for (const bool keptToo : {false, true})
    {
        // IDs are kept instead of pointers, since destroying one object can take others in the
        // list with it; each ID is looked up again just before use.
        std::vector<int> doomed;
        for (Object* gameObject : gameObjects)
        {
            if (!gameObject->IsPersistent() && (keptToo || !gameObject->IsKeptOnLevelLoad()))
                doomed.push_back(gameObject->GetInstanceID());
        }
        for (const int instanceID : doomed)
            DestroyObjectImmediately(LookUpLoadedObject(instanceID));
        gameObjects.clear();
        FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    }

    EngineLifecycleHooks& hooks = InstalledHooks<EngineLifecycleHooks>::Get();
    hooks.CleanupRenderers();
    {
        ObjectRegistryLock lock;
        std::vector<Object*> objects;
        FindObjectsOfType(Object::kClassID, &objects, true);
        // Managers are held back, so they are still in the table while everything else is deleted.
        std::vector<Object*> nonManagers;
        for (Object* object : objects)
        {
            if (!object->IsDerivedFromClassID(GameManager::kClassID))
                nonManagers.push_back(object);
        }
        DeleteObjectsLocked(nonManagers);
        // The player settings (slot 0) go last, with whatever else is left.
        for (int slot = kGlobalManagerCount - 1; slot >= 1; --slot)
        {
            Object* manager = GetGlobalManager(slot);
            if (manager == nullptr)
                continue;
            // A stored manager is detached from its file while it is still alive, because its
            // instance ID is needed for that.
            if (manager->IsPersistent())
                GetPersistentManager()->MakeObjectUnpersistent(manager->GetInstanceID(), kForgetDestroyedObject);
            DeleteObject(manager);
            SetGlobalManager(slot, nullptr);
        }
        // The first list holds pointers that are now deleted, so the survivors are collected
        // afresh. The player settings are among them.
        objects.clear();
        FindObjectsOfType(Object::kClassID, &objects, true);
        DeleteObjectsLocked(objects);
        hooks.ReleaseMaterialKeywords();
        hooks.WaitForScreenshotWriter();
    }
}
