#pragma once

#include <string>

class AsyncOperation;
class Object;

// Loads one asset of a bundle with what it needs on the preload thread. Done
// at once when the bundle has no such asset, when it is loaded already or
// needs nothing. The caller owns the returned reference.
AsyncOperation* LoadAssetBundleAsync(Object& bundle, const std::string& name);
// The same load on the calling thread, for a bundle's main asset.
void PreloadBundleEntryNow(Object& bundle, const std::string& name);

// Closes the bundle's files and destroys the bundle; with unloadAllLoadedObjects
// also every object loaded from them, else those stay, detached from the files.
void UnloadAssetBundleFiles(Object& bundle, bool unloadAllLoadedObjects);
void UnloadAllObjectsOfFile(const std::string& path);
