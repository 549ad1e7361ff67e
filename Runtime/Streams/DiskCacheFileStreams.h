/*
 * Declares two streams that share one way of storing: each owns a DiskCacheWriter and passes
 * itself to it, so the writer can read its sizes and entries and set its error. They differ in
 * where the decoded bytes come from, the LZMA decoder or the input itself.
 */
#pragma once

#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/DiskCacheWriter.h"

// The two stream kinds that decode straight into the disk cache: every
// directory entry becomes a file of the cache entry for (URL, version).

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    // Building the writer already creates the temporary folder and its lock file, before any data
    // arrives.
    CompressedFileStreamDiskCache(const std::string& url, int version) : m_Writer(url, version) {}

    void AddFile(const std::string& name, int start, int end) override;
    void Finish() override;
    Kind GetKind() const override { return kCompressedDiskCache; }

protected:
    bool ProcessDecompressed(const uint8_t* bytes, int length) override;

private:
    DiskCacheWriter m_Writer;
};

class UncompressedFileStreamDiskCache : public FileStream
{
public:
    // No header is decoded here, so the caller has to supply the total size.
    UncompressedFileStreamDiskCache(const std::string& url, int version, int expectedSize)
        : m_Writer(url, version), m_ExpectedSize(expectedSize)
    {
    }

    void AddFile(const std::string& name, int start, int end) override;
    void Finish() override { m_Writer.Finish(*this); }
    void ProcessData(const uint8_t* bytes, int length) override;
    Kind GetKind() const override { return kUncompressedDiskCache; }
    int GetTotalSize() const override { return m_ExpectedSize; }
    int GetProcessedSize() const override { return m_ProcessedCount; }

private:
    DiskCacheWriter m_Writer;
    int m_ExpectedSize;
    // Once this exceeds m_ExpectedSize, ProcessData ignores further pieces.
    int m_ProcessedCount = 0;
};
