#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Runtime/Misc/InstalledHooks.h"

class AudioClip;
class MirunWebStream;

enum WWWType
{
    kWWWTypePlatform = 1,
    kWWWTypeCached = 2
};

// A download as scripts and the engine see it. Reference counted: the
// creator holds the first reference, the release that reaches 0 deletes it.
// A download whose bytes turn out to be a web stream decodes them while they
// arrive (FeedWebStream); with the cache flag the stream writes the entry for
// (URL, version) into the disk cache.
class WWW
{
public:
    WWW(bool storeInCache, int cacheVersion) : m_StoreInCache(storeInCache), m_CacheVersion(cacheVersion) {}
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void Retain();
    void Release();

    virtual const std::uint8_t* GetData() = 0;
    virtual const std::uint8_t* GetPartialData() = 0;
    virtual int GetSize() = 0;
    virtual int GetPartialSize() = 0;
    virtual double GetEstimatedTimeLeft() = 0;
    // Bracket a read of the partial data from another thread: the buffer
    // does not move in between.
    virtual void BeginPartialRead() {}
    virtual void EndPartialRead() {}
    virtual void Cancel() = 0;
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null when there is none.
    virtual const char* GetError() = 0;
    virtual const std::string& GetUrl() const = 0;
    virtual bool IsReadyForAccess() = 0;
    // The transfer has ended (finished or failed), whatever a web stream still decodes.
    virtual bool IsDownloaded() = 0;
    // Waits for the web stream's loading thread and hands over what it decoded:
    // 1 when it decoded without error, 0 otherwise or without a stream.
    virtual int FinishWebStream() = 0;
    // The announced length, else the total a parsed web-stream header declares, else 0.
    virtual int GetExpectedSize() = 0;
    virtual std::string GetResponseHeaders() const { return m_ResponseHeaders; }
    // 1: the content may be accessed.
    virtual int GetSecurityPolicy() const { return 1; }
    virtual void BlockUntilDone() = 0;
    virtual int GetType() const = 0;
    MirunWebStream* GetWebStream() const { return m_WebStream; }
    virtual void SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_ThreadPriority; }

    bool StoresInCache() const { return m_StoreInCache; }
    int GetCacheVersion() const { return m_CacheVersion; }

    // The clip that plays this download, if any: the clip sets itself when it
    // binds the download and clears itself when destroyed.
    AudioClip* GetOwnerAudioClip() const { return m_OwnerAudioClip; }
    void SetOwnerAudioClip(AudioClip* clip) { m_OwnerAudioClip = clip; }

protected:
    virtual ~WWW();
    // Hands what arrived since the last call (the partial data, read between
    // BeginPartialRead and EndPartialRead) to the web stream, isLast on the
    // final call. Until there is a stream the header is parsed over all bytes;
    // a header that can never parse makes the download give up on being a stream.
    void FeedWebStream(bool isLast);
    // Waits for the stream's loading thread, then lets it hand over what it
    // decoded: 1 when the stream decoded everything without error, else 0.
    int WaitForWebStream();
    // True for a download decoded as a web stream that has finished (or failed).
    bool IsWebStreamDone() const;

private:
    std::mutex m_ReferenceMutex;
    int m_ReferenceCount = 0;
    bool m_StoreInCache;
    int m_CacheVersion;
    int m_ThreadPriority = 2;
    MirunWebStream* m_WebStream = nullptr;
    int m_FedBytes = 0;
    bool m_NotAWebStream = false;
    AudioClip* m_OwnerAudioClip = nullptr;
    std::string m_ResponseHeaders;
};

using WWWHeaders = std::map<std::string, std::string>;

// The platform's downloads: until the host installs itself there are none.
class PlatformWWWHooks
{
public:
    virtual ~PlatformWWWHooks() = default;
    // A new download (not yet retained), or null.
    virtual WWW* CreatePlatformWWW(const std::string&, const std::uint8_t*, int, const WWWHeaders&, bool, int)
    {
        return nullptr;
    }
};

// A platform download of url (the caller retains it); null without a platform.
WWW* CreatePlatformWWW(const std::string& url, const std::uint8_t* postData, int postLength,
                       const WWWHeaders& headers, bool storeInCache, int cacheVersion);
