#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Misc/InstalledHooks.h"

class AssetBundle;
class MirunWebStream;

// Makes the bundle of a finished web stream (main thread): registers its
// files with the persistent manager and finds its AssetBundle object, or makes
// an empty one. A stream yields one bundle; asking again returns it. Null
// (with the error logged) when the stream is not a bundle, its files clash
// with loaded ones or it was built against other classes. With
// refusedInstanceID, see MakeBundleFromFiles.
AssetBundle* LoadAssetBundleFromStream(MirunWebStream* stream, const std::string& name,
                                       int* refusedInstanceID = nullptr);

// Logs every class whose serialization hash differs from this build's as a
// warning; true when all match (a hash this build does not know passes).
bool CheckClassCompatibility(AssetBundle& bundle);

// The loaded scripts as the scripting host knows them; until it installs
// itself no script is loaded, so every bundle's scripts pass.
class LoadedScriptLookupHooks
{
public:
    virtual ~LoadedScriptLookupHooks() = default;
    // The properties hash and full class name of the loaded script with this
    // class name, namespace and assembly; false when none is loaded.
    virtual bool FindScript(const std::string&, const std::string&, const std::string&, std::uint32_t&, std::string&)
    {
        return false;
    }
};
// Logs every loaded script whose properties hash differs from the one the
// bundle was built against as a warning; true when all match.
bool CheckScriptCompatibility(AssetBundle& bundle);
// Both checks (every mismatch logged as a warning); the refusal messages for
// a bundle named name, classes first: empty when it may be used.
std::vector<std::string> CheckBundleCompatibility(AssetBundle& bundle, const std::string& name);
// Registers a bundle's serialized files under their names, all or none
// (openFile(i) registers the i-th); refused when one is loaded already.
bool RegisterBundleFiles(const std::vector<std::string>& files, const std::string& name,
                         const std::function<bool(size_t)>& openFile);
// Finds the bundle object in the first file (or makes an empty bundle), lets
// attach record where its files come from and registers it, unchecked.
AssetBundle* FindOrMakeBundle(const std::string& firstFile, const std::function<void(AssetBundle&)>& attach);
// FindOrMakeBundle, then the checks on a bundle found in the files: each
// refusal is logged and null returned. The refused bundle is unloaded with its
// files, unless refusedInstanceID is given: an unload waits for the loading
// lock, which the preload thread holds while the main thread integrates, so
// an integration takes the bundle's ID and unloads it once it has finished.
AssetBundle* MakeBundleFromFiles(const std::string& firstFile, const std::string& name,
                                 const std::function<void(AssetBundle&)>& attach,
                                 int* refusedInstanceID = nullptr);
bool IsBundleFileName(const std::string& name);

// Fills the loading code's bundle hooks; installed with the class.
void InstallAssetBundleHooks();
void RemoveAssetBundleHooks();
