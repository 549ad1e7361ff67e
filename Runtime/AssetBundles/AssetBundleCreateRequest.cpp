/*
 * Turns a block of bytes into a bundle in stages: Create checks the header and feeds a stream,
 * Perform waits for the stream's thread, IntegrateMainThread builds the bundle and
 * CompleteMainThread disposes of a refused one. Results are kept as instance IDs, not pointers,
 * and are resolved again at each use.
 */
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Utilities/LogAssert.h"

AssetBundleCreateRequest* AssetBundleCreateRequest::Create(const std::uint8_t* bytes, int length)
{
    auto* request = new AssetBundleCreateRequest();
    MirunWebStreamHeader header;
    // A negative length is treated as an empty block, so the end never lies before the start.
    const WebStreamHeaderResult result = ParseWebStreamHeader(header, bytes, bytes + (length > 0 ? length : 0));
    if (result != kWebStreamHeaderComplete)
    {
        LogConsoleMessage(result == kWebStreamHeaderNeedsMoreData ? "Asset bundle is incomplete"
                                                                  : "Error parsing asset bundle",
                          0, __FILE__, __LINE__, kLogError);
        // This request is never queued and has no stream, so it must be marked done here.
        request->m_Progress = 1.0F;
        request->SetDone();
        return request;
    }
    request->m_Stream = new MirunWebStream();
    request->m_Stream->GetThread().SetPriority(GetPreloadManager().GetThreadPriority());
    // Paired with the Release in the destructor; a bundle made from the stream takes its own
    // reference in SetStream.
    request->m_Stream->Retain();
    request->m_Stream->FeedDownloadedData(bytes, length, true);
    // Only requests with a stream reach the queue, which lets Perform use m_Stream unchecked.
    GetPreloadManager().AddToQueue(request);
    return request;
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_Stream)
        m_Stream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (!m_Stream)
        return 1.0F;
    m_Stream->UpdateProgress();
    m_Progress = m_Stream->GetProgress();
    return m_Progress;
}

void AssetBundleCreateRequest::Perform()
{
    m_Stream->WaitForThreadAndUpdate();
}

void AssetBundleCreateRequest::IntegrateMainThread()
{
    // Passing the ID's address leaves a refused bundle loaded until CompleteMainThread unloads it.
    AssetBundle* bundle = LoadAssetBundleFromStream(m_Stream, "<unknown>", &m_RefusedBundleInstanceID);
    m_BundleInstanceID = bundle ? bundle->GetInstanceID() : 0;
    SetDone();
}

void AssetBundleCreateRequest::CompleteMainThread()
{
    if (auto* refused = DynamicCast<AssetBundle>(ResolveObjectReference(m_RefusedBundleInstanceID)))
        refused->Unload(true);
    m_RefusedBundleInstanceID = 0;
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const
{
    return DynamicCast<AssetBundle>(ResolveObjectReference(m_BundleInstanceID));
}
