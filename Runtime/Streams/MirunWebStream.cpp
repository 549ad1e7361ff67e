/*
 * Turns downloaded bytes into packed files on a worker thread and reports level readiness to the
 * main thread. FeedDownloadedData packs bytes into pooled chunks on a mutex-guarded queue;
 * RunProcessing takes them off, parses the header from the first one and passes the rest to the
 * file stream. Atomics carry state back: m_HeaderParsed publishes the header and file stream,
 * m_ProcessingFinished the end of the data, m_Error a failure. UpdateMirunWebStreams walks the
 * registry so that UpdateProgress can raise the ready level count; a stream leaves the registry
 * once its last level is ready or it is destroyed.
 */
#include "Runtime/Streams/MirunWebStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/DiskCacheFileStreams.h"
#include "Runtime/Streams/UncompressedFileStream.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr double kPollInterval = 0.05;

// Every stream that still has levels to deliver. Recursive: a stream unlinks
// itself from inside the per-frame update.
struct StreamRegistry
{
    std::recursive_mutex mutex;
    std::vector<MirunWebStream*> streams;
};

StreamRegistry& Registry()
{
    static StreamRegistry registry;
    return registry;
}

// Spare chunk buffers shared by all streams, with a mutex of its own because both the feeding and
// the processing threads use it.
struct ChunkPool
{
    std::mutex mutex;
    std::vector<uint8_t*> buffers;
    ~ChunkPool()
    {
        for (uint8_t* buffer : buffers)
            delete[] buffer;
    }
};

ChunkPool& Pool()
{
    static ChunkPool pool;
    return pool;
}

class WebStreamUpdater : public WebStreamHooks
{
public:
    void UpdateMirunWebStreams() override { ::UpdateMirunWebStreams(); }
};

// The player loop drives the streams from the first one created on.
void InstallWebStreamHooks()
{
    static WebStreamUpdater updater;
    // A static initializer runs once, so the hooks are installed a single time although every
    // constructor calls this.
    static const bool installed = (InstalledHooks<WebStreamHooks>::Install(&updater), true);
    (void)installed;
}
} // namespace

MirunWebStream::MirunWebStream(const std::string& cacheUrl, int cacheVersion)
    : m_CacheUrl(cacheUrl), m_CacheVersion(cacheVersion)
{
    InstallWebStreamHooks();
    {
        std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
        Registry().streams.push_back(this);
        m_Registered = true;
    }
    m_Thread.SetName("MirunWebStream");
    m_Thread.Run(&MirunWebStream::ProcessingThread, this);
}

MirunWebStream::~MirunWebStream()
{
    // Never under the registry mutex: the thread takes it to create its file
    // stream.
    m_Abort = true;
    // The join comes first because the thread uses the file stream and the queue, both torn down
    // below.
    m_Thread.WaitForExit();
    m_FileStream.reset();
    for (const Chunk& chunk : m_Queue)
        ReleaseChunkBuffer(chunk.buffer);
    m_Queue.clear();
    Unregister();
}

void MirunWebStream::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
    ++m_ReferenceCount;
}

void MirunWebStream::Release()
{
    bool destroy;
    {
        std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
        // The count starts at 0, so the creator's Retain makes it 1. The decision is made under
        // the lock but the delete happens outside it, since the destructor waits for a thread that
        // may need this mutex.
        destroy = --m_ReferenceCount <= 0;
    }
    if (destroy)
        delete this;
}

void MirunWebStream::Unregister()
{
    std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
    // UpdateProgress may already have unlinked the stream before the destructor calls this again.
    if (!m_Registered)
        return;
    std::vector<MirunWebStream*>& streams = Registry().streams;
    streams.erase(std::find(streams.begin(), streams.end(), this));
    m_Registered = false;
}

int MirunWebStream::GetPooledChunkCount()
{
    std::lock_guard<std::mutex> lock(Pool().mutex);
    return static_cast<int>(Pool().buffers.size());
}

uint8_t* MirunWebStream::AcquireChunkBuffer()
{
    // At most nine chunks per stream wait for the decoder, so a fast download
    // waits instead of growing memory.
    while (++m_ChunksInFlight > kMaxChunksInFlight)
    {
        // Takes back the slot claimed by the failed test, so the counter matches the buffers
        // really held.
        --m_ChunksInFlight;
        // After an error the processing thread stops taking chunks, so no slot might ever come
        // free.
        if (m_Error)
            return nullptr;
        Thread::Sleep(kPollInterval);
    }
    {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        if (!Pool().buffers.empty())
        {
            uint8_t* buffer = Pool().buffers.back();
            Pool().buffers.pop_back();
            return buffer;
        }
    }
    uint8_t* buffer = new (std::nothrow) uint8_t[kChunkSize];
    if (!buffer)
        --m_ChunksInFlight;
    return buffer;
}

