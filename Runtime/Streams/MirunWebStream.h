#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Runtime/Streams/FileStream.h"
#include "Runtime/Streams/WebStreamHeader.h"
#include "Runtime/Threads/Thread.h"

// Reads a web stream while it is still arriving: the download hands it bytes
// on the main thread, a processing thread of the stream decodes them in 128 KiB
// chunks, and the main thread asks once per frame how many levels are ready.
// Reference counted; the creator retains it once.
class MirunWebStream
{
public:
    static constexpr int kChunkSize = 131072;
    static constexpr int kMaxChunksInFlight = 9;
    static constexpr int kMaxPooledChunks = 4;

    // With a cache URL the decoded files go into the disk cache as the entry
    // for (URL, version); without, they stay in memory.
    explicit MirunWebStream(const std::string& cacheUrl = std::string(), int cacheVersion = 0);
    MirunWebStream(const MirunWebStream&) = delete;
    MirunWebStream& operator=(const MirunWebStream&) = delete;

    void Retain();
    // The last release stops and joins the processing thread, then frees.
    void Release();

    // Main thread: queues newly arrived bytes; isLast on the final call.
    void FeedDownloadedData(const uint8_t* bytes, int length, bool isLast);

    // Advances the ready level count from the data decoded so far.
    void UpdateProgress();
    void WaitForThreadAndUpdate();

    float GetProgressForLevel(int index) const;
    // Progress of the last required level; 0 until the header is parsed.
    float GetProgress() const;

    bool CanStart() const { return m_CanStart; }
    bool HasError() const { return m_Error; }
    // Empty until the flag is raised; the text is written before the flag, so
    // reading the flag first gives the whole text to another thread.
    const std::string& GetError() const;
    int GetReadyLevelCount() const { return m_ReadyLevelCount; }
    int GetBytesProcessed() const { return m_BytesProcessed; }
    bool IsProcessingFinished() const { return m_ProcessingFinished; }
    bool IsHeaderParsed() const { return m_HeaderParsed; }
    // Valid once IsHeaderParsed().
    const MirunWebStreamHeader& GetHeader() const { return m_Header; }
    FileStream* GetFileStream() const { return m_HeaderParsed ? m_FileStream.get() : nullptr; }
    Thread& GetThread() { return m_Thread; }
    int GetBundleInstanceID() const { return m_BundleInstanceID; }
    void SetBundleInstanceID(int instanceID) { m_BundleInstanceID = instanceID; }

    // Chunk buffers kept for reuse across streams (for tests and the memory
    // report).
    static int GetPooledChunkCount();

private:
    struct Chunk
    {
        int used;
        uint8_t* buffer;
    };

    ~MirunWebStream();

    static void* ProcessingThread(void* stream);
    void RunProcessing();
    bool ProcessChunk(const uint8_t* bytes, int length);
    void CreateFileStream();
    bool CheckFileLength();
    void FinishProcessing();
    void Fail(const std::string& text, bool abort);
    uint8_t* AcquireChunkBuffer();
    void ReleaseChunkBuffer(uint8_t* buffer);
    void Unregister();

    std::string m_CacheUrl;
    int m_CacheVersion;
    std::atomic<int> m_ChunksInFlight{0};
    std::atomic<int> m_ReadyLevelCount{0};
    int m_ReferenceCount = 0;
    std::atomic<int> m_BundleInstanceID{0};
    std::atomic<int> m_BytesProcessed{0};
    std::atomic<bool> m_CanStart{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_ProcessingFinished{false};
    std::atomic<bool> m_Error{false};
    bool m_Registered = false;
    std::string m_ErrorText;
    MirunWebStreamHeader m_Header;
    Thread m_Thread;
    std::unique_ptr<FileStream> m_FileStream;
    std::mutex m_QueueMutex;
    std::deque<Chunk> m_Queue;
};

// Once per frame: updates the progress of every stream still delivering levels.
void UpdateMirunWebStreams();
