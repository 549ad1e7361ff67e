/*
 * Takes a bundle's packed files to a usable bundle object and answers the loading code's questions
 * about bundles through installed hooks. The order matters: RegisterBundleFiles makes the files
 * known to the persistent manager, AttachBundle finds the bundle object in the first of them or
 * makes one, and the compatibility checks decide whether a found one is kept.
 * LoadAssetBundleFromStream runs the whole sequence for a web stream, while other sources call the
 * steps themselves. A stream remembers its bundle by instance ID, so a repeated load gives the
 * same object as long as that ID resolves.
 */
#include "Runtime/AssetBundles/AssetBundleLoader.h"

#include <cstdint>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/AssetBundleHooks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
void LogBundleError(const std::string& message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}

// Looks for the bundle object under local ID 1, then 2. An object of another class is passed over
// by the cast, and null means that neither ID holds a bundle.
AssetBundle* FindAssetBundleInFile(const std::string& file)
{
    PersistentManager& persistent = *GetPersistentManager();
    for (const int localID : {1, 2})
        if (auto* bundle = DynamicCast<AssetBundle>(
                ResolveObjectReference(persistent.GetInstanceIDFromPathAndFileID(file, localID))))
            return bundle;
    return nullptr;
}

// Lets the loading code ask about bundles while knowing them only as Object. An object that is no
// bundle gives false or an empty list, not an error.
class AssetBundleLookup final : public AssetBundleHooks
{
public:
    bool FindEntry(Object& object, const std::string& name, AssetBundleEntry& entry) override
    {
        AssetBundle* bundle = DynamicCast<AssetBundle>(&object);
        if (!bundle)
            return false;
        // An empty name asks for the main asset. When several entries share a name, the first in
        // the container's order is taken.
        const AssetInfo* info = &bundle->GetMainAssetInfo();
        if (!name.empty())
        {
            const AssetBundle::ContainerRange range = bundle->EqualRange(name);
            if (range.first == range.second)
                return false;
            info = &range.first->second;
        }
        entry = AssetBundleEntry{info->preloadIndex, info->preloadSize, info->asset.GetInstanceID()};
        return true;
    }
    std::vector<int> GetPreloadTable(Object& object) override
    {
        std::vector<int> table;
        // The IDs keep the table's order, so the preload index and size from FindEntry apply to
        // this list as well.
        if (AssetBundle* bundle = DynamicCast<AssetBundle>(&object))
            for (const PPtr<Object>& entry : bundle->GetPreloadTable())
                table.push_back(entry.GetInstanceID());
        return table;
    }
    std::vector<std::string> GetSerializedFileNames(Object& object) override
    {
        AssetBundle* bundle = DynamicCast<AssetBundle>(&object);
        return bundle ? bundle->GetSerializedFileNames() : std::vector<std::string>();
    }
};

// Holds no state, so one static instance serves for as long as the hooks are installed.
AssetBundleLookup gAssetBundleLookup;
} // namespace

// Called from AssetBundle::InitializeClass, with RemoveAssetBundleHooks as its counterpart in
// CleanupClass.
void InstallAssetBundleHooks()
{
    InstalledHooks<AssetBundleHooks>::Install(&gAssetBundleLookup);
}

void RemoveAssetBundleHooks()
{
    InstalledHooks<AssetBundleHooks>::Install(nullptr);
}

bool CheckClassCompatibility(AssetBundle& bundle)
{
    BuildSettings* settings = GetBuildSettings();
    bool allMatch = true;
    for (const auto& [classID, hash] : bundle.GetClassCompatibility())
    {
        // A hash of 0 means there is nothing to compare with, so the class passes; without build
        // settings this holds for every class.
        const std::uint32_t supported = settings ? settings->GetRuntimeClassHash(classID) : 0;
        if (supported == 0 || supported == hash)
            continue;
        LogConsoleMessageString(FormatString("AssetBundle loading failed because the %s class serialization hash does "
                                             "not match. Supported: %08x, loading: %08x\n",
                                             ClassIDToString(classID).c_str(), supported, hash),
                                0, __FILE__, __LINE__, kLogWarning);
        allMatch = false;
    }
    return allMatch;
}

