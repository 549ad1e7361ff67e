#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/AllocatorAddressMap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/SpinLock.h"

// The eight bytes right before every user pointer of a default allocator.
struct DefaultAllocationHeader
{
    // Bit 0: an alignment gap precedes the header (its last two bytes hold the
    // gap's length); bits 1-15: size bits 0-14.
    std::uint16_t sizeLowAndGapFlag;
    std::uint16_t sizeHigh; // size bits 15-30
    std::uint16_t allocatorIdentifier;
    std::uint16_t alignShiftAndMarker; // 0x0DF0 + log2(align)
};
static_assert(sizeof(DefaultAllocationHeader) == 8, "the header layout is fixed at four half-words");

// A general heap over the low-level allocator: a small header per block and an
// address map that tells its own blocks from any other pointer.
//
// Threads allocating at once must not queue on one lock, so the bookkeeping
// is split by address: every region of the address map belongs to one of
// kStripeCount stripes, each with its own lock and its own share of the
// statistics (a block is released in the stripe that took it, since both go
// by its address). The allocator's lock guards what spans stripes: the map's
// tables above the regions and the peak. The peak stays exact through
// ceilings: a stripe may raise its used size up to its ceiling under its own
// lock, and the ceilings of those stripes plus the used sizes of the others
// never sum to more than the peak. A stripe that would pass its ceiling takes
// the allocator's lock; when the sum would then pass the peak, ceilings are
// withdrawn until it does not, and when none is left the sum is the used size
// itself and the peak rises to it. Near the peak the stripes therefore work
// under the allocator's lock; well below it, each works under its own.
template <class LLAlloc>
class MirunDefaultAllocator final : public BaseAllocator
{
public:
    // The header keeps 31 bits of size and 4 bits of log2(align).
    static constexpr std::size_t kMaxSize = 0x7FFFFFFF;
    static constexpr std::size_t kMaxAlign = 1u << 15;

    explicit MirunDefaultAllocator(const char* name);
    ~MirunDefaultAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* p, std::size_t size, std::size_t align) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) override;
    std::size_t GetPtrSize(const void* p) const override;
    void* MapPointer(void* p) override { return p; }

    std::size_t GetUsedSize() const override { return SumStripes().used; }
    std::size_t GetTotalUsedSize() const override;
    std::size_t GetPeakUsedSize() const override;
    std::size_t GetOverheadSize() const override { return SumStripes().overhead; }
    int GetNumberOfAllocations() const override { return static_cast<int>(SumStripes().count); }

    // Bookkeeping bytes one live block of this alignment counts.
    static constexpr std::size_t BlockOverhead(std::size_t align) { return align + 7; }

