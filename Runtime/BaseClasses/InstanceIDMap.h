#pragma once

#include <atomic>
#include <cstdint>

class Object;

// The map from instance ID to living object: a flat open-addressing table
// keyed by an integer hash, so a lookup allocates nothing and touches few
// cache lines.
//
// Writers (insert, erase) must be serialised by the caller (the
// object-registry lock). A reader may run at the same time as a writer: every
// bucket word is atomic, a writer fills a bucket's value before its key, and a
// rehash builds a new table and publishes it with one store. The replaced
// table is kept, since a reader may still be walking it, until the owner calls
// FreeRetiredTables at a moment when no reader without the lock is inside the
// map. Readers pay for nothing but their probe.
class InstanceIDMap
{
public:
    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;
    static constexpr std::uint32_t kMinBucketCount = 32;

    // The table starts with the smallest power of two, at least 32, that is
    // not below the hint.
    explicit InstanceIDMap(std::uint32_t sizeHint);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // False when the key is present already (the first object stays) or is
    // one of the two marker keys, which no object can have.
    bool Insert(int instanceID, Object* object);
    // Leaves the deleted marker in the bucket; false when the key is absent.
    bool Erase(int instanceID);

    // Inline: resolving a reference is the engine's hottest lookup.
    Object* Find(int instanceID) const;

    // Calls visit(instanceID, object) for every live pair, in bucket order.
    template <class Visitor> void ForEach(Visitor&& visit) const;

    // Tables replaced by a rehash since the last call. Call it under the
    // writers' lock, from the thread that reads without the lock (or when none
    // exists), between two of its lookups.
    bool HasRetiredTables() const { return m_HasRetiredTables.load(std::memory_order_relaxed); }
    void FreeRetiredTables();

    std::uint32_t GetBucketCount() const;
    // Occupied buckets, deleted markers included.
    std::uint32_t GetElementCount() const { return m_ElementCount; }
    std::uint32_t GetDeletedCount() const { return m_DeletedCount; }
    std::uint32_t GetLiveCount() const { return m_ElementCount - m_DeletedCount; }

private:
    struct Bucket
    {
        std::atomic<int> key;
        std::atomic<Object*> value;
    };
    // Bucket values are object addresses: a bucket is two words on 64-bit.
    static_assert(sizeof(Bucket) == 2 * sizeof(void*), "bucket value must be pointer-sized");

    // The header fills a cache line of its own and the table starts on one, so
    // that no 16-byte bucket straddles two lines and a probe touches one.
    struct alignas(64) Table
    {
        std::uint32_t bucketCount;
        Table* nextRetired;
        Bucket* buckets;
    };

    static constexpr std::uint32_t kNoBucket = ~0u;

    struct ProbeResult
    {
        std::uint32_t bucket;
        bool found;
    };

    static Table* AllocateTable(std::uint32_t bucketCount);
    static void FreeTable(Table* table);
    static bool IsMarkerKey(int instanceID) { return instanceID == kEmptyKey || instanceID == kDeletedKey; }
    static std::uint32_t HashInstanceID(int instanceID);
    static std::uint32_t SmallestBucketCountHolding(std::uint32_t count);

    ProbeResult Probe(const Table& table, int instanceID) const;
    void GrowIfNeeded();
    void ShrinkIfSparse();
    void Rehash(std::uint32_t bucketCount);
    void SetThresholds(std::uint32_t bucketCount);

    std::uint32_t m_DeletedCount = 0;
    std::uint32_t m_ElementCount = 0;
    std::uint32_t m_ShrinkThreshold = 0;
    std::uint32_t m_GrowThreshold = 0;
    bool m_ConsiderShrink = false;
    std::atomic<Table*> m_Table{nullptr};
    Table* m_RetiredTables = nullptr;
    std::atomic<bool> m_HasRetiredTables{false};
};

// Robert Jenkins' 32-bit integer hash: spreads the even, clustered instance IDs
// over the whole table.
inline std::uint32_t InstanceIDMap::HashInstanceID(int instanceID)
{
    std::uint32_t a = static_cast<std::uint32_t>(instanceID);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// Probe offsets grow by one each step (triangular numbers), which visits every
// bucket of a power-of-two table. The first deleted bucket on the way is where
// an absent key would go.
inline InstanceIDMap::ProbeResult InstanceIDMap::Probe(const Table& table, int instanceID) const
{
    const std::uint32_t mask = table.bucketCount - 1;
    std::uint32_t bucket = HashInstanceID(instanceID) & mask;
    std::uint32_t firstDeleted = kNoBucket;
    for (std::uint32_t step = 1; step <= table.bucketCount; ++step)
    {
        const int key = table.buckets[bucket].key.load(std::memory_order_acquire);
        if (key == kEmptyKey)
            return {firstDeleted != kNoBucket ? firstDeleted : bucket, false};
        if (key == instanceID)
            return {bucket, true};
        if (key == kDeletedKey && firstDeleted == kNoBucket)
            firstDeleted = bucket;
        bucket = (bucket + step) & mask;
    }
    return {firstDeleted, false};
}

// The probe of Probe without the insertion place, which a lookup never needs.
inline Object* InstanceIDMap::Find(int instanceID) const
{
    const Table* table = m_Table.load(std::memory_order_acquire);
    if (table == nullptr || IsMarkerKey(instanceID))
        return nullptr;
    const std::uint32_t mask = table->bucketCount - 1;
    std::uint32_t index = HashInstanceID(instanceID) & mask;
    for (std::uint32_t step = 1; step <= table->bucketCount; ++step)
    {
        const Bucket& bucket = table->buckets[index];
        const int key = bucket.key.load(std::memory_order_acquire);
        if (key == instanceID)
        {
            // Another thread may erase this key and reuse the bucket while we
            // read: the value only counts if the key is still ours after it.
            Object* object = bucket.value.load(std::memory_order_acquire);
            return bucket.key.load(std::memory_order_acquire) == instanceID ? object : nullptr;
        }
        if (key == kEmptyKey)
            return nullptr;
        index = (index + step) & mask;
    }
    return nullptr;
}

template <class Visitor> void InstanceIDMap::ForEach(Visitor&& visit) const
{
    const Table* table = m_Table.load(std::memory_order_acquire);
    if (table == nullptr)
        return;
    for (std::uint32_t i = 0; i < table->bucketCount; ++i)
    {
        const int key = table->buckets[i].key.load(std::memory_order_acquire);
        if (IsMarkerKey(key))
            continue;
        Object* object = table->buckets[i].value.load(std::memory_order_relaxed);
        if (object != nullptr)
            visit(key, object);
    }
}
