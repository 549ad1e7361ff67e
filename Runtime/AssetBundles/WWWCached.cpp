/*
 * Runs a sequence of cache loads and downloads that advances only when IsDone is polled.
 * FinishCacheLoad and FinishDownload each either end the sequence or put the next operation in
 * place of the finished one. Failures and Cancel are latched in m_Done, while success is worked
 * out again on each poll from the operation that was kept. That operation must stay referenced,
 * since GetAssetBundle takes the bundle from it.
 */
#include "Runtime/AssetBundles/WWWCached.h"

#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/AssetBundles/AsyncCachedMirunWebStream.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The pause between two polls of a blocking wait, so at most 20 turns a second.
constexpr double kPollSeconds = 0.05;
} // namespace

WWWCached::WWWCached(const std::string& url, int version) : WWW(false, version), m_Url(url)
{
    // No check for an existing entry is made here: a cache load that finds none fails, and
    // FinishCacheLoad then starts the download.
    if (GetCachingManager().GetEnabled())
        m_CacheLoad = AsyncCachedMirunWebStream::LoadFromCacheAsync(m_Url, GetCacheVersion());
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheLoad();
    ReleaseDownload();
}

void WWWCached::StartDownload(bool storeInCache)
{
    ReleaseDownload();
    ConsolePrintf("starting www download: %s\n", m_Url.c_str());
    m_Download = CreatePlatformWWW(m_Url, nullptr, 0, WWWHeaders(), storeInCache, GetCacheVersion());
    if (m_Download == nullptr)
    {
        m_Error = "No download service for " + m_Url;
        m_Done = true;
        return;
    }
    m_Download->Retain();
    // Each download is a new object, so the priority kept by the base class is handed on every
    // time.
    m_Download->SetThreadPriority(GetThreadPriority());
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheLoad()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

const std::uint8_t* WWWCached::GetData()
{
    LogConsoleMessage("WWWCached data can only be accessed using the assetBundle property!", 0, __FILE__, __LINE__,
                      kLogError);
    return nullptr;
}

int WWWCached::GetSize()
{
    // Called only for the error it logs.
    GetData();
    return 0;
}

bool WWWCached::CacheLoadProducedBundle() const
{
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() && m_CacheLoad->GetAssetBundle() != nullptr;
}

double WWWCached::GetEstimatedTimeLeft()
{
    // The flag is set once a stored download has finished. Without it the estimate and progress
    // would fall back while the new entry is being opened, as m_Download is already gone by then.
    if (m_LoadedThroughDownload || CacheLoadProducedBundle())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetEstimatedTimeLeft() : 0.0;
}

float WWWCached::GetProgress()
{
    if (m_LoadedThroughDownload || CacheLoadProducedBundle())
        return 1.0F;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0F;
}

const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::IsReadyForAccess()
{
    if (const char* error = GetError())
    {
        LogConsoleMessageString(FormatString("You are trying to load data from a www stream which had the following "
                                             "error when downloading.\n%s",
                                             error),
                                0, __FILE__, __LINE__, kLogError);
        return false;
    }
    return m_Download != nullptr ? m_Download->IsReadyForAccess() : true;
}

void WWWCached::SetThreadPriority(int priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

bool WWWCached::FinishCacheLoad()
{
    // On success the load is kept and true is returned without setting m_Done. The failure paths
    // return false, and the next poll sees m_Done or the new download.
    if (AssetBundle* bundle = m_CacheLoad->GetAssetBundle())
    {
        const std::vector<std::string> errors = CheckBundleCompatibility(*bundle, m_Url);
        if (errors.empty())
            return true;
        // Here, not in the load's integration: the unload waits for the
        // loading lock that the preload thread holds during an integration.
        bundle->Unload(true);
        m_Error = errors.front();
        m_Done = true;
        return false;
    }
    if (m_CacheLoad->WasFileAlreadyLoaded())
    {
        // Copied before ReleaseCacheLoad below, because the text belongs to the operation.
        m_Error = m_CacheLoad->GetError();
        m_Done = true;
    }
    else
    {
        // An entry that was just cached and still does not open is not cached again.
        StartDownload(!m_LoadedThroughDownload && GetCachingManager().GetCurrentCache().IsReady());
    }
    // FinishDownload assigns m_CacheLoad without releasing an old one, so it has to be null while
    // a download runs.
    ReleaseCacheLoad();
    return false;
}

bool WWWCached::FinishDownload()
{
    const char* error = m_Download->GetError();
    // A plain download that succeeded stays in m_Download, from which GetAssetBundle extracts the
    // bundle.
    if (!m_Download->StoresInCache())
    {
        if (error == nullptr)
            return true;
        m_Error = error;
        m_Done = true;
    }
    else if (error != nullptr)
    {
        // A stream that could not write the cache is downloaded again into memory.
        MirunWebStream* stream = m_Download->GetWebStream();
        if (stream != nullptr && !stream->GetError().empty())
        {
            // StartDownload has already replaced m_Download; going on to the release below would
            // drop the new download.
            StartDownload(false);
            return false;
        }
        m_Error = error;
        m_Done = true;
    }
    else
    {
        m_LoadedThroughDownload = true;
        ConsolePrintf("loading from cache: %s\n", m_Url.c_str());
        m_CacheLoad = AsyncCachedMirunWebStream::LoadFromCacheAsync(m_Url, GetCacheVersion());
    }
    ReleaseDownload();
    return false;
}

bool WWWCached::IsDone()
{
    if (m_Done)
        return true;
    if (m_Download == nullptr)
    {
        if (m_CacheLoad != nullptr && m_CacheLoad->IsDone())
            return FinishCacheLoad();
        return false;
    }
    if (!m_Download->IsDone())
        return false;
    return FinishDownload();
}

void WWWCached::PumpCacheLoad()
{
    // A caller that blocks the main thread also holds up the integration that marks the load as
    // done, so it is run from here.
    if (m_CacheLoad != nullptr && !m_CacheLoad->IsDone())
        GetPreloadManager().UpdatePreloading();
}

void WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        PumpCacheLoad();
        Thread::Sleep(kPollSeconds);
    }
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr && !m_Download->StoresInCache())
        return ExtractAssetBundle(*m_Download);
    if (m_CacheLoad == nullptr)
        return nullptr;
    // From now on the caller uses the bundle, and Cancel must not unload it.
    m_BundleHandedOut = true;
    return m_CacheLoad->GetAssetBundle();
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheLoad != nullptr && !m_BundleHandedOut)
    {
        // The bundle appears only when the load completes. Leaving earlier would let it turn up
        // after the cancel with nobody to unload it.
        while (!m_CacheLoad->IsDone())
        {
            PumpCacheLoad();
            Thread::Sleep(kPollSeconds);
        }
        if (AssetBundle* bundle = m_CacheLoad->GetAssetBundle())
            bundle->Unload(true);
    }
    m_Done = true;
}

AssetBundle* ExtractAssetBundle(WWW& download)
{
    if (!download.IsReadyForAccess())
        return nullptr;
    download.BlockUntilDone();
    // The type tag is what makes the downcast valid.
    if (download.GetType() == kWWWTypeCached)
        return static_cast<WWWCached&>(download).GetAssetBundle();
    return LoadAssetBundleFromStream(download.GetWebStream(), download.GetUrl());
}
