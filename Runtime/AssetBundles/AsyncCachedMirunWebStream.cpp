/*
 * Opens a cached bundle entry in two stages that hand over through m_FileNames. Perform fills the
 * list and registers each file with the persistent manager; IntegrateMainThread makes the bundle
 * under the first name in it. An empty list means the load failed: no bundle is made, and the
 * reason is in m_Error.
 */
#include "Runtime/AssetBundles/AsyncCachedMirunWebStream.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streams/CacheFiles.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Utilities/PathNameUtility.h"

AsyncCachedMirunWebStream* AsyncCachedMirunWebStream::LoadFromCacheAsync(const std::string& url, int version)
{
    auto* operation = new AsyncCachedMirunWebStream(url, version);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void AsyncCachedMirunWebStream::Perform()
{
    if (!LoadCachedFiles())
        m_FileNames.clear();
    m_Progress = 1.0F;
}

bool AsyncCachedMirunWebStream::LoadCachedFiles()
{
    NamedCache& cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache.GetFolder(GetCacheFolderName(m_Url, m_Version), false);
    if (folder.empty())
    {
        m_Error = "Cannot find cache folder for " + m_Url;
        return false;
    }
    int lastUsed = 0;
    // An entry that lists no files counts as unreadable, because the first name later identifies
    // the bundle.
    if (!ReadEntryInfo(folder, lastUsed, &m_FileNames) || m_FileNames.empty())
    {
        m_Error = "Could not read __info file.";
        return false;
    }
    const int now = CurrentCacheTime();
    WriteEntryInfo(folder, m_FileNames, now);
    cache.MarkEntryUsed(folder, now);

    PersistentManager& persistent = *GetPersistentManager();
    // Held over the whole loop, so that no other thread can take a name between the check and the
    // load.
    persistent.Lock();
    bool ok = true;
    // A failure at index 2 unloads streams 0 and 1, then ok ends the loop.
    for (size_t i = 0; ok && i < m_FileNames.size(); ++i)
    {
        if (persistent.IsFileLoaded(m_FileNames[i]))
        {
            m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
                      "AssetBundle.";
            m_FileAlreadyLoaded = true;
            ok = false;
        }
        else if (!persistent.LoadKeptStream(m_FileNames[i], AppendPathName(folder, m_FileNames[i])))
        {
            m_Error = "Cannot load cached AssetBundle.";
            ok = false;
        }
        // A half-opened entry would keep its names taken.
        if (!ok)
            for (size_t j = 0; j < i; ++j)
                persistent.UnloadStream(m_FileNames[j]);
    }
    persistent.Unlock();
    return ok;
}

void AsyncCachedMirunWebStream::IntegrateMainThread()
{
    if (!m_FileNames.empty())
    {
        // Unchecked: the download that asked for it checks it once this is
        // done, outside the loading lock that a refusal's unload waits for.
        AssetBundle* bundle =
            FindOrMakeBundle(m_FileNames.front(), [this](AssetBundle& made) { made.SetFileNames(m_FileNames); });
        m_BundleInstanceID = bundle->GetInstanceID();
    }
    // Set after a failure too; whoever waits then finds no bundle and asks for the error.
    SetDone();
}

AssetBundle* AsyncCachedMirunWebStream::GetAssetBundle() const
{
    // Resolved anew on each call, so no pointer to an unloaded bundle is kept.
    return DynamicCast<AssetBundle>(ResolveObjectReference(m_BundleInstanceID));
}
