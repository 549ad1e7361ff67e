#include "Runtime/Allocator/MirunDefaultAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/RawBlockRecycler.h"

namespace
{
constexpr std::size_t kDefaultHeaderSize = sizeof(DefaultAllocationHeader);
constexpr int kDefaultHeaderMarker = 0x0DF0;

// The raw bytes a block of this size and alignment is laid out in.
std::size_t DefaultRawSize(std::size_t size, std::size_t align)
{
    return size + kDefaultHeaderSize + align - 1;
}

DefaultAllocationHeader* DefaultHeaderOf(const void* user)
{
    return reinterpret_cast<DefaultAllocationHeader*>(const_cast<char*>(static_cast<const char*>(user)) -
                                                      kDefaultHeaderSize);
}

std::size_t DefaultBlockSize(const DefaultAllocationHeader& header)
{
    return (std::size_t{header.sizeHigh} << 15) | (header.sizeLowAndGapFlag >> 1);
}

std::size_t DefaultBlockAlign(const DefaultAllocationHeader& header)
{
    return std::size_t{1} << (header.alignShiftAndMarker & 0xF);
}

// header may be a copy of user's header: the gap's length is read before
// user's.
std::size_t DefaultBlockGap(const void* user, const DefaultAllocationHeader& header)
{
    if ((header.sizeLowAndGapFlag & 1) == 0)
        return 0;
    std::uint16_t gap;
    std::memcpy(&gap, reinterpret_cast<const char*>(DefaultHeaderOf(user)) - sizeof(gap), sizeof(gap));
    return gap;
}

// Lays out a block in raw memory taken for size + 8 + align - 1 bytes and
// yields its user pointer, the first multiple of align at or after raw + 8.
void* PlaceDefaultBlock(char* raw, std::size_t size, std::size_t align, int allocatorIdentifier)
{
    const std::size_t gap = (align - 1) - ((reinterpret_cast<std::uintptr_t>(raw) + 7) & (align - 1));
    if (gap != 0)
    {
        const std::uint16_t storedGap = static_cast<std::uint16_t>(gap);
        std::memcpy(raw + gap - sizeof(storedGap), &storedGap, sizeof(storedGap));
    }
    DefaultAllocationHeader header;
    header.sizeLowAndGapFlag = static_cast<std::uint16_t>(((size & 0x7FFF) << 1) | (gap != 0 ? 1 : 0));
    header.sizeHigh = static_cast<std::uint16_t>(size >> 15);
    header.allocatorIdentifier = static_cast<std::uint16_t>(allocatorIdentifier);
    // HighestBitIndex in one instruction: align is at least 1.
    const int alignShift = std::bit_width(align) - 1;
    header.alignShiftAndMarker = static_cast<std::uint16_t>(kDefaultHeaderMarker + alignShift);
    std::memcpy(raw + gap, &header, sizeof(header));
    return raw + gap + kDefaultHeaderSize;
}

// A stripe's share of the room under the peak starts small and doubles each
// time the stripe outgrows a full share, up to a MiB, so a stripe soon holds
// what its threads take between two visits to the allocator's lock; it gets
// its share, or what is left when that is less and worth holding. A stripe
// that ran out of a short grant keeps its share: the room was short.
constexpr std::size_t kSmallestCeilingGrant = 256;
constexpr std::size_t kLargestCeilingGrant = 1 << 20;
} // namespace

template <class LLAlloc>
MirunDefaultAllocator<LLAlloc>::MirunDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

// Regions of neighbouring addresses land in different stripes, so threads
// whose heaps lie side by side do not share one.
template <class LLAlloc>
typename MirunDefaultAllocator<LLAlloc>::Stripe& MirunDefaultAllocator<LLAlloc>::StripeOf(const void* p) const
{
    constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ull;
    static_assert(kStripeCount == 64, "the stripe index is the hash's top six bits");
    return m_Stripes[(AddressMap::RegionKey(p) * kGoldenRatio) >> 58];
}

template <class LLAlloc>
MirunDefaultAllocator<LLAlloc>::~MirunDefaultAllocator()
{
    for (Stripe& stripe : m_Stripes)
        AddressMap::FreeKeptTables(stripe.kept);
    AddressMap::FreeKeptTables(m_ResizeSpare);
}

