/*
 * Ties a managed object to a reference-counted engine download. InitWWW or the cached constructor
 * creates the download and stores it with a reference of its own; most later calls reach it
 * through one accessor that raises once the field is null; DestroyWWW takes it out and gives the
 * reference back. Readers of content add their own checks for cached downloads, cross-domain
 * permission or completion, and their order decides whether a script sees an exception, null or an
 * empty result. GetURL stands apart: it makes a download, reads it and lets it go within one call.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Streams/WWW.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

// The internal calls of MirunEngine.WWW: a script's download, polled and
// read as bytes, text, a texture, a clip or a bundle. The managed object
// holds one reference to the engine download in its first field, null once
// disposed.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace WWWBindings
{
// The one policy value that RequireCrossDomainAccess lets through; any other raises.
constexpr int kSecurityPolicyAllowed = 1;

// Returns the field itself, so a caller can read or overwrite the pointer. It makes no null check;
// Download is the checked way in.
WWW*& DownloadField(MonoObject* self)
{
    return *static_cast<WWW**>(FirstInstanceFieldAddress(self));
}

WWW& Download(MonoObject* self)
{
    WWW* download = DownloadField(self);
    // The dereference below depends on this raise leaving the function.
    if (download == nullptr)
        RaiseNullReferenceExceptionFormatted("WWW class has already been disposed.");
    return *download;
}

// True (after logging) for a download from the cache, whose content is only
// available as a bundle.
bool RefuseCachedDownload(const WWW& download)
{
    // Callers must stop and return their empty result when this is true, since the refusal is only
    // logged and no exception is raised.
    if (download.GetType() != kWWWTypeCached)
        return false;
    LogConsoleMessage("WWWCached data can only be accessed using the assetBundle property!", 0, __FILE__, __LINE__,
                      kLogError);
    return true;
}

// Raises instead of returning a result, so callers simply go on. It has to run before any content
// is handed to the script.
void RequireCrossDomainAccess(const WWW& download)
{
    if (download.GetSecurityPolicy() != kSecurityPolicyAllowed)
        RaiseSecurityException("No valid crossdomain policy available to allow access");
}

void StoreDownload(MonoObject* self, WWW* download)
{
    // The field owns this reference, and DestroyWWW gives it back. A null download is stored as it
    // is, and the object then behaves like a disposed one.
    if (download != nullptr)
        download->Retain();
    DownloadField(self) = download;
}

// Pairs of name and value; a name given twice keeps its last value and an
// element without a partner is ignored.
WWWHeaders HeadersOfPairs(MonoArray* pairs)
{
    WWWHeaders headers;
    // A null array counts as empty and gives no headers.
    const std::uintptr_t length = pairs != nullptr ? mono_array_length(pairs) : 0;
    // Testing i + 1 stops before an unpaired last element: with five elements the pairs are 0-1
    // and 2-3, and element 4 is skipped. The form length - 1 would wrap around for an empty array,
    // as the type is unsigned.
    for (std::uintptr_t i = 0; i + 1 < length; i += 2)
    {
        headers[ManagedStringToStdString(mono_array_get(pairs, MonoString*, i))] =
            ManagedStringToStdString(mono_array_get(pairs, MonoString*, i + 1));
    }
    return headers;
}

void InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headerPairs)
{
    const WWWHeaders headers = HeadersOfPairs(headerPairs);
    const std::uint8_t* data = nullptr;
    // Null data with length -1 stands for a request without post data, which keeps it distinct
    // from an empty array, whose length is 0.
    int length = -1;
    if (postData != nullptr)
    {
        // Points into the managed array's own storage; no copy is made here.
        data = reinterpret_cast<const std::uint8_t*>(mono_array_addr_with_size(postData, 1, 0));
        length = static_cast<int>(mono_array_length(postData));
    }
    StoreDownload(self, CreatePlatformWWW(ManagedStringToStdString(url), data, length, headers, false, 0));
}

void ConstructCached(MonoObject* self, MonoString* url, int version)
{
    StoreDownload(self, new WWWCached(ManagedStringToStdString(url), version));
}

void CancelAndReleaseDownload(void* record)
{
    auto* download = static_cast<WWW*>(record);
    // Cancel comes first because Release may give up the last reference, after which the download
    // must not be touched.
    download->Cancel();
    download->Release();
}

// Has the same void* signature as CancelAndReleaseDownload, so DestroyWWW can call or queue either
// one through a single pointer.
void ReleaseDownload(void* record)
{
    static_cast<WWW*>(record)->Release();
}

// From the finalizer too, on the collector's thread: the download is then
// given back on the main thread, which is the one that fills it.
void DestroyWWW(MonoObject* self, MonoBoolean cancel)
{
    void* download = TakeManagedRecord(self);
    // A null record means no reference is held, so there is nothing to cancel or release.
    if (download == nullptr)
        return;
    // The choice is made here and travels as a function pointer, so the queued path needs no
    // separate cancel flag.
    const ManagedRecordRelease release = cancel ? &CancelAndReleaseDownload : &ReleaseDownload;
    if (Thread::CurrentThreadIsMainThread())
        release(download);
    else
        QueueManagedRecordRelease(download, release);
}

MonoBoolean GetIsDone(MonoObject* self)
{
    return Download(self).IsDone();
}

float GetProgress(MonoObject* self)
{
    return Download(self).GetProgress();
}

float GetUploadProgress(MonoObject* self)
{
    return Download(self).GetUploadProgress();
}

MonoString* GetError(MonoObject* self)
{
    const char* error = Download(self).GetError();
    // No error is reported to the script as null, not as an empty string.
    return error != nullptr ? StdStringToManaged(error) : nullptr;
}

MonoString* GetUrl(MonoObject* self)
{
    return StdStringToManaged(Download(self).GetUrl());
}

MonoString* GetResponseHeadersString(MonoObject* self)
{
    return StdStringToManaged(Download(self).GetResponseHeaders());
}

int GetThreadPriority(MonoObject* self)
{
    return Download(self).GetThreadPriority();
}

void SetThreadPriority(MonoObject* self, int priority)
{
    Download(self).SetThreadPriority(priority);
}

int GetSize(MonoObject* self)
{
    WWW& download = Download(self);
    // Reads 0 until the download has finished; a partial size is not shown.
    return download.IsDownloaded() ? download.GetSize() : 0;
}

MonoArray* GetBytes(MonoObject* self)
{
    WWW& download = Download(self);
    // The order of checks sets what a script sees: a cached download logs and gives null, a
    // forbidden one raises, and an unfinished one gives an empty array.
    if (RefuseCachedDownload(download))
        return nullptr;
    RequireCrossDomainAccess(download);
    const int size = download.IsDownloaded() ? download.GetSize() : 0;
    MonoArray* bytes = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonByte), size);
    // A zero-length array has no element 0 whose address could be taken, so the copy is skipped.
    if (size > 0)
        std::memcpy(mono_array_addr_with_size(bytes, 1, 0), download.GetData(), static_cast<std::size_t>(size));
    return bytes;
}

// An unfinished download gives the loader no bytes: the placeholder picture.
void DecodeInto(Texture2D& texture, WWW& download, bool markNonReadable)
{
    // Asked once, so the pointer and the size passed below always agree: both from the download,
    // or null and 0.
    const bool finished = download.IsDownloaded();
    LoadImageIntoTexture(texture, finished ? download.GetData() : nullptr,
                         finished ? static_cast<std::size_t>(download.GetSize()) : 0, markNonReadable);
}

MonoObject* GetTexture(MonoObject* self, MonoBoolean markNonReadable)
{
    WWW& download = Download(self);
    if (RefuseCachedDownload(download))
        return nullptr;
    // Created only after the refusal check, so a refused download leaves no stray texture behind.
    // An unfinished download still gets a texture.
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
    DecodeInto(*texture, download, markNonReadable != 0);
    return WrapNativeObject(texture);
}

void LoadImageIntoTextureOf(MonoObject* self, MonoObject* texture)
{
    WWW& download = Download(self);
    // An unfinished download leaves the script's texture as it was, whereas GetTexture would fill
    // its new one with the placeholder. The target is resolved only after this check.
    if (RefuseCachedDownload(download) || !download.IsDownloaded())
        return;
    DecodeInto(RequireNative(ManagedToNative<Texture2D>(texture)), download, false);
}

MonoObject* GetAudioClip(MonoObject* self, MonoBoolean threeD, MonoBoolean stream, int audioType)
{
    return WrapNativeObject(CreateAudioClipFromDownload(Download(self), threeD != 0, stream != 0, audioType));
}

// Refused whatever the request's state, so before the disposed check.
MonoObject* GetOggVorbis(MonoObject* self)
{
    // Reads the field directly, so a disposed object passes null on instead of raising.
    return WrapNativeObject(GetOggVorbisFromDownload(DownloadField(self)));
}

MonoObject* GetAssetBundle(MonoObject* self)
{
    // Has no cached-download refusal, because a bundle is the one form in which cached content can
    // be read.
    return WrapNativeObject(ExtractAssetBundle(Download(self)));
}

void LoadMirunWeb(MonoObject* self)
{
    WWW& download = Download(self);
    // Before the download finishes the call does nothing and logs nothing. Afterwards its only
    // effect is the message below.
    if (!download.IsDownloaded())
        return;
    RequireCrossDomainAccess(download);
    LogConsoleMessageString(FormatString("Requested loading mirun web file %s. This will only be loaded in the web "
                                         "player.",
                                         download.GetUrl().c_str()),
                            0, __FILE__, __LINE__, kLogLog);
}

// Holds its reference for the call only, released on every path.
class HeldDownload
{
public:
    explicit HeldDownload(WWW* download) : m_Download(download)
    {
        // Retains on entry to match the Release in the destructor; null is accepted and skipped in
        // both places.
        if (m_Download != nullptr)
            m_Download->Retain();
    }
    ~HeldDownload()
    {
        if (m_Download != nullptr)
            m_Download->Release();
    }
    // Copying is disabled because a copy would release a second time for a single Retain.
    HeldDownload(const HeldDownload&) = delete;
    HeldDownload& operator=(const HeldDownload&) = delete;
    WWW* Get() const { return m_Download; }

private:
    WWW* m_Download;
};

// A text fetch that does not wait: the text only of a download finished
// already, else "".
MonoString* GetURL(MonoString* url)
{
    // Uses the same form as InitWWW for a request without post data: null data and length -1, here
    // with no headers.
    const HeldDownload held(CreatePlatformWWW(ManagedStringToStdString(url), nullptr, -1, WWWHeaders(), false, 0));
    std::string text;
    if (WWW* download = held.Get())
    {
        // Checked before completion, so a forbidden address raises even when its data has not
        // arrived.
        RequireCrossDomainAccess(*download);
        if (download->IsDownloaded())
        {
            // Copies the bytes while the reference is still held. The explicit length keeps 0
            // bytes inside the content, and the string made below takes the size for the same
            // reason.
            text.assign(reinterpret_cast<const char*>(download->GetData()),
                        static_cast<std::size_t>(download->GetSize()));
        }
    }
    return NewManagedStringFromBytes(text.data(), text.size());
}

// Two entries start a download: InitWWW for an ordinary request and .ctor for one from the cache
// by URL and version.
constexpr InternalCallRegistration kWWWRegistrations[] = {
    RegisterBinding<"MirunEngine.WWW::InitWWW", &InitWWW>,
    RegisterBinding<"MirunEngine.WWW::.ctor", &ConstructCached>,
    RegisterBinding<"MirunEngine.WWW::DestroyWWW", &DestroyWWW>,
    RegisterBinding<"MirunEngine.WWW::get_isDone", &GetIsDone>,
    RegisterBinding<"MirunEngine.WWW::get_progress", &GetProgress>,
    RegisterBinding<"MirunEngine.WWW::get_uploadProgress", &GetUploadProgress>,
    RegisterBinding<"MirunEngine.WWW::get_error", &GetError>,
    RegisterBinding<"MirunEngine.WWW::get_url", &GetUrl>,
    RegisterBinding<"MirunEngine.WWW::get_responseHeadersString", &GetResponseHeadersString>,
    RegisterBinding<"MirunEngine.WWW::get_threadPriority", &GetThreadPriority>,
    RegisterBinding<"MirunEngine.WWW::set_threadPriority", &SetThreadPriority>,
    RegisterBinding<"MirunEngine.WWW::get_size", &GetSize>,
    RegisterBinding<"MirunEngine.WWW::get_bytes", &GetBytes>,
    RegisterBinding<"MirunEngine.WWW::GetTexture", &GetTexture>,
    RegisterBinding<"MirunEngine.WWW::LoadImageIntoTexture", &LoadImageIntoTextureOf>,
    RegisterBinding<"MirunEngine.WWW::GetAudioClip", &GetAudioClip>,
    RegisterBinding<"MirunEngine.WWW::get_oggVorbis", &GetOggVorbis>,
    RegisterBinding<"MirunEngine.WWW::get_assetBundle", &GetAssetBundle>,
    RegisterBinding<"MirunEngine.WWW::LoadMirunWeb", &LoadMirunWeb>,
    RegisterBinding<"MirunEngine.WWW::GetURL", &GetURL>,
};
} // namespace WWWBindings

void InstallUtilsWWWBindings()
{
    SetInternalCallRegistrations("MirunEngine.WWW", WWWBindings::kWWWRegistrations);
}
