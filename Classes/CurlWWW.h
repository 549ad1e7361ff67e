#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Streams/WWW.h"

// The shell's download: libcurl fetches the URL on a thread of its own (http
// and https only, certificates verified) while the main thread, whenever it
// asks, hands what arrived to the web stream. Readers of the partial data on
// other threads (an audio clip's stream) hold its lock, under which the size
// and the progress can still be asked.
class CurlWWW final : public WWW
{
public:
    CurlWWW(const std::string& url, const std::uint8_t* postData, int postLength, const WWWHeaders& headers,
            bool storeInCache, int cacheVersion);

    const std::uint8_t* GetData() override;
    const std::uint8_t* GetPartialData() override;
    int GetSize() override;
    int GetPartialSize() override;
    double GetEstimatedTimeLeft() override;
    void BeginPartialRead() override { m_Mutex.lock(); }
    void EndPartialRead() override { m_Mutex.unlock(); }
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override { return m_Finished; }
    bool IsDownloaded() override { return m_Finished; }
    int FinishWebStream() override { return WaitForWebStream(); }
    int GetExpectedSize() override;
    void BlockUntilDone() override;
    int GetType() const override { return kWWWTypePlatform; }

private:
    ~CurlWWW() override;
    void Download(std::vector<std::uint8_t> postData, WWWHeaders headers);
    // Main thread: feeds the web stream with what arrived so far.
    void Deliver();
    static std::size_t Receive(char* bytes, std::size_t size, std::size_t count, void* self);
    static int Progress(void* self, long long downloadTotal, long long downloaded, long long uploadTotal,
                        long long uploaded);

    std::string m_Url;
    std::recursive_mutex m_Mutex;
    std::vector<std::uint8_t> m_Received;
    std::string m_Error;
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Aborted{false};
    std::atomic<long long> m_ExpectedBytes{0};
    std::atomic<long long> m_UploadTotal{0};
    std::atomic<long long> m_Uploaded{0};
    double m_StartTime = 0.0;
    std::thread m_Thread;
};

// Makes every platform download a libcurl one, until uninstalled.
void InstallCurlDownloads();
void UninstallCurlDownloads();
