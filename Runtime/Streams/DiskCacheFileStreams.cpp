/*
 * Connects the compressed and the stored stream to a DiskCacheWriter. The first decoded piece
 * starts the writer, which reads the directory and thereby calls AddFile for the entries; after
 * that, pieces are written at their offset in the decoded data.
 */
#include "Runtime/Streams/DiskCacheFileStreams.h"

#include "Runtime/Streams/UncompressedFileStream.h"

namespace
{
void RecordEntry(std::vector<FileStreamEntry>& entries, const std::string& name, int start, int end)
{
    // The block table pointer stays null because the contents go to disk and not into memory
    // blocks.
    entries.push_back(FileStreamEntry{name, end, nullptr, start});
}
} // namespace

void CompressedFileStreamDiskCache::AddFile(const std::string& name, int start, int end)
{
    RecordEntry(m_Entries, name, start, end);
}

void CompressedFileStreamDiskCache::Finish()
{
    m_Writer.Finish(*this);
    FreeDecoder();
}

bool CompressedFileStreamDiskCache::ProcessDecompressed(const uint8_t* bytes, int length)
{
    // The header has been parsed by now, so Begin can ask the stream for its total size.
    if (!m_Writer.HasBegun() && !m_Writer.Begin(*this, bytes, length))
        return false;
    m_Writer.Write(*this, GetProcessedSize(), bytes, length);
    return !HasError();
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, int start, int end)
{
    RecordEntry(m_Entries, name, start, end);
}

void UncompressedFileStreamDiskCache::ProcessData(const uint8_t* bytes, int length)
{
    // Calls after the stream has overrun are ignored.
    int offset = 0;
    if (m_ProcessedCount > m_ExpectedSize ||
        !AcceptStoredPiece(*this, m_ProcessedCount, m_ExpectedSize, length, offset))
        return;
    if (!m_Writer.HasBegun() && !m_Writer.Begin(*this, bytes, length))
        return;
    m_Writer.Write(*this, offset, bytes, length);
}
