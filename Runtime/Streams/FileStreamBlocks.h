#pragma once

#include <cstdint>
#include <memory>

// Decoded data kept in fixed 100 KiB blocks, so no large contiguous allocation
// is needed and the persistent manager can read a packed file straight out of
// them. The pointer table is sized from the claimed total once and never moves
// (directory entries keep a pointer to it); each block is allocated only when
// data first reaches it, so a stream that merely claims a huge size costs
// nothing until the bytes actually arrive.
class FileStreamBlocks
{
public:
    static constexpr int kBlockSize = 102400;

    // Returns null (after printing the console message) when the table cannot
    // be allocated. totalSize must not be negative.
    static std::unique_ptr<FileStreamBlocks> Create(int totalSize);
    ~FileStreamBlocks();

    // Copies length bytes to the decoded offset, continuing in the next block
    // whenever one fills. False when the range leaves the table or a block
    // cannot be allocated (its console message printed).
    bool Write(int offset, const uint8_t* bytes, int length);

    int GetBlockCount() const { return m_BlockCount; }
    // The table itself (entries point at it); a block not yet written is null.
    uint8_t** GetTable() const { return m_Table.get(); }

private:
    FileStreamBlocks(int blockCount, std::unique_ptr<uint8_t*[]> table);

    int m_BlockCount;
    std::unique_ptr<uint8_t*[]> m_Table;
};
