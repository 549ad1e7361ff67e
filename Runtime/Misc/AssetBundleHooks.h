#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/InstalledHooks.h"

class Object;

// One asset of a bundle: its slice of the bundle's preload table and the asset.
struct AssetBundleEntry
{
    int preloadIndex = 0;
    int preloadSize = 0;
    int assetInstanceID = 0;
};

// What loading and unloading ask of asset bundles, which fill these when they
// land; until then no bundle has entries or files.
class AssetBundleHooks
{
public:
    virtual ~AssetBundleHooks() = default;
    // The main asset for an empty name; false when the bundle has no such entry.
    virtual bool FindEntry(Object&, const std::string&, AssetBundleEntry&) { return false; }
    // Instance IDs of everything the bundle's entries load first.
    virtual std::vector<int> GetPreloadTable(Object&) { return {}; }
    // The bundle's serialized files; none once they were unloaded.
    virtual std::vector<std::string> GetSerializedFileNames(Object&) { return {}; }
};