void MirunWebStream::ReleaseChunkBuffer(uint8_t* buffer)
{
    --m_ChunksInFlight;
    std::lock_guard<std::mutex> lock(Pool().mutex);
    if (static_cast<int>(Pool().buffers.size()) < kMaxPooledChunks)
        Pool().buffers.push_back(buffer);
    else
        delete[] buffer;
}

// Tops up the last partial chunk before opening a new one. 200000 bytes into an empty queue make
// chunks of 131072 and 68928; the next call continues the second at 68928 if it is still queued.
void MirunWebStream::FeedDownloadedData(const uint8_t* bytes, int length, bool isLast)
{
    while (length > 0)
    {
        Chunk chunk{0, nullptr};
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().used < kChunkSize)
            {
                // Taking the chunk off the queue makes this thread its only owner, so the copy
                // below needs no lock. It keeps its in-flight slot and returns to the back, which
                // preserves the byte order.
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (!chunk.buffer)
        {
            chunk.buffer = AcquireChunkBuffer();
            if (!chunk.buffer)
                break;
        }
        const int copied = std::min(kChunkSize - chunk.used, length);
        std::memcpy(chunk.buffer + chunk.used, bytes, copied);
        chunk.used += copied;
        bytes += copied;
        length -= copied;
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Queue.push_back(chunk);
    }
    // Set after the last push: a thread that sees the flag also finds every chunk in the queue.
    if (isLast)
        m_AllDataReceived = true;
}

void* MirunWebStream::ProcessingThread(void* stream)
{
    static_cast<MirunWebStream*>(stream)->RunProcessing();
    return nullptr;
}

void MirunWebStream::RunProcessing()
{
    while (!m_Abort)
    {
        // Read before the queue is inspected. Read afterwards, it could turn true just after the
        // queue was seen empty, and chunks pushed in between would be skipped.
        const bool allReceived = m_AllDataReceived;
        std::unique_lock<std::mutex> lock(m_QueueMutex);
        if (m_Queue.empty())
        {
            lock.unlock();
            if (allReceived)
            {
                if (CheckFileLength())
                    FinishProcessing();
                return;
            }
            Thread::Sleep(kPollInterval);
            continue;
        }
        // Only full chunks while the download is still arriving.
        if (!allReceived && m_Queue.front().used < kChunkSize)
        {
            lock.unlock();
            Thread::Sleep(kPollInterval);
            continue;
        }
        // Popped under the lock but decoded outside it, so the feeder is not held up by decoding.
        const Chunk chunk = m_Queue.front();
        m_Queue.pop_front();
        lock.unlock();
        const bool ok = ProcessChunk(chunk.buffer, chunk.used);
        ReleaseChunkBuffer(chunk.buffer);
        if (!ok)
            return;
    }
    // Reached only when m_Abort ends the loop; the other exits return and do their own finishing.
    if (m_FileStream)
        m_FileStream->Finish();
}

const std::string& MirunWebStream::GetError() const
{
    static const std::string noError;
    // The acquire pairs with the release in Fail, which makes m_ErrorText readable here.
    return m_Error.load(std::memory_order_acquire) ? m_ErrorText : noError;
}

void MirunWebStream::Fail(const std::string& text, bool abort)
{
    m_ErrorText = text;
    m_Error.store(true, std::memory_order_release);
    if (abort)
        m_Abort = true;
}

bool MirunWebStream::ProcessChunk(const uint8_t* bytes, int length)
{
    if (!m_HeaderParsed)
    {
        // The header must lie whole in the first chunk, so an incomplete one counts as a failure
        // too. That chunk is either full or all there is of the stream.
        if (ParseWebStreamHeader(m_Header, bytes, bytes + length) != kWebStreamHeaderComplete)
        {
            Fail("Invalid Mirun Web File (Can't parse header).", true);
            return false;
        }
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        CreateFileStream();
        // Published last: the main thread reads the header and the file
        // stream only once this is set.
        m_HeaderParsed = true;
    }
    m_FileStream->ProcessData(bytes, length);
    if (m_FileStream->HasError())
    {
        Fail(m_FileStream->GetError(), false);
        m_FileStream->Finish();
        return false;
    }
    // Counts bytes as they arrive, without the header. For a compressed stream this can differ
    // from the file stream's own processed size.
    m_BytesProcessed += length;
    return true;
}

void MirunWebStream::CreateFileStream()
{
    // Keeps the creation from overlapping the per-frame update, which holds the same mutex.
    std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
    // A complete size of 1000 with a header of 60 leaves 940 bytes of data. The compressed kinds
    // are not given this size.
    const int storedSize = m_Header.completeFileSize - m_Header.headerSize;
    if (m_Header.compressed && !m_CacheUrl.empty())
        m_FileStream = std::make_unique<CompressedFileStreamDiskCache>(m_CacheUrl, m_CacheVersion);
    else if (m_Header.compressed)
        m_FileStream = std::make_unique<CompressedFileStreamMemory>();
    else if (!m_CacheUrl.empty())
        m_FileStream = std::make_unique<UncompressedFileStreamDiskCache>(m_CacheUrl, m_CacheVersion, storedSize);
    else
        m_FileStream = std::make_unique<UncompressedFileStream>(storedSize);
}