private:
    using AddressMap = AllocatorAddressMap<LLAlloc>;
    static constexpr int kStripeCount = 64;

    // A table of the map kept at hand with the key of the addresses it covers.
    struct TableAtHand
    {
        std::uintptr_t key = 0;
        std::uintptr_t* table = nullptr;

        std::uintptr_t* Find(std::uintptr_t wanted) const { return key == wanted ? table : nullptr; }
        void Forget(std::uintptr_t released)
        {
            if (key == released)
                table = nullptr;
        }
    };
    struct Figures
    {
        std::size_t used = 0;
        std::size_t overhead = 0;
        std::size_t count = 0;
    };
    // A stripe's figures are those of the blocks in its regions; tables it
    // creates or releases above them count here too, so only the sum over
    // the stripes means anything for the overhead. The region and the
    // leaves last used stay at hand, so most operations need no walk of the
    // map: the leaves at hand cover 512 KiB of neighbouring addresses, what a
    // thread's batch of blocks of a few KiB each spans.
    static constexpr int kLeavesAtHand = 64;
    struct alignas(64) Stripe
    {
        SpinLock lock;
        bool hasCeiling = false;
        bool grantedInFull = false;
        std::uint32_t count = 0;
        std::size_t used = 0;
        std::size_t overhead = 0;
        std::size_t ceiling = 0;
        // The room it gets when it comes for more; grows when it runs out.
        std::size_t share = 0;
        TableAtHand region;
        TableAtHand leaves[kLeavesAtHand];
        typename AddressMap::RegionKeptTables kept;

        TableAtHand& LeafSlot(std::uintptr_t key) { return leaves[key % kLeavesAtHand]; }
        std::uintptr_t* LeafAtHand(const void* p)
        {
            const std::uintptr_t key = AddressMap::LeafKey(p);
            return LeafSlot(key).Find(key);
        }
    };
    static_assert(sizeof(Stripe) % 64 == 0, "a stripe shares no cache line with another");
    enum class Outcome
    {
        kDone,
        kRefused,
        kNeedsAllocatorLock
    };

    // Most allocations and releases find a raw block kept by the thread, the
    // stripe's lock free, the block's leaf at hand and room under the
    // stripe's ceiling: that path is inlined and calls nothing, and anything
    // else goes on out of line, waiting for the stripe's lock when it did not
    // get it and keeping it when it did.
    [[gnu::always_inline]] inline void* AllocateBlock(std::size_t size, std::size_t align);
    [[gnu::always_inline]] inline bool RegisterAtHand(Stripe& stripe, const void* user, std::size_t size,
                                                      std::size_t align);
    [[gnu::always_inline]] inline bool UnregisterAtHand(Stripe& stripe, const void* p,
                                                        DefaultAllocationHeader& header);
    [[gnu::noinline]] void* AllocateFromHeap(std::size_t size, std::size_t align);
    // user's header gives its size and alignment.
    [[gnu::noinline]] void* RegisterBeyondHand(void* user);
    // With the stripe's lock held, which it gives back.
    [[gnu::noinline]] void* RegisterHoldingStripe(Stripe& stripe, void* user);
    [[gnu::noinline]] bool DeallocateBeyondHand(void* p);
    // With the stripe's lock held, which it gives back.
    [[gnu::noinline]] bool DeallocateHoldingStripe(Stripe& stripe, void* p);
    Outcome RegisterInStripe(Stripe& stripe, void* user, std::size_t size, std::size_t align);
    Outcome UnregisterInStripe(Stripe& stripe, void* p);
    // The raw block of p, registered no longer, back to the thread's
    // recycler; header is a copy of p's.
    [[gnu::always_inline]] static inline void GiveBackRawBlock(void* p, DefaultAllocationHeader header);
    bool RegisterUnderAllocatorLock(Stripe& stripe, void* user, std::size_t size, std::size_t align);
    bool UnregisterUnderAllocatorLock(Stripe& stripe, void* p);
    // With the allocator's lock and the stripe's held; tables below the
    // region come from kept first.
    bool RegisterLocked(Stripe& stripe, void* user, std::size_t size, std::size_t align,
                        typename AddressMap::RegionKeptTables& kept);
    void UnregisterLocked(Stripe& stripe, std::uintptr_t* region, const void* p, std::size_t size, std::size_t align);
    // A new block, the content copied, the old one released.
    void* MoveBlock(void* p, std::size_t size, std::size_t align);
    // The raw block itself resized by the low-level allocator, in place
    // where the heap has room.
    void* ResizeRawBlock(void* p, std::size_t size, std::size_t align);
    void ResizeInStripe(Stripe& stripe, std::size_t oldSize, std::size_t size);
    // Keep the stripe's leaf at hand in step with the map.
    bool InsertInRegion(Stripe& stripe, std::uintptr_t* region, const void* user, std::size_t& tableBytes,
                        typename AddressMap::RegionKeptTables& kept);
    void RemoveFromRegion(Stripe& stripe, std::uintptr_t* region, const void* p, std::size_t& tableBytes);
    static void ForgetReleasedLeaf(Stripe& stripe, const void* p, std::size_t releasedTableBytes);
    // The table of p's region, found above the regions when it is not at hand;
    // with the allocator's lock and the stripe's held.
    std::uintptr_t* FindRegionLocked(Stripe& stripe, const void* p);
    static void AddToStripe(Stripe& stripe, std::size_t size, std::size_t overhead);
    static void TakeFromStripe(Stripe& stripe, std::size_t size, std::size_t align, std::size_t tableBytes);
    // p's header gives its size and alignment.
    static void TakeFromStripe(Stripe& stripe, const void* p, std::size_t tableBytes);
    // With both locks held, after the stripe's used size rose by size.
    void KeepPeakExact(Stripe& stripe, std::size_t size);
    void WithdrawCeiling(Stripe& stripe);
    void WithdrawCeilingsWhileOverPeak(Stripe& lockedStripe);
    void GrantCeiling(Stripe& stripe);
    Stripe& StripeOf(const void* p) const;
    std::uint64_t StripeBit(const Stripe& stripe) const;
    Figures SumStripes() const;

    // Guards the map's tables above the regions, m_CeilingSum and the peak;
    // taken before any stripe's lock, never while a thread holds one.
    mutable SpinLock m_Lock;
    AddressMap m_AddressMap;
    // The ceilings of the stripes that have one plus the used sizes of those
    // that do not: never below the used size, never above the peak.
    std::size_t m_CeilingSum = 0;
    std::uint64_t m_StripesWithCeiling = 0;
    mutable Stripe m_Stripes[kStripeCount];
    // Tables for registering a resized block at its new place, had before
    // the heap may move it; under the allocator's lock.
    typename AddressMap::RegionKeptTables m_ResizeSpare;
};
