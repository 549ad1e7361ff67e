/*
 * Downloads a URL with libcurl on a thread that each CurlWWW starts in its constructor and joins
 * in its destructor or in BlockUntilDone. Receive appends bytes under the mutex, Progress
 * publishes the counters through atomics, and Download ends by storing the error and then the
 * finished flag. On the main thread, GetProgress, IsDone and BlockUntilDone call Deliver, which
 * feeds the web stream, so a download with a stream advances only while someone asks.
 */
#include "Classes/CurlWWW.h"

#include <curl/curl.h>

#include <chrono>

#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Threads/Thread.h"

namespace
{
double NowSeconds()
{
    // A steady clock, so a change of the system time cannot distort the elapsed time.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A line break in a header would let the caller add headers of its own making.
bool IsSingleHeaderLine(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
}

class CurlDownloads final : public PlatformWWWHooks
{
public:
    WWW* CreatePlatformWWW(const std::string& url, const std::uint8_t* postData, int postLength,
                           const WWWHeaders& headers, bool storeInCache, int version) override
    {
        return new CurlWWW(url, postData, postLength, headers, storeInCache, version);
    }
};

CurlDownloads gCurlDownloads;
} // namespace

CurlWWW::CurlWWW(const std::string& url, const std::uint8_t* postData, int postLength, const WWWHeaders& headers,
                 bool storeInCache, int cacheVersion)
    : WWW(storeInCache, cacheVersion), m_Url(url), m_StartTime(NowSeconds())
{
    // The body is copied because the thread may still be sending after the caller's buffer is
    // gone. A null pointer or a length of 0 or less leaves it empty, which makes the request a
    // GET.
    std::vector<std::uint8_t> post;
    if (postData != nullptr && postLength > 0)
        post.assign(postData, postData + postLength);
    m_Thread = std::thread(&CurlWWW::Download, this, std::move(post), headers);
}

CurlWWW::~CurlWWW()
{
    // Set before the join, so that the callbacks make curl give up early. The join is required:
    // the thread uses this object, and destroying a joinable std::thread ends the program.
    m_Aborted = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

std::size_t CurlWWW::Receive(char* bytes, std::size_t size, std::size_t count, void* self)
{
    auto* www = static_cast<CurlWWW*>(self);
    // Accepting fewer bytes than offered makes curl fail the transfer.
    if (www->m_Aborted)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(www->m_Mutex);
    www->m_Received.insert(www->m_Received.end(), bytes, bytes + size * count);
    return size * count;
}

int CurlWWW::Progress(void* self, long long downloadTotal, long long, long long uploadTotal, long long uploaded)
{
    auto* www = static_cast<CurlWWW*>(self);
    www->m_ExpectedBytes = downloadTotal;
    www->m_UploadTotal = uploadTotal;
    www->m_Uploaded = uploaded;
    // A non-zero answer aborts the transfer. curl also calls this while no data arrives, so a
    // stalled download can still be cancelled.
    return www->m_Aborted ? 1 : 0;
}

void CurlWWW::Download(std::vector<std::uint8_t> postData, WWWHeaders headers)
{
    CURL* curl = curl_easy_init();
    std::string error;
    curl_slist* headerList = nullptr;
    if (curl == nullptr)
        error = "Could not start the download";
    else
    {
        curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
        // Downloads follow the web only: no file, mail or other protocols, even through redirects.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // Keeps curl from using signals for timeouts, which do not suit a program with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWWW::Receive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlWWW::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // The caller's headers go with posted data only; without data it is a plain GET.
        if (!postData.empty())
        {
            for (const auto& [name, value] : headers)
                if (IsSingleHeaderLine(name) && IsSingleHeaderLine(value))
                    headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postData.size()));
            // curl does not copy the body, so postData has to live until curl_easy_perform
            // returns; the same goes for the header list.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postData.data());
        }
        const CURLcode result = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // Checked first, because an abort also makes curl report an error of its own.
        if (m_Aborted)
            error = "aborted";
        else if (result != CURLE_OK)
            error = curl_easy_strerror(result);
        else if (status >= 400)
            error = std::to_string(status) + " " + (status == 404 ? "Not Found" : "HTTP error");
        curl_slist_free_all(headerList);
        curl_easy_cleanup(curl);
    }
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Error = error;
    m_Finished = true;
}

