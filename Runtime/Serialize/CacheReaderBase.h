#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A source of bytes handed out one fixed-size block at a time, so reading a
// large file never needs it whole in memory. Block i covers bytes
// [i * block size, min((i + 1) * block size, data length)).
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies bytes at an absolute position straight into destination,
    // bypassing the blocks: large arrays are not worth caching.
    virtual void ReadDirect(void* destination, std::size_t position, std::size_t size) = 0;
    // The block stays valid until the matching UnlockBlock. A block that does
    // not exist yields null start and end.
    virtual void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) = 0;
    virtual void UnlockBlock(std::size_t block) = 0;
    // A positive multiple of 4, constant for the cache's life.
    virtual std::size_t GetBlockSize() const = 0;
    virtual std::string GetSourceName() const = 0;
    virtual std::size_t GetDataLength() const = 0;
    // All the data when it lies in one piece of memory; the base has no such
    // piece and reports the call as an error.
    virtual std::uint8_t* GetAddressOfMemory();
};
