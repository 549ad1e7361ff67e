#pragma once

#include <cstddef>
#include <cstdint>

// One bit per 4-byte-aligned address that is a live block of an allocator, in
// a radix tree over the 48-bit user-space address range: it settles ownership
// of any pointer in a fixed number of steps without a search. Each table keeps
// the number of live blocks (a leaf) or of tables (the others) beneath it and
// is released when that drops to 0.
// Tables come zeroed from the low-level allocator, so the map never allocates
// from the heaps it describes. A few released tables of each level are kept
// for reuse (an empty table is all zeros), so a heap that empties and fills
// again in a loop does not take and give back tables every time; kept tables
// count as released.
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
    static constexpr int kKeptTablesPerLevel = 8;
    static constexpr int kLeafShift = 13;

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
    ~AllocatorAddressMap()
    {
        ReleaseTable(m_Root, 0);
        for (int level = 0; level < kLevelCount; ++level)
        {
            for (int i = 0; i < m_KeptCount[level]; ++i)
                LLAlloc::Free(m_Kept[level][i]);
        }
    }

    // Sets p's bit. False, with the map unchanged, when p cannot be mapped or
    // a table cannot be created. createdTableBytes receives the bytes of the
    // tables it had to create.
    bool Insert(const void* p, std::size_t& createdTableBytes)
    {
        createdTableBytes = 0;
        if (!CanMap(p))
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        std::uintptr_t* leaf = CachedLeafOf(address);
        if (leaf == nullptr)
        {
            std::uintptr_t* slots[kLevelCount];
            if (!WalkCreating(address, slots, createdTableBytes))
                return false;
            leaf = TableAt(*slots[kInteriorLevels]);
            RememberLeaf(address, leaf);
        }
        ++leaf[0];
        LeafWord(leaf, address) |= LeafBit(address);
        return true;
    }

    // Clears p's bit; false when it was not set. releasedTableBytes receives
    // the bytes of the tables released because nothing lives beneath them
    // any more.
    bool Remove(const void* p, std::size_t& releasedTableBytes)
    {
        releasedTableBytes = 0;
        if (!CanMap(p))
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        std::uintptr_t* slots[kLevelCount];
        std::uintptr_t* leaf = CachedLeafOf(address);
        if (leaf == nullptr)
        {
            if (!Walk(address, slots))
                return false;
            leaf = TableAt(*slots[kInteriorLevels]);
            RememberLeaf(address, leaf);
        }
        std::uint32_t& word = LeafWord(leaf, address);
        if ((word & LeafBit(address)) == 0)
            return false;
        word &= ~LeafBit(address);
        if (--leaf[0] != 0)
            return true;
        // The leaf empties: find its path again and release it and every
        // table above that has nothing left.
        Walk(address, slots);
        ForgetLeaf(address);
        releasedTableBytes = ReleaseEmptyTables(slots, kInteriorLevels);
        return true;
    }

    bool Contains(const void* p) const
    {
        if (!CanMap(p))
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t* leaf = CachedLeafOf(address);
        if (leaf == nullptr)
        {
            std::uintptr_t table = m_Root;
            for (int level = 0; level < kInteriorLevels && table != 0; ++level)
                table = TableAt(table)[1 + InteriorIndex(address, level)];
            if (table == 0)
                return false;
            leaf = TableAt(table);
        }
        return (LeafWord(const_cast<std::uintptr_t*>(leaf), address) & LeafBit(address)) != 0;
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

    // The leaves last walked to stay at hand, one per slot of a small table
    // picked by the leaf's address: blocks close in address mostly share a
    // leaf, and threads working in different regions keep theirs apart, so
    // most lookups need no walk from the root.
    struct LeafAtHand
    {
        std::uintptr_t key = 0;
        std::uintptr_t* leaf = nullptr;
    };
    static constexpr std::size_t kLeavesAtHand = 16;

    LeafAtHand& LeafSlotOf(std::uintptr_t address) const
    {
        return m_LeavesAtHand[(address >> kLeafShift) & (kLeavesAtHand - 1)];
    }
    std::uintptr_t* CachedLeafOf(std::uintptr_t address) const
    {
        const LeafAtHand& slot = LeafSlotOf(address);
        return slot.leaf != nullptr && slot.key == (address >> kLeafShift) ? slot.leaf : nullptr;
    }
    void RememberLeaf(std::uintptr_t address, std::uintptr_t* leaf) const
    {
        LeafSlotOf(address) = LeafAtHand{address >> kLeafShift, leaf};
    }
    // Called when address's leaf is released.
    void ForgetLeaf(std::uintptr_t address) const
    {
        LeafAtHand& slot = LeafSlotOf(address);
        if (slot.key == (address >> kLeafShift))
            slot.leaf = nullptr;
    }

    // Records the slot of each level's table on the way to address's leaf;
    // false when a table on the way is missing.
    bool Walk(std::uintptr_t address, std::uintptr_t** slots) const
    {
        std::uintptr_t* slot = const_cast<std::uintptr_t*>(&m_Root);
        for (int level = 0; level < kLevelCount; ++level)
        {
            if (*slot == 0)
                return false;
            slots[level] = slot;
            if (level < kInteriorLevels)
                slot = TableAt(*slot) + 1 + InteriorIndex(address, level);
        }
        return true;
    }

    // As Walk, creating the missing tables. An interior table counts the
    // tables beneath it, a leaf its live blocks. On failure the tables
    // created on the way are released again.
    bool WalkCreating(std::uintptr_t address, std::uintptr_t** slots, std::size_t& createdTableBytes)
    {
        std::uintptr_t* slot = &m_Root;
        for (int level = 0; level < kLevelCount; ++level)
        {
            slots[level] = slot;
            if (*slot == 0)
            {
                void* table = TakeTable(level);
                if (table == nullptr)
                {
                    ReleaseEmptyTables(slots, level - 1);
                    createdTableBytes = 0;
                    return false;
                }
                *slot = reinterpret_cast<std::uintptr_t>(table);
                createdTableBytes += TableBytes(level);
                if (level > 0)
                    ++TableAt(*slots[level - 1])[0];
            }
            if (level < kInteriorLevels)
                slot = TableAt(*slot) + 1 + InteriorIndex(address, level);
        }
        return true;
    }

    // A zeroed table: a kept one, or a new one from the low-level allocator.
    void* TakeTable(int level)
    {
        if (m_KeptCount[level] > 0)
            return m_Kept[level][--m_KeptCount[level]];
        return LLAlloc::Calloc(TableWords(level), sizeof(std::uintptr_t));
    }

    // Takes an empty table, whose words are all 0 again.
    void GiveBackTable(int level, std::uintptr_t* table)
    {
        if (m_KeptCount[level] < kKeptTablesPerLevel)
            m_Kept[level][m_KeptCount[level]++] = table;
        else
            LLAlloc::Free(table);
    }

    // Releases, deepest first, the tables on the path whose count is 0; each
    // release takes one from its parent's count.
    std::size_t ReleaseEmptyTables(std::uintptr_t* const* slots, int deepestLevel)
    {
        std::size_t releasedBytes = 0;
        for (int level = deepestLevel; level >= 0; --level)
        {
            std::uintptr_t* table = TableAt(*slots[level]);
            if (table[0] != 0)
                break;
            GiveBackTable(level, table);
            *slots[level] = 0;
            if (level > 0)
                --TableAt(*slots[level - 1])[0];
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
    mutable LeafAtHand m_LeavesAtHand[kLeavesAtHand];
    std::uintptr_t* m_Kept[kLevelCount][kKeptTablesPerLevel] = {};
    int m_KeptCount[kLevelCount] = {};
};
