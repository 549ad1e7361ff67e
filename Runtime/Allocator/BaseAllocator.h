#pragma once

#include <cstddef>
#include <cstdint>

// Number of size classes in a block histogram (powers of two).
constexpr int kAllocatorHistogramSize = 30;

// The interface every allocator of the memory manager serves, with the
// statistics the memory overview prints. Sizes are size_t: this is a 64-bit
// build, and narrowing a request would hand out a block smaller than asked.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(std::size_t size, std::size_t align) = 0;
    virtual void* Reallocate(void* p, std::size_t size, std::size_t align);
    virtual void Deallocate(void* p) = 0;
    virtual bool Contains(const void* p) = 0;
    virtual bool SelfCheck() { return true; }

    virtual std::size_t GetUsedSize() const { return m_Used; }
    virtual std::size_t GetTotalUsedSize() const { return m_Used + m_Overhead; }
    virtual std::size_t GetReservedSize() const { return m_Reserved; }
    virtual std::size_t GetPeakUsedSize() const { return m_Peak; }
    virtual void GetFreeBlockHistogram(std::uint32_t* counts, int n) const;
    virtual void GetUsedBlockHistogram(std::uint32_t* counts, int n) const;
    virtual std::size_t GetPtrSize(const void* p) const;
    virtual void* MapPointer(void* p);
    virtual bool IsShared() const { return true; }
    virtual const char* GetName() const { return m_Name; }
    // Releases p when it is one of this allocator's blocks, else leaves it
    // and yields false; allocators that can check and release in one locked
    // step do so.
    virtual bool DeallocateIfOwned(void* p);

    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    virtual std::size_t GetOverheadSize() const { return m_Overhead; }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations; }

protected:
    void RegisterAllocation(std::size_t size, std::size_t overhead);
    void RegisterDeallocation(std::size_t size, std::size_t overhead);
    // Bookkeeping tables (address maps) count as overhead without being blocks.
    void AddOverhead(std::size_t bytes) { m_Overhead += bytes; }
    void RemoveOverhead(std::size_t bytes) { m_Overhead -= bytes; }
    // Reallocation by copy: the new block is taken before the old one is given
    // up, so a failure leaves the caller's block untouched.
    void* MoveAllocation(void* p, std::size_t size, std::size_t align);

    const char* m_Name;
    int m_AllocatorIdentifier;
    std::size_t m_Used = 0;
    std::size_t m_Reserved = 0;
    std::size_t m_Overhead = 0;
    std::size_t m_Peak = 0;
    int m_NumAllocations = 0;
};

// Index of the highest set bit; -1 for 0.
int HighestBitIndex(std::uint32_t value);
