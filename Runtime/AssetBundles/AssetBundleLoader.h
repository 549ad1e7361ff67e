#pragma once

#include <functional>
#include <string>
#include <vector>

class AssetBundle;
class MirunWebStream;

// Makes the bundle of a finished web stream (main thread): registers its
// files with the persistent manager and finds its AssetBundle object, or makes
// an empty one. A stream yields one bundle; asking again returns it. Null
// (with the error logged) when the stream is not a bundle, its files clash
// with loaded ones or it was built against other classes.
AssetBundle* LoadAssetBundleFromStream(MirunWebStream* stream, const std::string& name);

// Logs every class whose serialization hash differs from this build's as a
// warning; true when all match (a hash this build does not know passes).
bool CheckClassCompatibility(AssetBundle& bundle);

// Registers a bundle's serialized files under their names, all or none
// (openFile(i) registers the i-th); refused when one is loaded already.
bool RegisterBundleFiles(const std::vector<std::string>& files, const std::string& name,
                         const std::function<bool(size_t)>& openFile);
// Finds the bundle object in the first file (or makes an empty bundle), lets
// attach record where its files come from, checks it and registers it. Null
// when the check fails; the bundle is then unloaded with its files.
AssetBundle* MakeBundleFromFiles(const std::string& firstFile, const std::string& name,
                                 const std::function<void(AssetBundle&)>& attach);
bool IsBundleFileName(const std::string& name);

// Fills the loading code's bundle hooks; installed with the class.
void InstallAssetBundleHooks();
void RemoveAssetBundleHooks();
