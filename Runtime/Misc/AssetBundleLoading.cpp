#include "Runtime/Misc/AssetBundleLoading.h"

#include <set>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/AssetBundleHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSaveAndLoadSource = "Runtime/Misc/SaveAndLoadHelper";
// The file forgets the object but it stays in memory.
constexpr int kForgetOnly = 0;

// The instance IDs of the entry's preload slice; false when there is nothing
// to load. A slice outside the table is refused (logged), so corrupt bundle
// data cannot make the loader read past the table.
bool CollectEntrySlice(Object& bundle, const std::string& name, std::vector<int>& slice)
{
    AssetBundleHooks& hooks = InstalledHooks<AssetBundleHooks>::Get();
    AssetBundleEntry entry;
    if (!hooks.FindEntry(bundle, name, entry))
        return false;
    if (LookUpLoadedObject(entry.assetInstanceID) != nullptr || entry.preloadSize == 0)
        return false;
    const std::vector<int> table = hooks.GetPreloadTable(bundle);
    const long long end = static_cast<long long>(entry.preloadIndex) + entry.preloadSize;
    if (entry.preloadIndex < 0 || entry.preloadSize < 0 || end > static_cast<long long>(table.size()))
    {
        LogConsoleMessageString("The preload slice of asset '" + name + "' lies outside its bundle's preload table",
                                0, kSaveAndLoadSource, __LINE__, kLogError);
        return false;
    }
    slice.assign(table.begin() + entry.preloadIndex, table.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}
} // namespace

AsyncOperation* LoadAssetBundleAsync(Object& bundle, const std::string& name)
{
    std::vector<int> slice;
    if (!CollectEntrySlice(bundle, name, slice))
        return CompletedAsyncOperation::Create(1.0F);
    auto* operation = new PreloadLevelOperation(std::string(), std::string(), -1, kLoadAssetBundleEntry, false);
    operation->SetPreloadList(std::move(slice));
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void PreloadBundleEntryNow(Object& bundle, const std::string& name)
{
    std::vector<int> slice;
    if (!CollectEntrySlice(bundle, name, slice))
        return;
    for (const int instanceID : slice)
        ResolveObjectReference(instanceID);
}

void UnloadAssetBundleFiles(Object& bundle, bool unloadAllLoadedObjects)
{
    PreloadManager& preload = GetPreloadManager();
    preload.LockPreloading();
    PersistentManager& persistent = *GetPersistentManager();
    const std::vector<std::string> files = InstalledHooks<AssetBundleHooks>::Get().GetSerializedFileNames(bundle);
    if (files.empty())
        LogConsoleMessage("Resource file has already been unloaded.", 0, kSaveAndLoadSource, 1078, kLogError);
    // A bundle read from its own files is destroyed once, below, not again
    // with the objects of those files.
    if (bundle.IsPersistent())
        persistent.MakeObjectUnpersistent(bundle.GetInstanceID(), kForgetOnly);
    for (const std::string& file : files)
    {
        if (unloadAllLoadedObjects)
        {
            UnloadAllObjectsOfFile(file);
            continue;
        }
        std::set<int> loaded;
        persistent.CollectLoadedInstanceIDs(file, loaded);
        for (const int instanceID : loaded)
            persistent.MakeObjectUnpersistent(instanceID, kForgetOnly);
    }
    // The one permitted way to destroy a bundle: scripts may not destroy it directly.
    DestroySingleObject(&bundle);
    for (const std::string& file : files)
        persistent.UnloadStream(file);
    preload.UnlockPreloading();
}

void UnloadAllObjectsOfFile(const std::string& path)
{
    PersistentManager& persistent = *GetPersistentManager();
    std::set<int> loaded;
    persistent.CollectLoadedInstanceIDs(path, loaded);
    {
        ObjectRegistryLock lock;
        for (const int instanceID : loaded)
            DeleteObject(LookUpLoadedObject(instanceID));
    }
    std::set<int> remaining;
    persistent.CollectLoadedInstanceIDs(path, remaining);
    if (!remaining.empty())
        LogConsoleMessage("UnloadAssetBundle failed", 0, kSaveAndLoadSource, 987, kLogError);
    persistent.ForgetInstanceIDsOfFile(path);
}