bool CheckScriptCompatibility(AssetBundle& bundle)
{
    LoadedScriptLookupHooks& scripts = InstalledHooks<LoadedScriptLookupHooks>::Get();
    bool allMatch = true;
    for (const AssetBundleScriptInfo& info : bundle.GetScriptCompatibility())
    {
        // A script that is not loaded passes. Unlike in the class check, 0 has no special meaning
        // here: a loaded script with hash 0 fails against any other recorded hash.
        std::uint32_t supported = 0;
        std::string fullName;
        if (!scripts.FindScript(info.className, info.nameSpace, info.assemblyName, supported, fullName) ||
            supported == info.hash)
            continue;
        LogConsoleMessageString(FormatString("AssetBundle loading failed because the %s script serialization hash "
                                             "does not match. Supported: %08x, loading: %08x\n",
                                             fullName.c_str(), supported, info.hash),
                                0, __FILE__, __LINE__, kLogWarning);
        allMatch = false;
    }
    return allMatch;
}

bool IsBundleFileName(const std::string& name)
{
    // Searching backwards from position 0 can match only at the start, which makes these prefix
    // tests: "CustomAssetBundle-1" passes and "MyCustomAssetBundle" does not.
    return name.rfind("BuildPlayer-", 0) == 0 || name.rfind("CustomAssetBundle", 0) == 0;
}

bool RegisterBundleFiles(const std::vector<std::string>& files, const std::string& name,
                         const std::function<bool(size_t)>& openFile)
{
    PersistentManager& persistent = *GetPersistentManager();
    // The lock is held over both the name test and the registration, so that the answer of the
    // first still holds during the second. openFile therefore runs with the lock held, and each
    // path must reach the Unlock at the end.
    persistent.Lock();
    bool ok = true;
    // All names are tested before the first file is opened, so a clash leaves nothing to undo.
    for (const std::string& file : files)
        if (persistent.IsFileLoaded(file))
        {
            LogBundleError(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the "
                                        "same files are already loaded",
                                        name.c_str()));
            ok = false;
            break;
        }
    for (size_t i = 0; ok && i < files.size(); ++i)
    {
        if (openFile(i))
            continue;
        // If file 2 fails to open, files 0 and 1 are unloaded again; file 2 itself is not, as
        // openFile reported that it was not registered. Clearing ok then ends the outer loop.
        LogBundleError(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                    "version or build target.",
                                    name.c_str()));
        // A half-registered bundle would keep its names taken.
        for (size_t j = 0; j < i; ++j)
            persistent.UnloadStream(files[j]);
        ok = false;
    }
    persistent.Unlock();
    return ok;
}

std::vector<std::string> CheckBundleCompatibility(AssetBundle& bundle, const std::string& name)
{
    // Both checks run so that every mismatch is reported.
    const bool classesMatch = CheckClassCompatibility(bundle);
    const bool scriptsMatch = CheckScriptCompatibility(bundle);
    std::vector<std::string> errors;
    if (!classesMatch)
        errors.push_back(FormatString("The asset bundle '%s' couldn't be loaded because it contains run-time classes "
                                      "of incompatible version. Rebuild the AssetBundle to fix this error.",
                                      name.c_str()));
    if (!scriptsMatch)
        errors.push_back(FormatString("The asset bundle '%s' couldn't be loaded because it references scripts that "
                                      "are not compatible with the currently loaded ones. Rebuild the AssetBundle to "
                                      "fix this error.",
                                      name.c_str()));
    return errors;
}

