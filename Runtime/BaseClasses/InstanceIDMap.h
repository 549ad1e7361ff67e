#pragma once

#include <atomic>
#include <cstdint>

class Object;

// The map from instance ID to living object: a flat open-addressing table
// keyed by an integer hash, so a lookup allocates nothing and touches few
// cache lines.
//
// Writers (insert, erase) must be serialised by the caller (the
// object-registry lock). Readers may run on any thread at the same time as a
// writer: every bucket word is atomic, a writer fills a bucket's value before
// its key, a rehash builds a new table and publishes it with one store, and a
// replaced table is freed only once no reader is inside the map.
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

    Object* Find(int instanceID) const;

    // Calls visit(instanceID, object) for every live pair, in bucket order.
    template <class Visitor> void ForEach(Visitor&& visit) const;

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

    struct Table
    {
        std::uint32_t bucketCount;
        Table* nextRetired;
        Bucket* buckets;
    };

    struct ProbeResult
    {
        std::uint32_t bucket;
        bool found;
    };

    // Keeps replaced tables alive while a reader may still walk them.
    class ReaderScope
    {
    public:
        explicit ReaderScope(std::atomic<int>& readers) : m_Readers(readers) { m_Readers.fetch_add(1); }
        ~ReaderScope() { m_Readers.fetch_sub(1); }
        ReaderScope(const ReaderScope&) = delete;
        ReaderScope& operator=(const ReaderScope&) = delete;

    private:
        std::atomic<int>& m_Readers;
    };

    static Table* AllocateTable(std::uint32_t bucketCount);
    static void FreeTable(Table* table);
    static bool IsMarkerKey(int instanceID);
    static std::uint32_t HashInstanceID(int instanceID);
    static std::uint32_t SmallestBucketCountHolding(std::uint32_t count);

    ProbeResult Probe(const Table& table, int instanceID) const;
    void GrowIfNeeded();
    void ShrinkIfSparse();
    void Rehash(std::uint32_t bucketCount);
    void SetThresholds(std::uint32_t bucketCount);
    void FreeRetiredTablesIfUnread();
    void FreeRetiredTables();

    std::uint32_t m_DeletedCount = 0;
    std::uint32_t m_ElementCount = 0;
    std::uint32_t m_ShrinkThreshold = 0;
    std::uint32_t m_GrowThreshold = 0;
    bool m_ConsiderShrink = false;
    std::atomic<Table*> m_Table{nullptr};
    Table* m_RetiredTables = nullptr;
    mutable std::atomic<int> m_ActiveReaders{0};
};

template <class Visitor> void InstanceIDMap::ForEach(Visitor&& visit) const
{
    ReaderScope reading(m_ActiveReaders);
    const Table* table = m_Table.load();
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
