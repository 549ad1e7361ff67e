/*
 * Counts references to a download and turns its arriving bytes into a web stream. FeedWebStream
 * parses the header over everything received so far, creates the stream once the header is
 * complete, and from then on passes along just the bytes past m_FedBytes. WaitForWebStream and
 * IsWebStreamDone then report on that stream, which the destructor releases.
 */
#include "Runtime/Streams/WWW.h"

#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Streams/WebStreamHeader.h"

void WWW::Retain()
{
    std::lock_guard<std::mutex> lock(m_ReferenceMutex);
    ++m_ReferenceCount;
}

void WWW::Release()
{
    {
        // The inner scope unlocks the mutex before the delete below, since the mutex is itself a
        // member of the object.
        std::lock_guard<std::mutex> lock(m_ReferenceMutex);
        if (--m_ReferenceCount > 0)
            return;
    }
    delete this;
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void WWW::SetThreadPriority(int priority)
{
    // Remembered as well, because FeedWebStream applies it to a stream created later.
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->GetThread().SetPriority(priority);
}

void WWW::FeedWebStream(bool isLast)
{
    BeginPartialRead();
    const std::uint8_t* bytes = GetPartialData();
    const int length = GetPartialSize();
    if (m_WebStream == nullptr && !m_NotAWebStream)
    {
        MirunWebStreamHeader header;
        const WebStreamHeaderResult result = ParseWebStreamHeader(header, bytes, bytes + length);
        if (result == kWebStreamHeaderComplete)
        {
            m_WebStream = m_StoreInCache ? new MirunWebStream(GetUrl(), m_CacheVersion) : new MirunWebStream();
            m_WebStream->Retain();
            m_WebStream->GetThread().SetPriority(m_ThreadPriority);
        }
        else if (result == kWebStreamHeaderInvalid)
            m_NotAWebStream = true;
    }
    // The last call goes through even without new bytes, so the stream learns of the end. With 100
    // bytes fed and 250 present, 150 are passed.
    if (m_WebStream != nullptr && (length > m_FedBytes || isLast))
    {
        m_WebStream->FeedDownloadedData(bytes + m_FedBytes, length - m_FedBytes, isLast);
        m_FedBytes = length;
    }
    EndPartialRead();
}

int WWW::WaitForWebStream()
{
    if (m_WebStream == nullptr)
        return 0;
    m_WebStream->WaitForThreadAndUpdate();
    return m_WebStream->CanStart() && !m_WebStream->HasError() ? 1 : 0;
}

bool WWW::IsWebStreamDone() const
{
    return m_WebStream != nullptr && (m_WebStream->CanStart() || !m_WebStream->GetError().empty());
}

WWW* CreatePlatformWWW(const std::string& url, const std::uint8_t* postData, int postLength,
                       const WWWHeaders& headers, bool storeInCache, int cacheVersion)
{
    return InstalledHooks<PlatformWWWHooks>::Get().CreatePlatformWWW(url, postData, postLength, headers,
                                                                       storeInCache, cacheVersion);
}