namespace
{
// Lets attach record where the files come from on the bundle object of the
// first file or, when the files hold none, on an empty bundle made for them;
// found tells which.
AssetBundle* AttachBundle(const std::string& firstFile, const std::function<void(AssetBundle&)>& attach, bool& found)
{
    AssetBundle* bundle = FindAssetBundleInFile(firstFile);
    found = bundle != nullptr;
    if (found)
    {
        attach(*bundle);
        return bundle;
    }
    bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bundle->Reset();
    // The source of the files is recorded before FinishLoad, so it is already in place when the
    // new object finishes loading.
    attach(*bundle);
    bundle->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return bundle;
}
} // namespace

AssetBundle* FindOrMakeBundle(const std::string& firstFile, const std::function<void(AssetBundle&)>& attach)
{
    // Needed only for the call; without checks it makes no difference whether the bundle was found
    // or made.
    bool found = false;
    AssetBundle* bundle = AttachBundle(firstFile, attach, found);
    RegisterRuntimeCreatedObject(bundle);
    return bundle;
}

AssetBundle* MakeBundleFromFiles(const std::string& firstFile, const std::string& name,
                                 const std::function<void(AssetBundle&)>& attach, int* refusedInstanceID)
{
    bool found = false;
    AssetBundle* bundle = AttachBundle(firstFile, attach, found);
    // A bundle made empty was built against nothing.
    const std::vector<std::string> errors = found ? CheckBundleCompatibility(*bundle, name) : std::vector<std::string>();
    // Registration as a runtime object comes after the checks, so a refused bundle does not get
    // that far.
    if (errors.empty())
    {
        RegisterRuntimeCreatedObject(bundle);
        return bundle;
    }
    for (const std::string& error : errors)
        LogBundleError(error);
    // A caller that takes the ID also takes on the unload: until then the refused bundle stays
    // loaded and its files keep their names taken.
    if (refusedInstanceID != nullptr)
        *refusedInstanceID = bundle->GetInstanceID();
    else
        bundle->Unload(true);
    return nullptr;
}

AssetBundle* LoadAssetBundleFromStream(MirunWebStream* stream, const std::string& name, int* refusedInstanceID)
{
    // A null stream and a stream without a file stream end in the same error.
    FileStream* files = stream ? stream->GetFileStream() : nullptr;
    if (!files)
    {
        LogBundleError("Failed to load asset bundle");
        return nullptr;
    }
    const std::vector<FileStreamEntry>& entries = files->GetEntries();
    // This must come before registration, because the files of the stream's own bundle are already
    // loaded and would be refused as a clash.
    if (!entries.empty())
        if (auto* existing = DynamicCast<AssetBundle>(ResolveObjectReference(stream->GetBundleInstanceID())))
            return existing;
    if (entries.empty() || !IsBundleFileName(entries.front().name))
    {
        LogBundleError("The mirun3d file is not a valid asset bundle.");
        return nullptr;
    }
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : entries)
        names.push_back(entry.name);
    // The blocks hold the whole decoded stream: each file is read from its
    // start offset, bounded by its end offset.
    const bool registered = RegisterBundleFiles(names, name, [&](size_t i) {
        // The last argument is an end, not a length: a 150-byte file starting at 100 passes 100
        // and 250.
        return GetPersistentManager()->LoadStreamFromMemory(entries[i].name, entries[i].blocks,
                                                            static_cast<std::uint32_t>(entries[i].startOffset),
                                                            static_cast<std::size_t>(entries[i].endOffset));
    });
    if (!registered)
        return nullptr;
    AssetBundle* bundle = MakeBundleFromFiles(entries.front().name, name, [stream](AssetBundle& made) {
        // This runs before the compatibility checks, so the bundle already holds its stream
        // reference, and the stream the bundle's ID, when a refusal is decided.
        made.SetStream(stream);
        stream->SetBundleInstanceID(made.GetInstanceID());
    }, refusedInstanceID);
    // A refused bundle may still be loaded at this point, and with its ID left on the stream the
    // next call would return it as a good one.
    if (!bundle)
        stream->SetBundleInstanceID(0);
    return bundle;
}