void CurlWWW::Deliver()
{
    // The web stream is fed from the main thread only; a kit thread asking
    // for the progress reads it from the bytes.
    if (!Thread::CurrentThreadIsMainThread())
        return;
    // Read before the bytes are fed: if it is true, nothing more can arrive, so the stream is
    // never told of the end too early.
    const bool finished = m_Finished;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Error.empty())
        FeedWebStream(finished);
}

const std::uint8_t* CurlWWW::GetData()
{
    // Needs no lock: once the flag is set, the thread no longer changes the buffer.
    return m_Finished ? m_Received.data() : nullptr;
}

const std::uint8_t* CurlWWW::GetPartialData()
{
    // Valid only between BeginPartialRead and EndPartialRead, since the next Receive may move the
    // buffer.
    return m_Received.data();
}

int CurlWWW::GetSize()
{
    return m_Finished ? static_cast<int>(m_Received.size()) : 0;
}

int CurlWWW::GetPartialSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return static_cast<int>(m_Received.size());
}

float CurlWWW::GetProgress()
{
    Deliver();
    if (MirunWebStream* stream = GetWebStream())
        return stream->GetProgress();
    if (m_Finished)
        return 1.0F;
    const long long expected = m_ExpectedBytes;
    // 300 of 1200 expected bytes give 0.25; an unknown length gives 0 until the end.
    return expected > 0 ? static_cast<float>(GetPartialSize()) / static_cast<float>(expected) : 0.0F;
}

double CurlWWW::GetEstimatedTimeLeft()
{
    const float progress = GetProgress();
    if (m_Finished || progress <= 0.0F)
        return 0.0;
    const double elapsed = NowSeconds() - m_StartTime;
    // Assumes a steady rate: 10 seconds for 0.25 leave 10 * 0.75 / 0.25 = 30 seconds.
    return elapsed * (1.0 - progress) / progress;
}

float CurlWWW::GetUploadProgress()
{
    const long long total = m_UploadTotal;
    return total > 0 ? static_cast<float>(m_Uploaded) / static_cast<float>(total) : (m_Finished ? 1.0F : 0.0F);
}

int CurlWWW::GetExpectedSize()
{
    const long long expected = m_ExpectedBytes;
    return expected > 0 ? static_cast<int>(expected) : 0;
}

void CurlWWW::Cancel()
{
    // Does not wait for the thread, and leaves a finished download's result as it is.
    if (!m_Finished)
        m_Aborted = true;
}

bool CurlWWW::IsDone()
{
    Deliver();
    // The error is written before the finished flag, and never after it.
    const bool finished = m_Finished;
    // After an error Deliver no longer feeds the stream, so waiting for the stream to finish might
    // never end.
    if (finished && !m_Error.empty())
        return true;
    if (GetWebStream() != nullptr)
        return IsWebStreamDone();
    return finished;
}

const char* CurlWWW::GetError()
{
    if (!m_Finished)
        return nullptr;
    // The download's own error comes before the stream's. The pointer belongs to this object or
    // its stream and must not outlive it.
    if (!m_Error.empty())
        return m_Error.c_str();
    MirunWebStream* stream = GetWebStream();
    return stream != nullptr && !stream->GetError().empty() ? stream->GetError().c_str() : nullptr;
}

void CurlWWW::BlockUntilDone()
{
    if (m_Thread.joinable())
        m_Thread.join();
    // With the thread joined, this hands over the last bytes together with the end, which the
    // stream needs before it is waited for.
    Deliver();
    if (MirunWebStream* stream = GetWebStream())
        stream->WaitForThreadAndUpdate();
}

void InstallCurlDownloads()
{
    InstalledHooks<PlatformWWWHooks>::Install(&gCurlDownloads);
}

void UninstallCurlDownloads()
{
    InstalledHooks<PlatformWWWHooks>::Install(nullptr);
}
