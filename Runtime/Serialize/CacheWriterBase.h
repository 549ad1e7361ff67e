#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A sink of bytes filled one fixed-size block at a time; it grows as blocks
// are locked and learns its final length from FinishWriting.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Called once after the last byte; false when the sink could not keep it.
    virtual bool FinishWriting(std::size_t totalSize) = 0;
    // Kept in its place among the operations for writers that stream to a
    // file as they go; no writer here does, none calls it.
    virtual bool IsStreamingToFile() const { return false; }
    // Makes block i writable, growing the sink as needed. A sink that cannot
    // grow yields null start and end.
    virtual void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) = 0;
    virtual void UnlockBlock(std::size_t block) = 0;
    virtual std::size_t GetBlockSize() const = 0;
    virtual std::string GetSourceName() const = 0;
    // The length fixed by FinishWriting.
    virtual std::size_t GetDataLength() const = 0;
    virtual std::uint8_t* GetAddressOfMemory();
};
