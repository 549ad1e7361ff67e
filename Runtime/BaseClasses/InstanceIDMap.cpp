/*
 * Maps instance IDs to objects in an open-addressed hash table that can be read while it is being
 * changed. Insert and Erase publish single buckets through atomic keys, and Rehash swaps in a
 * whole new table with one pointer store. Replaced tables wait on a retired list until
 * FreeRetiredTables. No lock is taken here, so calls that change the map must not overlap.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// The gap between the loads prevents thrashing: a table under 0.2 full is still under 0.4 full
// once halved, so it does not grow straight back.
constexpr float kInstanceIDMapGrowLoad = 0.5f;
constexpr float kInstanceIDMapShrinkLoad = 0.2f;
} // namespace

// The hint counts buckets, not entries, so growth starts once entries pass half the rounded-up
// size.
InstanceIDMap::InstanceIDMap(std::uint32_t sizeHint)
{
    std::uint32_t bucketCount = kMinBucketCount;
    while (bucketCount < sizeHint)
        bucketCount *= 2;
    m_Table.store(AllocateTable(bucketCount));
    SetThresholds(bucketCount);
}

InstanceIDMap::~InstanceIDMap()
{
    FreeTable(m_Table.load());
    FreeRetiredTables();
}

std::uint32_t InstanceIDMap::SmallestBucketCountHolding(std::uint32_t count)
{
    std::uint32_t bucketCount = kMinBucketCount;
    while (count >= bucketCount / 2)
        bucketCount *= 2;
    return bucketCount;
}

InstanceIDMap::Table* InstanceIDMap::AllocateTable(std::uint32_t bucketCount)
{
    const std::size_t bytes = sizeof(Table) + sizeof(Bucket) * bucketCount;
    void* memory = MallocWithLabel(bytes, alignof(Table), kMemSTL);
    if (memory == nullptr)
        return nullptr;
    // Header and buckets share one block, so a single free releases both.
    Table* table = new (memory) Table{bucketCount, nullptr, reinterpret_cast<Bucket*>(static_cast<Table*>(memory) + 1)};
    for (std::uint32_t i = 0; i < bucketCount; ++i)
    {
        Bucket* bucket = new (&table->buckets[i]) Bucket;
        bucket->key.store(kEmptyKey, std::memory_order_relaxed);
        bucket->value.store(nullptr, std::memory_order_relaxed);
    }
    return table;
}

void InstanceIDMap::FreeTable(Table* table)
{
    FreeWithLabel(table, kMemSTL);
}

void InstanceIDMap::SetThresholds(std::uint32_t bucketCount)
{
    m_GrowThreshold = static_cast<std::uint32_t>(bucketCount * kInstanceIDMapGrowLoad);
    m_ShrinkThreshold = static_cast<std::uint32_t>(bucketCount * kInstanceIDMapShrinkLoad);
}

std::uint32_t InstanceIDMap::GetBucketCount() const
{
    const Table* table = m_Table.load();
    return table != nullptr ? table->bucketCount : 0;
}

bool InstanceIDMap::Insert(int instanceID, Object* object)
{
    if (IsMarkerKey(instanceID))
        return false;
    // Erase only sets this flag, so a run of erases never rehashes; the next insert does the work
    // once.
    if (m_ConsiderShrink)
    {
        ShrinkIfSparse();
        m_ConsiderShrink = false;
    }
    GrowIfNeeded();

    Table* table = m_Table.load();
    if (table == nullptr)
        return false;
    const ProbeResult probe = Probe(*table, instanceID);
    if (probe.found || probe.bucket == kNoBucket)
        return false;

    Bucket& bucket = table->buckets[probe.bucket];
    // m_ElementCount counts used buckets, deleted markers included, so reusing a marker leaves it
    // unchanged.
    if (bucket.key.load(std::memory_order_relaxed) == kDeletedKey)
        --m_DeletedCount;
    else
        ++m_ElementCount;
    // Value first: a reader that sees the key must see its object.
    bucket.value.store(object, std::memory_order_relaxed);
    bucket.key.store(instanceID, std::memory_order_release);
    return true;
}

bool InstanceIDMap::Erase(int instanceID)
{
    if (IsMarkerKey(instanceID))
        return false;
    Table* table = m_Table.load();
    if (table == nullptr)
        return false;
    const ProbeResult probe = Probe(*table, instanceID);
    if (!probe.found)
        return false;

    Bucket& bucket = table->buckets[probe.bucket];
    // A marker rather than an empty key, because a probe for another ID may have to pass this
    // bucket.
    bucket.key.store(kDeletedKey, std::memory_order_release);
    bucket.value.store(nullptr, std::memory_order_relaxed);
    ++m_DeletedCount;
    m_ConsiderShrink = true;
    return true;
}

void InstanceIDMap::GrowIfNeeded()
{
    if (m_ElementCount + 1 <= m_GrowThreshold)
        return;
    // Markers count towards the trigger but not the new size. With 64 buckets, 20 live entries and
    // 12 markers, the next insert rehashes to 64 again, just to clear the markers.
    if (GetBucketCount() < SmallestBucketCountHolding(m_ElementCount + 1))
        Rehash(SmallestBucketCountHolding(GetLiveCount() + 1));
}

void InstanceIDMap::ShrinkIfSparse()
{
    const std::uint32_t live = GetLiveCount();
    const std::uint32_t bucketCount = GetBucketCount();
    if (live >= m_ShrinkThreshold || bucketCount <= kMinBucketCount)
        return;
    std::uint32_t shrunk = bucketCount / 2;
    // With 1024 buckets and 50 live entries this stops at 128, if the minimum allows, since 50 is
    // not below 25.
    while (shrunk > kMinBucketCount && live < static_cast<std::uint32_t>(shrunk * kInstanceIDMapShrinkLoad))
        shrunk /= 2;
    while (live >= shrunk / 2)
        shrunk *= 2;
    Rehash(shrunk);
}

// Builds the new table privately and publishes it with one store; deleted
// markers are dropped on the way. When memory runs out the old table stays,
// which still has room since it is never more than half full.
void InstanceIDMap::Rehash(std::uint32_t bucketCount)
{
    Table* newTable = AllocateTable(bucketCount);
    if (newTable == nullptr)
        return;
    Table* oldTable = m_Table.load();
    std::uint32_t live = 0;
    if (oldTable != nullptr)
    {
        for (std::uint32_t i = 0; i < oldTable->bucketCount; ++i)
        {
            const int key = oldTable->buckets[i].key.load(std::memory_order_relaxed);
            if (IsMarkerKey(key))
                continue;
            // Live keys are unique and the new table has room, so the probe ends at a free bucket.
            const ProbeResult probe = Probe(*newTable, key);
            newTable->buckets[probe.bucket].value.store(oldTable->buckets[i].value.load(std::memory_order_relaxed),
                                                        std::memory_order_relaxed);
            newTable->buckets[probe.bucket].key.store(key, std::memory_order_relaxed);
            ++live;
        }
    }
    // Release order makes the relaxed bucket writes above visible to a reader that acquires the
    // new pointer.
    m_Table.store(newTable, std::memory_order_release);
    m_ElementCount = live;
    m_DeletedCount = 0;
    SetThresholds(bucketCount);
    if (oldTable != nullptr)
    {
        // A reader may still be probing the old table, so it is retired, not freed.
        oldTable->nextRetired = m_RetiredTables;
        m_RetiredTables = oldTable;
        m_HasRetiredTables.store(true, std::memory_order_relaxed);
    }
}

// Call only when no reader can still hold a table loaded before the last rehash.
void InstanceIDMap::FreeRetiredTables()
{
    while (m_RetiredTables != nullptr)
    {
        Table* next = m_RetiredTables->nextRetired;
        FreeTable(m_RetiredTables);
        m_RetiredTables = next;
    }
    m_HasRetiredTables.store(false, std::memory_order_relaxed);
}
