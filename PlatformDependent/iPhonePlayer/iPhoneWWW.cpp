/*
 * Downloads an address through a URL connection and answers the engine's questions about it while
 * it runs. The object and the connection share a delegate, which gathers the body in a growing
 * buffer, feeds the web stream after a stored chunk and records the end or an error. The delegate
 * can outlive the object: its pointer back is cleared under m_BufferMutex, and the next chunk then
 * cancels the connection. Cancel() likewise only sets a flag that the next chunk acts on. An
 * address must lose its user name and password before the origin and the request are made from it.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Frameworks/foundation/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/DownloadURLCredentials.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
constexpr std::uint64_t kLargestSize = std::numeric_limits<std::uint32_t>::max();
constexpr const char* kOutOfMemory = "WWW: out of memory";

class iPhoneDownloads final : public PlatformWWWHooks
{
public:
    WWW* CreatePlatformWWW(const std::string& url, const std::uint8_t* postData, int postLength,
                           const WWWHeaders& headers, bool storeInCache, int version) override
    {
        return new iPhoneWWW(url, postData, postLength, headers, storeInCache, version);
    }
};

iPhoneDownloads gIPhoneDownloads;

std::string FormatLength(int length)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", length);
    return text;
}
} // namespace

std::optional<std::uint32_t> NextDownloadCapacity(std::uint32_t capacity, std::uint32_t size, std::uint32_t chunk,
                                                  std::uint32_t expected)
{
    // Summed in 64 bits, so 4294967295 + 1 is seen as too large instead of wrapping to 0.
    const std::uint64_t needed = std::uint64_t{size} + chunk;
    if (needed > kLargestSize)
        return std::nullopt;
    if (needed <= capacity)
        return capacity;
    // With capacity 1000, size 900 and chunk 300, an expected size of 5000 is taken whole, so
    // later chunks up to it need no new block. As size is at most capacity, this also covers what
    // is needed now.
    if (std::uint64_t{expected} >= std::uint64_t{capacity} + chunk)
        return expected;
    // With no known size the same case grows to 1000 * 1.5 + 300 = 1800, more than the 1200
    // needed, which keeps reallocations rare.
    const double grown = static_cast<double>(capacity) * 1.5 + static_cast<double>(chunk);
    if (grown > static_cast<double>(kLargestSize))
        return std::nullopt;
    return static_cast<std::uint32_t>(grown);
}

double EstimateTimeLeft(std::uint32_t received, std::uint32_t expected, double startTime)
{
    const double elapsed = GetMonotonicTimeSeconds() - startTime;
    const double remaining = expected > received ? static_cast<double>(expected - received) : 0.0;
    // An unknown size, passed as 0, gives 0 seconds left here, not infinity.
    if (remaining == 0.0)
        return 0.0;
    // 200 of 1000 bytes after 2 s is 100 bytes a second, so 8 s are left. The floor of 0.1 s keeps
    // the first moments from giving a huge rate; with nothing received the division gives
    // infinity.
    const double rate = static_cast<double>(received) / (elapsed >= 0.1 ? elapsed : 0.1);
    return remaining / rate;
}

ConnectionDelegate::ConnectionDelegate(iPhoneWWW* www)
    : m_Data(static_cast<std::uint8_t*>(std::calloc(2, 1))),
      m_Eta(std::numeric_limits<double>::infinity()),
      m_StartTime(GetMonotonicTimeSeconds()),
      m_Www(www)
{
}

ConnectionDelegate::~ConnectionDelegate()
{
    std::free(m_Data);
}

void ConnectionDelegate::ParseUserAndPassword(std::string& url)
{
    DownloadURLCredentials credentials = TakeCredentialsFromURL(url);
    m_User = std::move(credentials.user);
    m_Password = std::move(credentials.password);
}

void ConnectionDelegate::connectionDidReceiveAuthenticationChallenge(
    foundation::URLConnection&, const foundation::URLAuthenticationChallenge& challenge)
{
    // The name and password go out only on the first challenge and only to the address's own
    // origin, so a redirect elsewhere doesn't get them and a refusal isn't answered with them
    // again.
    if (challenge.previousFailureCount() == 0 && m_Origin && challenge.protectionSpace().sameOriginAs(*m_Origin))
        challenge.sender().useCredentialForAuthenticationChallenge({m_User, m_Password});
    else
        challenge.sender().continueWithoutCredentialForAuthenticationChallenge();
}

void ConnectionDelegate::connectionDidReceiveResponse(foundation::URLConnection&,
                                                      const foundation::URLResponse& response)
{
    const std::int64_t length = response.expectedContentLength();
    if (length > 0)
        m_EstimatedSize = static_cast<std::uint32_t>(static_cast<std::uint64_t>(length));
    m_UploadFinished = true;
}

void ConnectionDelegate::connectionDidReceiveData(foundation::URLConnection& connection,
                                                  const foundation::Data& chunk)
{
    std::lock_guard<std::recursive_mutex> lock(m_BufferMutex);
    if (m_Www == nullptr)
    {
        connection.cancel();
        return;
    }
    const std::optional<std::uint32_t> capacity =
        chunk.size() > kLargestSize ? std::nullopt
                                    : NextDownloadCapacity(m_AllocSize, m_Size, static_cast<std::uint32_t>(chunk.size()),
                                                           static_cast<std::uint32_t>(m_Www->GetExpectedSize()));
    // The block is kept when the chunk fits. realloc leaves the old one valid on failure, so
    // m_Data is replaced only after the check and the destructor still frees it.
    void* grown = !capacity ? nullptr : *capacity == m_AllocSize ? m_Data : std::realloc(m_Data, *capacity);
    if (grown == nullptr)
    {
        LogConsoleMessage(kOutOfMemory, 0, __FILE__, __LINE__, kLogError);
        connection.cancel();
        Fail(kOutOfMemory);
        return;
    }
    m_Data = static_cast<std::uint8_t*>(grown);
    m_AllocSize = *capacity;
    const auto length = static_cast<std::uint32_t>(chunk.size());
    // memcpy must not be given a null pointer, which an empty chunk may have, even for zero bytes.
    if (length > 0)
        std::memcpy(m_Data + m_Size, chunk.data(), length);
    m_Size += length;
    m_Eta = EstimateTimeLeft(m_Size, m_EstimatedSize, m_StartTime);
    m_Www->FeedWebStream(false);
    if (m_Aborted)
    {
        const std::string failingURL = connection.originalRequest().url();
        connection.cancel();
        // Whoever waits for the download would otherwise wait for ever.
        Fail(foundation::URLError(foundation::URLError::Cancelled, failingURL).localizedDescription());
    }
}

void ConnectionDelegate::connectionDidFinishLoading(foundation::URLConnection&)
{
    std::lock_guard<std::recursive_mutex> lock(m_BufferMutex);
    m_Finished = true;
    if (m_Www != nullptr)
        m_Www->FeedWebStream(true);
}

void ConnectionDelegate::connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error)
{
    Fail(error.localizedDescription());
}

void ConnectionDelegate::Fail(std::string text)
{
    // Locked again while connectionDidReceiveData already holds the mutex, so the mutex has to be
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(m_BufferMutex);
    m_Error = std::move(text);
    m_Finished = true;
}

iPhoneWWW::iPhoneWWW(const std::string& url, const std::uint8_t* postData, int postLength,
                     const WWWHeaders& headers, bool storeInCache, int cacheVersion)
    : WWW(storeInCache, cacheVersion), m_Delegate(std::make_shared<ConnectionDelegate>(this)), m_Url(url)
{
    if (m_Url.find('@') != std::string::npos)
        m_Delegate->ParseUserAndPassword(m_Url);
    m_Delegate->m_Origin = foundation::URLProtectionSpace::originOf(m_Url);
    foundation::URLRequest request(m_Url);
    if (postData != nullptr && postLength > 0)
    {
        request.setHTTPMethod("POST");
        request.setHTTPBody(foundation::Data(postData, postData + postLength));
        request.setValueForHTTPHeaderField(FormatLength(postLength), "Content-Length");
        // In key order; a "Content-Length" of the caller's replaces the computed one.
        for (const auto& [name, value] : headers)
            request.setValueForHTTPHeaderField(value, name);
    }
    foundation::URLConnection::create(std::move(request), m_Delegate);
}

iPhoneWWW::~iPhoneWWW()
{
    // Waits for a chunk being handled to end. The guard lets go before m_Delegate does, as members
    // are destroyed after the body.
    std::lock_guard<std::recursive_mutex> lock(m_Delegate->m_BufferMutex);
    m_Delegate->m_Www = nullptr;
}

int iPhoneWWW::GetSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_Delegate->m_BufferMutex);
    return static_cast<int>(m_Delegate->m_Size);
}

double iPhoneWWW::GetEstimatedTimeLeft()
{
    std::lock_guard<std::recursive_mutex> lock(m_Delegate->m_BufferMutex);
    return m_Delegate->m_Finished ? 0.0 : m_Delegate->m_Eta;
}

void iPhoneWWW::Cancel()
{
    if (!m_Delegate->m_Finished)
        m_Delegate->m_Aborted = true;
}

bool iPhoneWWW::IsDone()
{
    if (GetWebStream() == nullptr)
        return m_Delegate->m_Finished;
    // A transfer that failed ends the wait even though the stream never gets its last bytes.
    return IsWebStreamDone() || GetError() != nullptr;
}

float iPhoneWWW::GetProgress()
{
    std::lock_guard<std::recursive_mutex> lock(m_Delegate->m_BufferMutex);
    const std::uint32_t expected = m_Delegate->m_EstimatedSize;
    // 250 of 1000 bytes gives 0.25; the result stays 0 while the response names no size, even if
    // the stream's header does.
    return expected > 0 ? static_cast<float>(m_Delegate->m_Size) / static_cast<float>(expected) : 0.0F;
}

const char* iPhoneWWW::GetError()
{
    std::lock_guard<std::recursive_mutex> lock(m_Delegate->m_BufferMutex);
    // The pointer leads into the delegate's string, so it lasts until a later failure replaces the
    // text or the delegate goes.
    return m_Delegate->m_Error ? m_Delegate->m_Error->c_str() : nullptr;
}

void iPhoneWWW::BlockUntilDone()
{
    // The run loop keeps turning during the wait, so the connection's callbacks can still arrive.
    foundation::RunLoop::main().runUntil([this] { return IsDownloaded(); });
    WaitForWebStream();
}

int iPhoneWWW::GetExpectedSize()
{
    // The response's length wins; without it the stream's header gives the size once parsed, and 0
    // means unknown, which makes the buffer grow by steps.
    if (m_Delegate->m_EstimatedSize != 0)
        return static_cast<int>(m_Delegate->m_EstimatedSize);
    MirunWebStream* stream = GetWebStream();
    return stream != nullptr && stream->IsHeaderParsed() ? stream->GetHeader().completeFileSize : 0;
}

void InstalliPhoneDownloads()
{
    InstalledHooks<PlatformWWWHooks>::Install(&gIPhoneDownloads);
}

void UninstalliPhoneDownloads()
{
    InstalledHooks<PlatformWWWHooks>::Install(nullptr);
}
