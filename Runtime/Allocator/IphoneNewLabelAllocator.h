#pragma once

#include "Runtime/Allocator/AllocatorAddressMap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Threads/Mutex.h"

// The system heap behind the global allocation operators. glibc cannot tell
// whether a pointer starts one of its blocks, so every block carries a 16-byte
// prefix of its own: the size and a tag derived from the block's address whose
// top bits no pointer, header word or heap size field can hold. That makes the
// ownership test exact for every live block of the other allocators and for
// plain malloc blocks. The tag is only read on the page of the pointer asked
// about, which is mapped whatever heap the pointer comes from; the few blocks
// that start a page are recorded in an address map instead. Keeps no
// statistics.
class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    static constexpr std::size_t kPrefixSize = 16;

    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}
    ~IphoneNewLabelAllocator() override = default;

    // Blocks are 16-byte aligned, or aligned to align when it is larger.
    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* p, std::size_t size, std::size_t align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    std::size_t GetPtrSize(const void* p) const override;

private:
    void* PlaceBlock(void* raw, std::size_t offset, std::size_t size);

    Mutex m_PageStartMutex;
    AllocatorAddressMap<LowLevelAllocator> m_PageStartBlocks;
};
