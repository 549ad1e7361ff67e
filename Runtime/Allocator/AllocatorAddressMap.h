#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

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
// Below the top levels the map falls into regions of 2^kRegionShift bytes, one
// table of level kRegionLevel each. A caller that serialises its changes per
// region can work inside a region it already holds (InsertInRegion,
// RemoveFromRegion, RegionContains) while the levels above change only under
// its own lock (FindRegion, CreateRegion, ReleaseRegionIfEmpty); tables inside
// a region are kept for reuse by the caller (RegionKeptTables), one per level,
// since the map's own kept ones are shared.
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
    // Inside a region, blocks of a few KiB each have a leaf or two to
    // themselves: a batch of them released and taken again releases and
    // creates every one of its leaves. 64 kept leaves cover 512 KiB of such
    // blocks without a call to the heap, for at most 33 KiB kept per level
    // by each holder of kept tables.
    static constexpr int kRegionKeptTablesPerLevel = 64;
    static constexpr int kLeafShift = 13;
    static constexpr int kRegionLevel = 3;
    static constexpr int kRegionShift = kInteriorShift[kRegionLevel - 1];

    // Released tables of the levels below a region, up to
    // kRegionKeptTablesPerLevel of each level, listed through their first two
    // words (the next table and the length of the list from there), which are
    // zeroed again when taken.
    struct RegionKeptTables
    {
        std::uintptr_t* tables[kLevelCount - 1 - kRegionLevel] = {};
    };
    static void FreeKeptTables(RegionKeptTables& kept)
    {
        for (std::uintptr_t*& table : kept.tables)
        {
            while (table != nullptr)
                LLAlloc::Free(std::exchange(table, reinterpret_cast<std::uintptr_t*>(table[0])));
        }
    }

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
            if (!WalkCreating(address, 0, slots, createdTableBytes, nullptr))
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
        releasedTableBytes = ReleaseEmptyTables(slots, kInteriorLevels, 0, nullptr);
        return true;
    }

    static std::uintptr_t RegionKey(const void* p) { return reinterpret_cast<std::uintptr_t>(p) >> kRegionShift; }

    // The table of p's region; null when nothing lives in it or p cannot be
    // mapped.
    std::uintptr_t* FindRegion(const void* p) const
    {
        if (!CanMap(p))
            return nullptr;
        std::uintptr_t* slots[kLevelCount];
        return Walk(reinterpret_cast<std::uintptr_t>(p), slots, kRegionLevel) ? TableAt(*slots[kRegionLevel])
                                                                               : nullptr;
    }

    // The table of p's region, created with the tables above it when
    // missing; null, with the map unchanged, when a table cannot be had.
    std::uintptr_t* CreateRegion(const void* p, std::size_t& createdTableBytes)
    {
        createdTableBytes = 0;
        if (!CanMap(p))
            return nullptr;
        std::uintptr_t* slots[kLevelCount];
        if (!WalkCreating(reinterpret_cast<std::uintptr_t>(p), 0, slots, createdTableBytes, nullptr, kRegionLevel))
            return nullptr;
        return TableAt(*slots[kRegionLevel]);
    }

    // Releases p's region table, and the tables above that empty with it,
    // when nothing lives in the region any more; yields the bytes released.
    std::size_t ReleaseRegionIfEmpty(const void* p)
    {
        std::uintptr_t* slots[kLevelCount];
        if (!CanMap(p) || !Walk(reinterpret_cast<std::uintptr_t>(p), slots, kRegionLevel))
            return 0;
        return ReleaseEmptyTables(slots, kRegionLevel, 0, nullptr);
    }

    // Keeps at least one zeroed table of every level at hand, those above
    // the regions in the map's own store and those below in spare, so that
    // one creation of a region and one insertion with spare then take no
    // table from the heap; false when a table cannot be had.
    bool KeepTablesForOneInsertion(RegionKeptTables& spare)
    {
        for (int level = 0; level <= kRegionLevel; ++level)
        {
            if (m_KeptCount[level] > 0)
                continue;
            void* table = LLAlloc::Calloc(TableWords(level), sizeof(std::uintptr_t));
            if (table == nullptr)
                return false;
            m_Kept[level][m_KeptCount[level]++] = static_cast<std::uintptr_t*>(table);
        }
        for (int level = kRegionLevel + 1; level < kLevelCount; ++level)
        {
            if (spare.tables[level - kRegionLevel - 1] != nullptr)
                continue;
            void* table = LLAlloc::Calloc(TableWords(level), sizeof(std::uintptr_t));
            if (table == nullptr)
                return false;
            GiveBackTable(level, static_cast<std::uintptr_t*>(table), &spare);
        }
        return true;
    }

    // As Insert, inside region, the table of p's region; leaf receives the
    // leaf p's bit is in.
    bool InsertInRegion(std::uintptr_t* region, const void* p, std::size_t& createdTableBytes, std::uintptr_t*& leaf,
                        RegionKeptTables& kept)
    {
        createdTableBytes = 0;
        std::uintptr_t* slots[kLevelCount];
        std::uintptr_t regionSlot = reinterpret_cast<std::uintptr_t>(region);
        slots[kRegionLevel] = &regionSlot;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        if (!WalkCreating(address, kRegionLevel, slots, createdTableBytes, &kept))
            return false;
        leaf = TableAt(*slots[kInteriorLevels]);
        InsertInLeaf(leaf, p);
        return true;
    }

    // Where p's leaf is known, its bit is set or cleared without a walk; a
    // leaf's key is its address bits from kLeafShift up.
    static std::uintptr_t LeafKey(const void* p) { return reinterpret_cast<std::uintptr_t>(p) >> kLeafShift; }
    static void InsertInLeaf(std::uintptr_t* leaf, const void* p)
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        ++leaf[0];
        LeafWord(leaf, address) |= LeafBit(address);
    }
    static bool LeafContains(std::uintptr_t* leaf, const void* p)
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        return (LeafWord(leaf, address) & LeafBit(address)) != 0;
    }
    // Only while another block stays in the leaf: the leaf is never emptied
    // here.
    static bool RemoveFromLeafKeepingIt(std::uintptr_t* leaf, const void* p)
    {
        if (leaf[0] < 2 || !LeafContains(leaf, p))
            return false;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        LeafWord(leaf, address) &= ~LeafBit(address);
        --leaf[0];
        return true;
    }

    // As Remove, inside region, the table of p's region; the region's own
    // table is left to ReleaseRegionIfEmpty even when it empties.
    bool RemoveFromRegion(std::uintptr_t* region, const void* p, std::size_t& releasedTableBytes,
                          RegionKeptTables& kept)
    {
        return RemoveInRegion(region, p, releasedTableBytes, kept, false) == RegionRemoval::kRemoved;
    }

    enum class RegionRemoval
    {
        kNotMember,
        kLastInRegion,
        kRemoved
    };
    // As RemoveFromRegion, in the same walk, unless p is the last block of
    // its region: that one stays, for a caller that may not release the
    // region's table.
    RegionRemoval RemoveFromRegionUnlessLast(std::uintptr_t* region, const void* p, std::size_t& releasedTableBytes,
                                             RegionKeptTables& kept)
    {
        return RemoveInRegion(region, p, releasedTableBytes, kept, true);
    }

    static bool RegionContains(const std::uintptr_t* region, const void* p)
    {
        std::uintptr_t* slots[kLevelCount];
        const std::uintptr_t regionSlot = reinterpret_cast<std::uintptr_t>(region);
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        return WalkInRegion(regionSlot, address, slots) &&
               (LeafWord(TableAt(*slots[kInteriorLevels]), address) & LeafBit(address)) != 0;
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

    RegionRemoval RemoveInRegion(std::uintptr_t* region, const void* p, std::size_t& releasedTableBytes,
                                 RegionKeptTables& kept, bool keepLastInRegion)
    {
        releasedTableBytes = 0;
        std::uintptr_t* slots[kLevelCount];
        const std::uintptr_t regionSlot = reinterpret_cast<std::uintptr_t>(region);
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
        if (!WalkInRegion(regionSlot, address, slots))
            return RegionRemoval::kNotMember;
        std::uintptr_t* leaf = TableAt(*slots[kInteriorLevels]);
        std::uint32_t& word = LeafWord(leaf, address);
        if ((word & LeafBit(address)) == 0)
            return RegionRemoval::kNotMember;
        if (keepLastInRegion && IsOnlyBlockBelow(slots, kRegionLevel))
            return RegionRemoval::kLastInRegion;
        word &= ~LeafBit(address);
        if (--leaf[0] == 0)
            releasedTableBytes = ReleaseEmptyTables(slots, kInteriorLevels, kRegionLevel + 1, &kept);
        return RegionRemoval::kRemoved;
    }

    // True when the tables on the path from level down hold one block, or
    // one table, each: that of the walk's member.
    static bool IsOnlyBlockBelow(std::uintptr_t* const* slots, int level)
    {
        for (; level < kLevelCount; ++level)
        {
            if (TableAt(*slots[level])[0] != 1)
                return false;
        }
        return true;
    }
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
    bool Walk(std::uintptr_t address, std::uintptr_t** slots, int lastLevel = kInteriorLevels) const
    {
        return WalkFrom(const_cast<std::uintptr_t*>(&m_Root), 0, lastLevel, address, slots);
    }
    // As Walk, from the slot of a region table that stays where it is.
    // slots[kRegionLevel] keeps regionSlot's address: it must outlive the slots.
    static bool WalkInRegion(const std::uintptr_t& regionSlot, std::uintptr_t address, std::uintptr_t** slots)
    {
        return WalkFrom(const_cast<std::uintptr_t*>(&regionSlot), kRegionLevel, kInteriorLevels, address, slots);
    }
    static bool WalkInRegion(std::uintptr_t&&, std::uintptr_t, std::uintptr_t**) = delete;
    static bool WalkFrom(std::uintptr_t* slot, int firstLevel, int lastLevel, std::uintptr_t address,
                         std::uintptr_t** slots)
    {
        for (int level = firstLevel; level <= lastLevel; ++level)
        {
            if (*slot == 0)
                return false;
            slots[level] = slot;
            if (level < kInteriorLevels)
                slot = TableAt(*slot) + 1 + InteriorIndex(address, level);
        }
        return true;
    }

    // As Walk, creating the missing tables, from slots[firstLevel] (the root
    // when firstLevel is 0) down to lastLevel. An interior table counts the
    // tables beneath it, a leaf its live blocks. On failure the tables
    // created on the way are released again. Tables are kept in regionKept,
    // or in the map's own store when it is null.
    bool WalkCreating(std::uintptr_t address, int firstLevel, std::uintptr_t** slots, std::size_t& createdTableBytes,
                      RegionKeptTables* regionKept, int lastLevel = kInteriorLevels)
    {
        std::uintptr_t* slot = firstLevel == 0 ? &m_Root : slots[firstLevel];
        for (int level = firstLevel; level <= lastLevel; ++level)
        {
            slots[level] = slot;
            if (*slot == 0)
            {
                void* table = TakeTable(level, regionKept);
                if (table == nullptr)
                {
                    // Only the tables this walk created: the first one was there.
                    ReleaseEmptyTables(slots, level - 1, firstLevel == 0 ? 0 : firstLevel + 1, regionKept);
                    createdTableBytes = 0;
                    return false;
                }
                *slot = reinterpret_cast<std::uintptr_t>(table);
                createdTableBytes += TableBytes(level);
                // The table at firstLevel is created only from the root.
                if (level > firstLevel)
                    ++TableAt(*slots[level - 1])[0];
            }
            if (level < kInteriorLevels)
                slot = TableAt(*slot) + 1 + InteriorIndex(address, level);
        }
        return true;
    }

    // A zeroed table: a kept one, or a new one from the low-level allocator.
    void* TakeTable(int level, RegionKeptTables* regionKept)
    {
        if (regionKept != nullptr)
        {
            std::uintptr_t*& kept = regionKept->tables[level - kRegionLevel - 1];
            if (kept == nullptr)
                return LLAlloc::Calloc(TableWords(level), sizeof(std::uintptr_t));
            std::uintptr_t* table = std::exchange(kept, reinterpret_cast<std::uintptr_t*>(kept[0]));
            table[0] = 0;
            table[1] = 0;
            return table;
        }
        if (m_KeptCount[level] > 0)
            return m_Kept[level][--m_KeptCount[level]];
        return LLAlloc::Calloc(TableWords(level), sizeof(std::uintptr_t));
    }

    // Takes an empty table, whose words are all 0 again.
    void GiveBackTable(int level, std::uintptr_t* table, RegionKeptTables* regionKept)
    {
        if (regionKept != nullptr)
        {
            std::uintptr_t*& kept = regionKept->tables[level - kRegionLevel - 1];
            const std::uintptr_t length = kept == nullptr ? 1 : kept[1] + 1;
            if (length > kRegionKeptTablesPerLevel)
            {
                LLAlloc::Free(table);
                return;
            }
            table[0] = reinterpret_cast<std::uintptr_t>(kept);
            table[1] = length;
            kept = table;
            return;
        }
        if (m_KeptCount[level] < kKeptTablesPerLevel)
            m_Kept[level][m_KeptCount[level]++] = table;
        else
            LLAlloc::Free(table);
    }

    // Releases, deepest first down to shallowestLevel, the tables on the path
    // whose count is 0; each release takes one from its parent's count.
    std::size_t ReleaseEmptyTables(std::uintptr_t* const* slots, int deepestLevel, int shallowestLevel,
                                   RegionKeptTables* regionKept)
    {
        std::size_t releasedBytes = 0;
        for (int level = deepestLevel; level >= shallowestLevel; --level)
        {
            std::uintptr_t* table = TableAt(*slots[level]);
            if (table[0] != 0)
                break;
            GiveBackTable(level, table, regionKept);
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