template <class LLAlloc>
std::uint64_t MirunDefaultAllocator<LLAlloc>::StripeBit(const Stripe& stripe) const
{
    return std::uint64_t{1} << (&stripe - m_Stripes);
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::Allocate(std::size_t size, std::size_t align)
{
    return size == 0 ? nullptr : AllocateBlock(size, align);
}

// Unlike Allocate, takes a size of 0: a block resized to nothing stays a block.
template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::AllocateBlock(std::size_t size, std::size_t align)
{
    if (size > kMaxSize || align > kMaxAlign)
        return nullptr;
    align = std::max<std::size_t>(align, 1);
    char* raw = static_cast<char*>(RawBlockRecycler<LLAlloc>::TakeKept(DefaultRawSize(size, align)));
    if (raw == nullptr)
        return AllocateFromHeap(size, align);
    void* user = PlaceDefaultBlock(raw, size, align, m_AllocatorIdentifier);

    Stripe& stripe = StripeOf(user);
    if (!stripe.lock.TryLock())
        return RegisterBeyondHand(user);
    if (!RegisterAtHand(stripe, user, size, align))
        return RegisterHoldingStripe(stripe, user);
    stripe.lock.Unlock();
    return user;
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::AllocateFromHeap(std::size_t size, std::size_t align)
{
    char* raw = static_cast<char*>(RawBlockRecycler<LLAlloc>::TakeFromHeap(DefaultRawSize(size, align)));
    if (raw == nullptr)
        return nullptr;
    return RegisterBeyondHand(PlaceDefaultBlock(raw, size, align, m_AllocatorIdentifier));
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::RegisterBeyondHand(void* user)
{
    Stripe& stripe = StripeOf(user);
    stripe.lock.Lock();
    return RegisterHoldingStripe(stripe, user);
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::RegisterHoldingStripe(Stripe& stripe, void* user)
{
    const DefaultAllocationHeader& header = *DefaultHeaderOf(user);
    const std::size_t size = DefaultBlockSize(header);
    const std::size_t align = DefaultBlockAlign(header);
    Outcome outcome = RegisterInStripe(stripe, user, size, align);
    stripe.lock.Unlock();
    if (outcome == Outcome::kNeedsAllocatorLock)
        outcome = RegisterUnderAllocatorLock(stripe, user, size, align) ? Outcome::kDone : Outcome::kRefused;
    if (outcome == Outcome::kRefused)
    {
        GiveBackRawBlock(user, header);
        return nullptr;
    }
    return user;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::AddToStripe(Stripe& stripe, std::size_t size, std::size_t overhead)
{
    stripe.used += size;
    stripe.overhead += overhead;
    ++stripe.count;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::TakeFromStripe(Stripe& stripe, std::size_t size, std::size_t align,
                                                    std::size_t tableBytes)
{
    stripe.used -= size;
    stripe.overhead -= BlockOverhead(align) + tableBytes;
    --stripe.count;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::TakeFromStripe(Stripe& stripe, const void* p, std::size_t tableBytes)
{
    const DefaultAllocationHeader& header = *DefaultHeaderOf(p);
    TakeFromStripe(stripe, DefaultBlockSize(header), DefaultBlockAlign(header), tableBytes);
}

// With the stripe's lock held: false, with nothing changed, unless the
// stripe's ceiling has room and the block's leaf is at hand.
template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::RegisterAtHand(Stripe& stripe, const void* user, std::size_t size,
                                                    std::size_t align)
{
    if (!stripe.hasCeiling || stripe.used + size > stripe.ceiling)
        return false;
    std::uintptr_t* leaf = stripe.LeafAtHand(user);
    if (leaf == nullptr)
        return false;
    AddressMap::InsertInLeaf(leaf, user);
    AddToStripe(stripe, size, BlockOverhead(align));
    return true;
}

// With the stripe's lock held: done when the stripe's ceiling has room and
// the block's leaf or region is at hand.
template <class LLAlloc>
typename MirunDefaultAllocator<LLAlloc>::Outcome
MirunDefaultAllocator<LLAlloc>::RegisterInStripe(Stripe& stripe, void* user, std::size_t size, std::size_t align)
{
    if (RegisterAtHand(stripe, user, size, align))
        return Outcome::kDone;
    if (!stripe.hasCeiling || stripe.used + size > stripe.ceiling)
        return Outcome::kNeedsAllocatorLock;
    std::uintptr_t* region = stripe.region.Find(AddressMap::RegionKey(user));
    if (region == nullptr)
        return Outcome::kNeedsAllocatorLock;
    std::size_t tableBytes = 0;
    if (!InsertInRegion(stripe, region, user, tableBytes, stripe.kept))
        return Outcome::kRefused;
    AddToStripe(stripe, size, BlockOverhead(align) + tableBytes);
    return Outcome::kDone;
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::InsertInRegion(Stripe& stripe, std::uintptr_t* region, const void* user,
                                                    std::size_t& tableBytes,
                                                    typename AddressMap::RegionKeptTables& kept)
{
    std::uintptr_t* leaf = nullptr;
    if (!m_AddressMap.InsertInRegion(region, user, tableBytes, leaf, kept))
        return false;
    const std::uintptr_t key = AddressMap::LeafKey(user);
    stripe.LeafSlot(key) = TableAtHand{key, leaf};
    return true;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::RemoveFromRegion(Stripe& stripe, std::uintptr_t* region, const void* p,
                                                      std::size_t& tableBytes)
{
    m_AddressMap.RemoveFromRegion(region, p, tableBytes, stripe.kept);
    ForgetReleasedLeaf(stripe, p, tableBytes);
}

// Tables are released leaf first: any release takes p's leaf.
template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::ForgetReleasedLeaf(Stripe& stripe, const void* p, std::size_t releasedTableBytes)
{
    if (releasedTableBytes != 0)
        stripe.LeafSlot(AddressMap::LeafKey(p)).Forget(AddressMap::LeafKey(p));
}

template <class LLAlloc>
std::uintptr_t* MirunDefaultAllocator<LLAlloc>::FindRegionLocked(Stripe& stripe, const void* p)
{
    const std::uintptr_t key = AddressMap::RegionKey(p);
    std::uintptr_t* region = stripe.region.Find(key);
    if (region == nullptr)
    {
        region = m_AddressMap.FindRegion(p);
        if (region != nullptr)
            stripe.region = TableAtHand{key, region};
    }
    return region;
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::RegisterUnderAllocatorLock(Stripe& stripe, void* user, std::size_t size,
                                                                std::size_t align)
{
    SpinLock::AutoLock allocatorLock(m_Lock);
    SpinLock::AutoLock stripeLock(stripe.lock);
    return RegisterLocked(stripe, user, size, align, stripe.kept);
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::RegisterLocked(Stripe& stripe, void* user, std::size_t size, std::size_t align,
                                                    typename AddressMap::RegionKeptTables& kept)
{
    const bool outgrewShare = stripe.hasCeiling && stripe.grantedInFull && stripe.used + size > stripe.ceiling;
    std::size_t regionBytes = 0;
    std::uintptr_t* region = FindRegionLocked(stripe, user);
    if (region == nullptr)
    {
        region = m_AddressMap.CreateRegion(user, regionBytes);
        if (region == nullptr)
            return false;
        stripe.region = TableAtHand{AddressMap::RegionKey(user), region};
    }
    std::size_t tableBytes = 0;
    if (!InsertInRegion(stripe, region, user, tableBytes, kept))
    {
        if (regionBytes != 0)
        {
            m_AddressMap.ReleaseRegionIfEmpty(user);
            stripe.region.Forget(AddressMap::RegionKey(user));
        }
        return false;
    }
    AddToStripe(stripe, size, BlockOverhead(align) + regionBytes + tableBytes);
    KeepPeakExact(stripe, size);
    stripe.share = outgrewShare ? std::min(2 * stripe.share, kLargestCeilingGrant)
                                : std::max(stripe.share, kSmallestCeilingGrant);
    GrantCeiling(stripe);
    return true;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::KeepPeakExact(Stripe& stripe, std::size_t size)
{
    if (!stripe.hasCeiling)
        m_CeilingSum += size;
    else if (stripe.used > stripe.ceiling)
    {
        m_CeilingSum += stripe.used - stripe.ceiling;
        stripe.ceiling = stripe.used;
    }
    if (m_CeilingSum <= m_Peak)
        return;
    // Only with every ceiling withdrawn is the sum the used size itself.
    WithdrawCeilingsWhileOverPeak(stripe);
    m_Peak = std::max(m_Peak, m_CeilingSum);
}

// With both locks held: the stripe's used size counts in the sum again.
template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::WithdrawCeiling(Stripe& stripe)
{
    if (!stripe.hasCeiling)
        return;
    m_CeilingSum -= stripe.ceiling - stripe.used;
    stripe.ceiling = 0;
    stripe.hasCeiling = false;
    m_StripesWithCeiling &= ~StripeBit(stripe);
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::WithdrawCeilingsWhileOverPeak(Stripe& lockedStripe)
{
    WithdrawCeiling(lockedStripe);
    while (m_CeilingSum > m_Peak && m_StripesWithCeiling != 0)
    {
        Stripe& stripe = m_Stripes[std::countr_zero(m_StripesWithCeiling)];
        SpinLock::AutoLock lock(stripe.lock);
        WithdrawCeiling(stripe);
    }
}

// With both locks held: hands the stripe its share of the room under the
// peak, in place of what it held, so the room goes where blocks are taken.
template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::GrantCeiling(Stripe& stripe)
{
    WithdrawCeiling(stripe);
    const std::size_t grant = std::min(m_Peak - m_CeilingSum, stripe.share);
    if (grant < kSmallestCeilingGrant)
        return;
    stripe.grantedInFull = grant == stripe.share;
    stripe.hasCeiling = true;
    stripe.ceiling = stripe.used + grant;
    m_CeilingSum += grant;
    m_StripesWithCeiling |= StripeBit(stripe);
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::Reallocate(void* p, std::size_t size, std::size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    if (size > kMaxSize || align > kMaxAlign)
        return nullptr;
    align = std::max<std::size_t>(align, 1);
    const DefaultAllocationHeader& header = *DefaultHeaderOf(p);
    // Blocks the thread recycler hands out are rounded to its size classes
    // and a new alignment changes the layout: those move.
    constexpr std::size_t kLargestRecycled = RawBlockRecycler<LLAlloc>::kLargestRecycledSize;
    if (DefaultBlockAlign(header) != align ||
        DefaultRawSize(DefaultBlockSize(header), align) <= kLargestRecycled ||
        DefaultRawSize(size, align) <= kLargestRecycled)
        return MoveBlock(p, size, align);
    return ResizeRawBlock(p, size, align);
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::MoveBlock(void* p, std::size_t size, std::size_t align)
{
    void* moved = AllocateBlock(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, p, std::min(size, DefaultBlockSize(*DefaultHeaderOf(p))));
    Deallocate(p);
    return moved;
}

// Under the allocator's lock throughout, and the block's stripe's until its
// old bit is cleared: once the heap moves the block it may hand the old
// address to another thread, whose registration of it waits on that stripe.
// The tables for the new place are had before the heap is asked, so a moved
// block is always registered again; the figures, which are read under the
// allocator's lock, never show it half moved.
template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::ResizeRawBlock(void* p, std::size_t size, std::size_t align)
{
    const DefaultAllocationHeader& header = *DefaultHeaderOf(p);
    const std::size_t oldSize = DefaultBlockSize(header);
    const std::size_t oldGap = DefaultBlockGap(p, header);
    char* raw = reinterpret_cast<char*>(DefaultHeaderOf(p)) - oldGap;

    SpinLock::AutoLock allocatorLock(m_Lock);
    void* user;
    {
        Stripe& stripe = StripeOf(p);
        SpinLock::AutoLock stripeLock(stripe.lock);
        std::uintptr_t* region = FindRegionLocked(stripe, p);
        if (region == nullptr || !AddressMap::RegionContains(region, p) ||
            !m_AddressMap.KeepTablesForOneInsertion(m_ResizeSpare))
            return nullptr;
        char* resized = static_cast<char*>(LLAlloc::Realloc(raw, DefaultRawSize(size, align)));
        if (resized == nullptr)
            return nullptr;

        const std::size_t newGap = (align - 1) - ((reinterpret_cast<std::uintptr_t>(resized) + 7) & (align - 1));
        if (newGap != oldGap)
            std::memmove(resized + newGap + kDefaultHeaderSize, resized + oldGap + kDefaultHeaderSize,
                         std::min(size, oldSize));
        user = PlaceDefaultBlock(resized, size, align, m_AllocatorIdentifier);
        if (user == p)
        {
            ResizeInStripe(stripe, oldSize, size);
            return user;
        }
        UnregisterLocked(stripe, region, p, oldSize, align);
    }
    // The tables kept above make this registration certain.
    Stripe& stripe = StripeOf(user);
    SpinLock::AutoLock stripeLock(stripe.lock);
    static_cast<void>(RegisterLocked(stripe, user, size, align, m_ResizeSpare));
    return user;
}

// With both locks held: a block of the stripe changed its size in place.
template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::ResizeInStripe(Stripe& stripe, std::size_t oldSize, std::size_t size)
{
    if (size >= oldSize)
    {
        stripe.used += size - oldSize;
        KeepPeakExact(stripe, size - oldSize);
    }
    else
    {
        stripe.used -= oldSize - size;
        if (!stripe.hasCeiling)
            m_CeilingSum -= oldSize - size;
    }
    GrantCeiling(stripe);
}

// With the stripe's lock held: false, with nothing changed, unless p is in
// the leaf at hand with another block beside it and the stripe has a ceiling;
// header receives a copy of p's.
template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::UnregisterAtHand(Stripe& stripe, const void* p, DefaultAllocationHeader& header)
{
    std::uintptr_t* leaf = stripe.LeafAtHand(p);
    if (leaf == nullptr || !stripe.hasCeiling || !AddressMap::RemoveFromLeafKeepingIt(leaf, p))
        return false;
    header = *DefaultHeaderOf(p);
    TakeFromStripe(stripe, DefaultBlockSize(header), DefaultBlockAlign(header), 0);
    return true;
}

// With the stripe's lock held: refused for a pointer that is not a block of
// this allocator, when its leaf or region is at hand.
template <class LLAlloc>
typename MirunDefaultAllocator<LLAlloc>::Outcome MirunDefaultAllocator<LLAlloc>::UnregisterInStripe(Stripe& stripe,
                                                                                                  void* p)
{
    DefaultAllocationHeader header{};
    if (UnregisterAtHand(stripe, p, header))
        return Outcome::kDone;
    if (std::uintptr_t* leaf = stripe.LeafAtHand(p); leaf != nullptr && !AddressMap::LeafContains(leaf, p))
        return Outcome::kRefused;
    std::uintptr_t* region = stripe.region.Find(AddressMap::RegionKey(p));
    if (region == nullptr)
        return Outcome::kNeedsAllocatorLock;
    if (!stripe.hasCeiling)
        return AddressMap::RegionContains(region, p) ? Outcome::kNeedsAllocatorLock : Outcome::kRefused;
    std::size_t tableBytes = 0;
    switch (m_AddressMap.RemoveFromRegionUnlessLast(region, p, tableBytes, stripe.kept))
    {
    case AddressMap::RegionRemoval::kNotMember:
        return Outcome::kRefused;
    case AddressMap::RegionRemoval::kLastInRegion:
        return Outcome::kNeedsAllocatorLock;
    case AddressMap::RegionRemoval::kRemoved:
        break;
    }
    ForgetReleasedLeaf(stripe, p, tableBytes);
    TakeFromStripe(stripe, p, tableBytes);
    return Outcome::kDone;
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::UnregisterUnderAllocatorLock(Stripe& stripe, void* p)
{
    SpinLock::AutoLock allocatorLock(m_Lock);
    SpinLock::AutoLock stripeLock(stripe.lock);
    std::uintptr_t* region = FindRegionLocked(stripe, p);
    if (region == nullptr || !AddressMap::RegionContains(region, p))
        return false;
    const DefaultAllocationHeader& header = *DefaultHeaderOf(p);
    UnregisterLocked(stripe, region, p, DefaultBlockSize(header), DefaultBlockAlign(header));
    return true;
}

// p's bytes may already be gone: size and align are its header's.
template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::UnregisterLocked(Stripe& stripe, std::uintptr_t* region, const void* p,
                                                      std::size_t size, std::size_t align)
{
    std::size_t tableBytes = 0;
    RemoveFromRegion(stripe, region, p, tableBytes);
    if (region[0] == 0)
    {
        tableBytes += m_AddressMap.ReleaseRegionIfEmpty(p);
        stripe.region.Forget(AddressMap::RegionKey(p));
    }
    TakeFromStripe(stripe, size, align, tableBytes);
    if (!stripe.hasCeiling)
        m_CeilingSum -= size;
    GrantCeiling(stripe);
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* p)
{
    if (p == nullptr || !AddressMap::CanMap(p))
        return false;
    Stripe& stripe = StripeOf(p);
    if (!stripe.lock.TryLock())
        return DeallocateBeyondHand(p);
    DefaultAllocationHeader header{};
    if (!UnregisterAtHand(stripe, p, header))
        return DeallocateHoldingStripe(stripe, p);
    stripe.lock.Unlock();
    GiveBackRawBlock(p, header);
    return true;
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::DeallocateBeyondHand(void* p)
{
    Stripe& stripe = StripeOf(p);
    stripe.lock.Lock();
    return DeallocateHoldingStripe(stripe, p);
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::DeallocateHoldingStripe(Stripe& stripe, void* p)
{
    Outcome outcome = UnregisterInStripe(stripe, p);
    stripe.lock.Unlock();
    if (outcome == Outcome::kNeedsAllocatorLock)
        outcome = UnregisterUnderAllocatorLock(stripe, p) ? Outcome::kDone : Outcome::kRefused;
    if (outcome == Outcome::kRefused)
        return false;
    GiveBackRawBlock(p, *DefaultHeaderOf(p));
    return true;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::GiveBackRawBlock(void* p, DefaultAllocationHeader header)
{
    RawBlockRecycler<LLAlloc>::GiveBack(reinterpret_cast<char*>(DefaultHeaderOf(p)) - DefaultBlockGap(p, header),
                                        DefaultRawSize(DefaultBlockSize(header), DefaultBlockAlign(header)));
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::Contains(const void* p)
{
    if (!AddressMap::CanMap(p))
        return false;
    Stripe& stripe = StripeOf(p);
    {
        SpinLock::AutoLock lock(stripe.lock);
        if (std::uintptr_t* leaf = stripe.LeafAtHand(p))
            return AddressMap::LeafContains(leaf, p);
        if (const std::uintptr_t* region = stripe.region.Find(AddressMap::RegionKey(p)))
            return AddressMap::RegionContains(region, p);
    }
    SpinLock::AutoLock allocatorLock(m_Lock);
    SpinLock::AutoLock stripeLock(stripe.lock);
    const std::uintptr_t* region = FindRegionLocked(stripe, p);
    return region != nullptr && AddressMap::RegionContains(region, p);
}

template <class LLAlloc>
std::size_t MirunDefaultAllocator<LLAlloc>::GetPtrSize(const void* p) const
{
    return DefaultBlockSize(*DefaultHeaderOf(p));
}

// Every stripe held at once, so the sum is one moment's.
template <class LLAlloc>
typename MirunDefaultAllocator<LLAlloc>::Figures MirunDefaultAllocator<LLAlloc>::SumStripes() const
{
    Figures sum;
    SpinLock::AutoLock allocatorLock(m_Lock);
    for (Stripe& stripe : m_Stripes)
        stripe.lock.Lock();
    for (const Stripe& stripe : m_Stripes)
    {
        sum.used += stripe.used;
        sum.overhead += stripe.overhead;
        sum.count += stripe.count;
    }
    for (Stripe& stripe : m_Stripes)
        stripe.lock.Unlock();
    return sum;
}

template <class LLAlloc>
std::size_t MirunDefaultAllocator<LLAlloc>::GetTotalUsedSize() const
{
    const Figures sum = SumStripes();
    return sum.used + sum.overhead;
}

template <class LLAlloc>
std::size_t MirunDefaultAllocator<LLAlloc>::GetPeakUsedSize() const
{
    SpinLock::AutoLock lock(m_Lock);
    return m_Peak;
}

template class MirunDefaultAllocator<LowLevelAllocator>;
