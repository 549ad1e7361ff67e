#pragma once

#include <string>

#include "Runtime/Streams/WWW.h"

class AssetBundle;
class AsyncCachedMirunWebStream;

// The download of an asset bundle for (URL, version) through the disk cache:
// the cache entry when there is one, else a download written into the cache
// and then opened from there; with caching off or an unwritable cache, a plain
// download kept in memory. Its content is only available as a bundle.
class WWWCached final : public WWW
{
public:
    // The creator retains it.
    WWWCached(const std::string& url, int version);

    const std::uint8_t* GetData() override;
    const std::uint8_t* GetPartialData() override { return GetData(); }
    int GetSize() override;
    int GetPartialSize() override { return GetSize(); }
    double GetEstimatedTimeLeft() override;
    void Cancel() override;
    // Advances the sequence of cache load and downloads; true once done.
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0F; }
    const char* GetError() override;
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override;
    bool IsDownloaded() override { return IsDone(); }
    int FinishWebStream() override { return 0; }
    int GetExpectedSize() override { return m_Download != nullptr ? m_Download->GetExpectedSize() : 0; }
    void BlockUntilDone() override;
    int GetType() const override { return kWWWTypeCached; }
    void SetThreadPriority(int priority) override;

    // Waits until done; the bundle of the cache entry or of the plain download, or null.
    AssetBundle* GetAssetBundle();
    // The download running now, if any (for the memory report and tests).
    WWW* GetInnerDownload() const { return m_Download; }

private:
    ~WWWCached() override;
    void StartDownload(bool storeInCache);
    void ReleaseDownload();
    void ReleaseCacheLoad();
    bool CacheLoadProducedBundle() const;
    bool FinishCacheLoad();
    bool FinishDownload();
    // Runs the loading thread's hand-over while the cache load is pending.
    void PumpCacheLoad();

    std::string m_Url;
    std::string m_Error;
    bool m_LoadedThroughDownload = false;
    bool m_Done = false;
    WWW* m_Download = nullptr;
    AsyncCachedMirunWebStream* m_CacheLoad = nullptr;
    bool m_BundleHandedOut = false;
};

// The bundle of a finished download (main thread): null when the download is
// not ready for access; a cached download gives its own bundle, any other the
// bundle of its web stream.
AssetBundle* ExtractAssetBundle(WWW& download);
