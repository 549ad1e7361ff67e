#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Streams/FileStreamBlocks.h"

// Parses a directory (file count, then name, offset and size per file;
// big-endian int32) and hands each file's [start, end) to addFile in order;
// the end may lie past the data, or past any int32. False when a field is
// missing or a range is negative.
bool ParseStreamDirectory(const uint8_t* bytes, int length,
                          const std::function<void(const std::string&, int, int64_t)>& addFile);

// One packed file of a stream's decoded data: [startOffset, endOffset).
// blocks is the stream's block table for the memory kinds, null otherwise.
struct FileStreamEntry
{
    std::string name;
    int endOffset = 0;
    uint8_t** blocks = nullptr;
    int startOffset = 0;
};

// Receives the data part of a web stream, decodes it when compressed, keeps
// the decoded bytes and locates the packed files through the directory at the
// start of the decoded data. Only the web stream's processing thread feeds it.
class FileStream
{
public:
    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3
    };

    virtual ~FileStream() = default;

    virtual void AddFile(const std::string& name, int start, int end) = 0;
    virtual void Finish() = 0;
    virtual void ProcessData(const uint8_t* bytes, int length) = 0;
    virtual Kind GetKind() const = 0;
    virtual int GetTotalSize() const = 0;
    virtual int GetProcessedSize() const = 0;

    // Clears the recorded entries and parses the directory (count, then name,
    // offset and size per entry; big-endian int32). Entries whose range is
    // negative, overflows or ends past the stream's total size are refused.
    bool ReadDirectory(const uint8_t* bytes, int length);

    // Memory kinds: re-reads the directory from block 0 (the directory must fit
    // in it). Before the first block it is an incomplete directory. Quiet mode
    // forgets the error this call raised, so an incomplete directory is simply
    // retried later; the result still reports it.
    bool ReadDirectoryFromFirstBlock(bool quiet);

    const std::vector<FileStreamEntry>& GetEntries() const { return m_Entries; }
    const std::string& GetError() const { return m_Error; }
    bool HasError() const { return !m_Error.empty(); }
    void SetError(const std::string& error) { m_Error = error; }

protected:
    // The decoded-data blocks of the memory kinds; null for the other kinds
    // and before the first data arrives.
    virtual const FileStreamBlocks* GetBlocks() const { return nullptr; }

    // The memory kinds' AddFile: an entry is recorded only once all of its
    // bytes have arrived; later re-reads pick up the rest.
    void AddFileIfArrived(const std::string& name, int start, int end);

    std::vector<FileStreamEntry> m_Entries;

private:
    std::string m_Error;
};