bool MirunWebStream::CheckFileLength()
{
    // Without a file stream no chunk ever arrived, so there is no length to compare.
    if (!m_FileStream || m_FileStream->GetProcessedSize() == m_FileStream->GetTotalSize())
        return true;
    // Keeps the earlier error text instead of replacing it.
    if (m_Error)
        return true;
    Fail("Bad file length.", true);
    m_FileStream->Finish();
    return false;
}

void MirunWebStream::FinishProcessing()
{
    if (m_FileStream)
    {
        m_FileStream->Finish();
        if (m_FileStream->HasError())
            Fail(m_FileStream->GetError(), false);
    }
    // Set after Finish and any error it raised, so whoever sees the flag sees the outcome as well.
    // It is set on failure too.
    m_ProcessingFinished = true;
}

void MirunWebStream::UpdateProgress()
{
    if (m_Error || !m_HeaderParsed)
        return;
    FileStream* fileStream = m_FileStream.get();
    if (!fileStream)
        return;
    const int levelCount = static_cast<int>(m_Header.levelEnds.size());
    const int processed = fileStream->GetProcessedSize();
    int ready = m_ReadyLevelCount;
    // Resumes from the current count, so the count never drops. With level ends at 1000 and 3000
    // and 2000 bytes processed, one level is ready.
    while (ready < levelCount && m_Header.levelEnds[ready].second <= processed)
        ++ready;
    // Without a new level there is no need to parse the directory again.
    if (ready == m_ReadyLevelCount)
        return;
    const FileStream::Kind kind = fileStream->GetKind();
    const bool inMemory = kind == FileStream::kCompressedMemory || kind == FileStream::kUncompressedMemory;
    // Memory kinds need the directory of what has arrived; a cache entry is
    // usable only once it has been moved into place.
    if (inMemory)
    {
        // Once every byte is in, a directory that still does not parse never
        // will: the error ends every wait on this stream.
        const bool finished = m_ProcessingFinished;
        if (!fileStream->ReadDirectoryFromFirstBlock(!finished))
        {
            if (finished)
                Fail(fileStream->GetError(), false);
            // The ready count is untouched, so while data still arrives the next frame tries
            // again.
            return;
        }
    }
    else if (!m_ProcessingFinished)
    {
        return;
    }
    // Raised only after the directory was read or the cache entry finished, so a ready level has
    // its files available.
    m_ReadyLevelCount = ready;
    m_CanStart = ready >= m_Header.levelsRequired;
    if (ready >= levelCount)
        Unregister();
}

void MirunWebStream::WaitForThreadAndUpdate()
{
    // The thread ends only after the final FeedDownloadedData, an error or an abort; calling this
    // earlier on the feeding thread would block it.
    m_Thread.WaitForExit();
    UpdateProgress();
}

float MirunWebStream::GetProgressForLevel(int index) const
{
    const int levelCount = m_HeaderParsed ? static_cast<int>(m_Header.levelEnds.size()) : 0;
    if (index < 0 || index >= levelCount)
    {
        LogConsoleMessage("GetProgressForLevel level index is out of range", 0, __FILE__, __LINE__, kLogError);
        return 0.0f;
    }
    if (index < m_ReadyLevelCount)
        return 1.0f;
    // first is measured in arriving bytes, second in the file stream's processed bytes, hence the
    // different counters here and in UpdateProgress.
    const int end = m_Header.levelEnds[index].first;
    if (end <= 0)
        return 0.0f;
    // 1000 of 4000 bytes give 0.25. The clamp covers bytes past this level's end, so 1.0 can show
    // up before the level counts as ready.
    return std::clamp(static_cast<float>(m_BytesProcessed) / static_cast<float>(end), 0.0f, 1.0f);
}

float MirunWebStream::GetProgress() const
{
    // Checked here because GetProgressForLevel would log an out-of-range error before the header
    // is known.
    if (!m_HeaderParsed)
        return 0.0f;
    return GetProgressForLevel(m_Header.levelsRequired - 1);
}

void UpdateMirunWebStreams()
{
    // Held across all updates; the mutex is recursive because Unregister locks it again from
    // inside.
    std::lock_guard<std::recursive_mutex> lock(Registry().mutex);
    // A stream may unlink itself while updating.
    const std::vector<MirunWebStream*> streams = Registry().streams;
    for (MirunWebStream* stream : streams)
        stream->UpdateProgress();
}
