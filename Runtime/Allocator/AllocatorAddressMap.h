#pragma once

#include <cstddef>
#include <cstdint>

// One bit per 4-byte-aligned address that is a live block of an allocator, in
// a radix tree over the 48-bit user-space address range: it settles ownership
// of any pointer in a fixed number of steps without a search. Each table keeps
// the number of live blocks beneath it and is released when that drops to 0.
// Tables come zeroed from the low-level allocator, so the map never allocates
// from the heaps it describes.
template <class LLAlloc>
class AllocatorAddressMap
{
public:
    static constexpr int kAddressBits = 48;
    static constexpr int kInteriorLevels = 5;
    static constexpr int kLevelCount = kInteriorLevels + 1;
    // Interior tables from the root down index these address bits; the leaf
    // indexes bits 7-12 (its 32-bit word) and 2-6 (the bit in it).
    static constexpr int kInteriorShift[kInteriorLevels] = {40, 32, 25, 18, 13};
    static constexpr int kInteriorBits[kInteriorLevels] = {8, 8, 7, 7, 5};
    static constexpr std::size_t kLeafWords = 64;

    // Every table starts with its count word.
    static constexpr std::size_t TableWords(int level)
    {
        return level < kInteriorLevels ? 1 + (std::size_t{1} << kInteriorBits[level])
                                       : 1 + kLeafWords * sizeof(std::uint32_t) / sizeof(std::uintptr_t);
    }
    static constexpr std::size_t TableBytes(int level) { return TableWords(level) * sizeof(std::uintptr_t); }
    static constexpr std::size_t PathBytes()
    {
        std::size_t bytes = 0;
        for (int level = 0; level < kLevelCount; ++level)
            bytes += TableBytes(level);
        return bytes;
    }

    static constexpr bool LevelsCoverAddressBits()
    {
        int nextShift = kAddressBits;
        for (int level = 0; level < kInteriorLevels; ++level)
        {
            if (kInteriorShift[level] + kInteriorBits[level] != nextShift)
                return false;
            nextShift = kInteriorShift[level];
        }
        return nextShift == 13;
    }
    static bool CanMap(const void* p)
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        return (address >> kAddressBits) == 0 && (address & 3) == 0;
    }

    AllocatorAddressMap()
    {
        static_assert(LevelsCoverAddressBits(), "the levels must index address bits 13-47 without gaps");
    }
    AllocatorAddressMap(const AllocatorAddressMap&) = delete;
    AllocatorAddressMap& operator=(const AllocatorAddressMap&) = delete;
    ~AllocatorAddressMap() { ReleaseTable(m_Root, 0); }

    // Sets p's bit. False, with the map unchanged, when p cannot be mapped or
    // a table cannot be created. createdTableBytes receives the bytes of the
    // tables it had to create.
    bool Insert(const void* p, std::size_t& createdTableBytes)
    {
        createdTableBytes = 0;
        if (!CanMap(p))
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        std::uintptr_t* slots[kLevelCount];
        std::uintptr_t* slot = &m_Root;
        for (int level = 0; level < kLevelCount; ++level)
        {
            slots[level] = slot;
            if (*slot == 0)
            {
                void* table = LLAlloc::Calloc(TableWords(level), sizeof(std::uintptr_t));
                if (table == nullptr)
                {
                    ReleaseEmptyTables(slots, level - 1);
                    createdTableBytes = 0;
                    return false;
                }
                *slot = reinterpret_cast<std::uintptr_t>(table);
                createdTableBytes += TableBytes(level);
            }
            if (level < kInteriorLevels)
                slot = TableAt(*slot) + 1 + InteriorIndex(address, level);
        }
        for (int level = 0; level < kLevelCount; ++level)
            ++TableAt(*slots[level])[0];
        LeafWord(TableAt(*slots[kInteriorLevels]), address) |= LeafBit(address);
        return true;
    }

    // Clears p's bit; yields the bytes of the tables released because nothing
    // lives beneath them any more.
    std::size_t Remove(const void* p)
    {
        if (!Contains(p))
            return 0;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        std::uintptr_t* slots[kLevelCount];
        std::uintptr_t* slot = &m_Root;
        for (int level = 0; level < kLevelCount; ++level)
        {
            slots[level] = slot;
            if (level < kInteriorLevels)
                slot = TableAt(*slot) + 1 + InteriorIndex(address, level);
        }
        LeafWord(TableAt(*slots[kInteriorLevels]), address) &= ~LeafBit(address);
        for (int level = 0; level < kLevelCount; ++level)
            --TableAt(*slots[level])[0];
        return ReleaseEmptyTables(slots, kInteriorLevels);
    }

    bool Contains(const void* p) const
    {
        if (!CanMap(p))
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        std::uintptr_t table = m_Root;
        for (int level = 0; level < kInteriorLevels && table != 0; ++level)
            table = TableAt(table)[1 + InteriorIndex(address, level)];
        return table != 0 && (LeafWord(TableAt(table), address) & LeafBit(address)) != 0;
    }

private:
    static std::uintptr_t* TableAt(std::uintptr_t table) { return reinterpret_cast<std::uintptr_t*>(table); }
    static std::size_t InteriorIndex(std::uintptr_t address, int level)
    {
        return (address >> kInteriorShift[level]) & ((std::uintptr_t{1} << kInteriorBits[level]) - 1);
    }
    static std::uint32_t& LeafWord(std::uintptr_t* leaf, std::uintptr_t address)
    {
        return reinterpret_cast<std::uint32_t*>(leaf + 1)[(address >> 7) & (kLeafWords - 1)];
    }
    static std::uint32_t LeafBit(std::uintptr_t address) { return std::uint32_t{1} << ((address >> 2) & 31); }

    // Releases, deepest first, the tables on the path whose count is 0.
    static std::size_t ReleaseEmptyTables(std::uintptr_t* const* slots, int deepestLevel)
    {
        std::size_t releasedBytes = 0;
        for (int level = deepestLevel; level >= 0; --level)
        {
            std::uintptr_t* table = TableAt(*slots[level]);
            if (table[0] != 0)
                break;
            LLAlloc::Free(table);
            *slots[level] = 0;
            releasedBytes += TableBytes(level);
        }
        return releasedBytes;
    }

    static void ReleaseTable(std::uintptr_t table, int level)
    {
        if (table == 0)
            return;
        if (level < kInteriorLevels)
        {
            const std::size_t entries = TableWords(level) - 1;
            for (std::size_t i = 0; i < entries; ++i)
                ReleaseTable(TableAt(table)[1 + i], level + 1);
        }
        LLAlloc::Free(TableAt(table));
    }

    std::uintptr_t m_Root = 0;
};
