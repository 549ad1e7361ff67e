#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/AsyncOperation.h"

class AssetBundle;

// Opens the cache entry of (URL, version) as a bundle: the preload thread
// reads the entry's info and registers its files; the main thread then finds
// or makes the bundle when it integrates the operation.
class AsyncCachedMirunWebStream final : public PreloadManagerOperation
{
public:
    // Queued on the preload manager; the caller holds the first reference.
    static AsyncCachedMirunWebStream* LoadFromCacheAsync(const std::string& url, int version);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }

    const std::string& GetError() const { return m_Error; }
    // A file of the entry was already loaded from another bundle.
    bool WasFileAlreadyLoaded() const { return m_FileAlreadyLoaded; }
    AssetBundle* GetAssetBundle() const;

private:
    AsyncCachedMirunWebStream(const std::string& url, int version) : m_Url(url), m_Version(version) {}
    bool LoadCachedFiles();

    std::string m_Url;
    int m_Version;
    std::string m_Error;
    bool m_FileAlreadyLoaded = false;
    std::vector<std::string> m_FileNames;
    int m_BundleInstanceID = 0;
};
