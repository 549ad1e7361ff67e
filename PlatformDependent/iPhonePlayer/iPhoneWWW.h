#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/URLConnectionDelegate.h"
#include "Runtime/Streams/WWW.h"

class iPhoneWWW;

// The capacity a buffer of capacity bytes, size of them used, needs for a
// chunk more: the same while it fits, else the expected length (0 when none
// was announced) when that holds the chunk, else half as much again plus the
// chunk. Null when the bytes cannot be counted in 32 bits.
std::optional<std::uint32_t> NextDownloadCapacity(std::uint32_t capacity, std::uint32_t size, std::uint32_t chunk,
                                                  std::uint32_t expected);

// Seconds until expected bytes are in at the rate of those received since
// startTime (the rate over at least 0.1 s); 0 when nothing more is expected.
double EstimateTimeLeft(std::uint32_t received, std::uint32_t expected, double startTime);

// Collects one download's bytes into one growing buffer on the main run loop
// and keeps the figures the engine polls. It can outlive its download: the
// connection keeps it while it runs, and the next chunk after the download
// is gone cancels the connection.
class ConnectionDelegate final : public foundation::URLConnectionDelegate
{
public:
    explicit ConnectionDelegate(iPhoneWWW* www);
    ~ConnectionDelegate() override;
    ConnectionDelegate(const ConnectionDelegate&) = delete;
    ConnectionDelegate& operator=(const ConnectionDelegate&) = delete;

    bool connectionCanAuthenticateAgainstProtectionSpace(foundation::URLConnection&,
                                                         const foundation::URLProtectionSpace&) override
    {
        return true;
    }
    // The URL's credentials go only to the URL's own scheme, host and port,
    // and only once: a redirect elsewhere, or a server that refused them,
    // gets none and its reply arrives as data.
    void connectionDidReceiveAuthenticationChallenge(foundation::URLConnection&,
                                                     const foundation::URLAuthenticationChallenge& challenge) override;
    void connectionDidReceiveResponse(foundation::URLConnection&, const foundation::URLResponse& response) override;
    void connectionDidReceiveData(foundation::URLConnection& connection, const foundation::Data& chunk) override;
    void connectionDidFinishLoading(foundation::URLConnection&) override;
    void connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error) override;

    // Takes the credentials out of url, keeping them for challenges.
    void ParseUserAndPassword(std::string& url);
    const std::string& GetUser() const { return m_User; }
    const std::string& GetPassword() const { return m_Password; }
    std::uint32_t GetCapacity() const { return m_AllocSize; }

private:
    friend class iPhoneWWW;

    // Ends the download with text as its error.
    void Fail(std::string text);

    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_UploadFinished{false};
    std::atomic<bool> m_Aborted{false};
    std::uint8_t* m_Data = nullptr;
    std::optional<std::string> m_Error;
    std::string m_User;
    std::string m_Password;
    // Where the credentials may go.
    std::optional<foundation::URLProtectionSpace> m_Origin;
    double m_Eta;
    std::uint32_t m_EstimatedSize = 0;
    std::uint32_t m_AllocSize = 2;
    std::uint32_t m_Size = 0;
    double m_StartTime;
    iPhoneWWW* m_Www;
    // Held by growth and append, and by readers of the partial data on other
    // threads; recursive, as such a reader still asks for size and progress.
    std::recursive_mutex m_BufferMutex;
};

// A plain download over a URL connection whose messages arrive on the main
// run loop.
class iPhoneWWW final : public WWW
{
public:
    // Starts the request at once: a POST of the body (with the headers) when
    // postData holds postLength > 0 bytes, else a GET without the headers.
    iPhoneWWW(const std::string& url, const std::uint8_t* postData, int postLength, const WWWHeaders& headers,
              bool storeInCache, int cacheVersion);

    const std::uint8_t* GetData() override { return m_Delegate->m_Data; }
    const std::uint8_t* GetPartialData() override { return m_Delegate->m_Data; }
    int GetSize() override;
    int GetPartialSize() override { return GetSize(); }
    double GetEstimatedTimeLeft() override;
    void BeginPartialRead() override { m_Delegate->m_BufferMutex.lock(); }
    void EndPartialRead() override { m_Delegate->m_BufferMutex.unlock(); }
    void Cancel() override;
    bool IsDone() override;
    // Not clamped: a server that sends more than it announced gives above 1.
    float GetProgress() override;
    float GetUploadProgress() override { return m_Delegate->m_UploadFinished ? 1.0F : 0.0F; }
    const char* GetError() override;
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override { return IsDownloaded(); }
    // Runs the main loop until the transfer has ended, then waits for the web stream.
    void BlockUntilDone() override;
    bool IsDownloaded() override { return m_Delegate->m_Finished; }
    int FinishWebStream() override { return WaitForWebStream(); }
    int GetExpectedSize() override;
    int GetType() const override { return kWWWTypePlatform; }

    // For the delegate, which feeds the stream from the main loop.
    using WWW::FeedWebStream;
    const ConnectionDelegate& GetDelegate() const { return *m_Delegate; }

private:
    ~iPhoneWWW() override;

    std::shared_ptr<ConnectionDelegate> m_Delegate;
    std::string m_Url;
};

// Makes every platform download an iPhoneWWW, until uninstalled.
void InstalliPhoneDownloads();
void UninstalliPhoneDownloads();
