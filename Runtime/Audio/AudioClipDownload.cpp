/*
 * Lets the kit play a web download as if it were a file. Binding a clip settles the audio type,
 * ties clip and download to each other and tries to load at once; until a load succeeds,
 * IsReadyToPlay tries again on each call. On the kit's side, open guesses the final size and makes
 * a handle, read copies what has arrived and advances the handle's position, seek moves that
 * position and close frees the handle. Open and read hold the partial-data lock while they look at
 * the size and bytes, which can grow meanwhile.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipCallbacks.h"
#include "Runtime/Streams/WWW.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// What the kit holds while it reads a download as a file.
struct DownloadFileHandle
{
    WWW* download;
    // Next byte to read, counted from the start of the download; it advances by the bytes copied,
    // not by the bytes asked for.
    std::uint32_t position;
    // The estimate made at open. It is not raised as more bytes arrive, and it bounds seeks.
    std::uint32_t fileSize;
};

// The partial data stays locked while the callback reads it.
class PartialDataLock
{
public:
    explicit PartialDataLock(WWW& download) : m_Download(download) { m_Download.BeginPartialRead(); }
    // Runs on every way out of a callback, so an early ErrNotReady gives the lock back too.
    ~PartialDataLock() { m_Download.EndPartialRead(); }
    PartialDataLock(const PartialDataLock&) = delete;
    PartialDataLock& operator=(const PartialDataLock&) = delete;

private:
    WWW& m_Download;
};

// The bytes received so far; call with the partial data locked.
std::size_t ArrivedBytes(WWW& download)
{
    // The size is signed: a negative one counts as nothing arrived, where a bare cast would turn
    // it into a huge count.
    return static_cast<std::size_t>(std::max(download.GetPartialSize(), 0));
}

// The final size guessed from what arrived at this progress. Before any
// progress is known the bytes arrived are all there is to go on.
std::uint32_t EstimateFileSize(float progress, std::size_t arrived)
{
    if (progress <= 0.0f)
        return static_cast<std::uint32_t>(std::min<std::size_t>(arrived, UINT32_MAX));
    // 1000 bytes at progress 0.25 give 4 * 1000 = 4000. The cap comes before the cast because
    // converting a double that does not fit 32 bits is undefined.
    const double estimate = (1.0 / progress) * static_cast<double>(arrived);
    return estimate >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint32_t>(estimate);
}
} // namespace

std::string ToLowerString(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return ToLower(c); });
    return lower;
}

int GetAudioTypeFromExtension(const std::string& extension)
{
    // The whole text must match, without a dot: "MP3" gives the MPEG type, ".mp3" gives unknown.
    const std::string lower = ToLowerString(extension);
    if (lower == "mp2" || lower == "mp3")
        return audiokit::SoundTypeMpeg;
    if (lower == "wav")
        return audiokit::SoundTypeWav;
    if (lower == "it")
        return audiokit::SoundTypeIt;
    if (lower == "xm")
        return audiokit::SoundTypeXm;
    if (lower == "s3m")
        return audiokit::SoundTypeS3m;
    if (lower == "mod")
        return audiokit::SoundTypeMod;
    return audiokit::SoundTypeUnknown;
}

bool AudioClip::InitFromWWW(WWW* download, bool stream, int type)
{
    m_Download = download;
    // A type passed by the caller wins; the URL is consulted only when it is 0.
    m_Type = type != 0 ? type : GetAudioTypeFromExtension(GetPathNameExtension(download->GetUrl()));
    if (m_Type == 0)
    {
        LogConsoleMessageString(FormatString("Unable to determine the audio type from the URL (%s) . Please specify "
                                             "the type.",
                                             download->GetUrl().c_str()),
                                0, __FILE__, __LINE__, kLogError, GetInstanceID());
        // No reference has been taken yet, so the pointer is dropped without a release.
        m_Download = nullptr;
        return false;
    }
    // Owner and stream flag are both in place before Reload, because WWWFileSeek decides by them.
    download->SetOwnerAudioClip(this);
    download->Retain();
    m_DownloadStream = stream;
    m_FromDownload = true;
    Reload();
    return true;
}

bool AudioClip::IsReadyToPlay()
{
    // A clip without a download has nothing to wait for and counts as ready.
    if (m_Download == nullptr || m_LoadState == kLoaded)
        return true;
    const bool ready = Reload();
    m_LoadState = ready ? kLoaded : kNotLoaded;
    return ready;
}

AudioClip* CreateAudioClipFromDownload(WWW& download, bool threeD, bool stream, int audioType)
{
    if (download.GetType() == kWWWTypeCached)
    {
        LogConsoleMessage("WWWCached data can only be accessed using the assetBundle property!", 0, __FILE__,
                          __LINE__, kLogError);
        return nullptr;
    }
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    // Set before InitFromWWW, which already calls Reload.
    clip->Set3D(threeD);
    if (!clip->InitFromWWW(&download, stream, audioType))
    {
        // InitFromWWW fails before it sets an owner or retains the download, so only the clip has
        // to go.
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

AudioClip* GetOggVorbisFromDownload(WWW*)
{
    // "ogg" tells the kit no type it can stream here.
    LogConsoleMessage("Streaming of 'ogg' on this platform is not supported", 0, __FILE__, __LINE__, kLogError);
    return nullptr;
}

audiokit::Result WWWFileOpen(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    if (name == nullptr || handle == nullptr || userData == nullptr || *userData == nullptr || fileSize == nullptr)
        return audiokit::ErrInvalidParameter;
    auto* download = static_cast<WWW*>(*userData);
    PartialDataLock lock(*download);
    const std::size_t arrived = ArrivedBytes(*download);
    // Without a byte there is nothing to estimate from; no handle is made, so none is left to
    // close.
    if (arrived == 0)
        return audiokit::ErrNotReady;
    *fileSize = EstimateFileSize(download->GetProgress(), arrived);
    *handle = new DownloadFileHandle{download, 0, *fileSize};
    return audiokit::Ok;
}

audiokit::Result WWWFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return audiokit::ErrInvalidParameter;
    delete static_cast<DownloadFileHandle*>(handle);
    return audiokit::Ok;
}

audiokit::Result WWWFileRead(void* handle, void* buffer, unsigned size, unsigned* bytesRead, void*)
{
    if (handle == nullptr || buffer == nullptr || bytesRead == nullptr)
        return audiokit::ErrInvalidParameter;
    *bytesRead = 0;
    auto& file = *static_cast<DownloadFileHandle*>(handle);
    PartialDataLock lock(*file.download);
    const std::size_t arrived = ArrivedBytes(*file.download);
    // A seek is checked against the estimated size and may land beyond what has arrived. This test
    // also keeps the unsigned subtraction below from wrapping.
    if (arrived < file.position)
        return audiokit::ErrNotReady;
    // With 1000 bytes arrived, position 800 and size 512, 200 bytes are copied, the position
    // becomes 1000 and the result is ErrEndOfFile with 200 in bytesRead.
    const std::size_t count = std::min<std::size_t>(arrived - file.position, size);
    if (count != 0)
        std::memcpy(buffer, file.download->GetPartialData() + file.position, count);
    file.position += static_cast<std::uint32_t>(count);
    *bytesRead = static_cast<unsigned>(count);
    return count < size ? audiokit::ErrEndOfFile : audiokit::Ok;
}

audiokit::Result WWWFileSeek(void* handle, unsigned position, void*)
{
    if (handle == nullptr)
        return audiokit::ErrInvalidParameter;
    auto& file = *static_cast<DownloadFileHandle*>(handle);
    // A stream plays from the start only; a download no clip owns any more
    // cannot be sought either.
    const AudioClip* owner = file.download->GetOwnerAudioClip();
    // A position equal to the estimated size is still accepted.
    if (owner == nullptr || owner->IsDownloadStream() || position > file.fileSize)
        return audiokit::ErrSeekFailed;
    file.position = position;
    return audiokit::Ok;
}
