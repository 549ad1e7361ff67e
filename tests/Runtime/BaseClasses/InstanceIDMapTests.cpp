/*
 * Tests of InstanceIDMap, a hash map from int IDs to Object pointers, observed through its results
 * and its bucket, element and deleted counts. The first tests pin the sizing and the marker
 * scheme: an erased entry leaves a marker that still counts as an element until an insert reuses
 * it or a rehash drops it. The later ones fill and empty tables around the half-full threshold,
 * then run lookups on one thread while another inserts and erases. Objects are made-up addresses
 * that are compared but not dereferenced here.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/InstanceIDMap.h"

namespace
{
Object* FakeObject(int n)
{
    // The added 16 keeps the result non-null even for 0, so it can't be mistaken for a failed
    // Find: 0 gives address 16, 1 gives 32.
    return reinterpret_cast<Object*>(static_cast<std::uintptr_t>(n) * 16 + 16);
}

TEST(InstanceIDMap, SizeHintGivesAPowerOfTwoOfAtLeast32)
{
    EXPECT_EQ(InstanceIDMap(131072).GetBucketCount(), 131072u);
    EXPECT_EQ(InstanceIDMap(100).GetBucketCount(), 128u);
    EXPECT_EQ(InstanceIDMap(0).GetBucketCount(), 32u);
}

TEST(InstanceIDMap, InsertKeepsTheFirstObjectAndEraseLeavesAMarker)
{
    InstanceIDMap map(32);
    EXPECT_TRUE(map.Insert(-12, FakeObject(1)));
    EXPECT_FALSE(map.Insert(-12, FakeObject(2)));
    EXPECT_EQ(map.Find(-12), FakeObject(1));
    EXPECT_EQ(map.Find(-14), nullptr);

    EXPECT_TRUE(map.Erase(-12));
    EXPECT_FALSE(map.Erase(-12));
    EXPECT_EQ(map.Find(-12), nullptr);
    // The element count includes markers, so one erased entry reads as 1 element and 1 deleted.
    EXPECT_EQ(map.GetElementCount(), 1u);
    EXPECT_EQ(map.GetDeletedCount(), 1u);

    // The marker keys name no object and must not disturb the counts.
    for (int marker : {InstanceIDMap::kEmptyKey, InstanceIDMap::kDeletedKey})
    {
        EXPECT_FALSE(map.Insert(marker, FakeObject(3)));
        EXPECT_FALSE(map.Erase(marker));
        EXPECT_EQ(map.Find(marker), nullptr);
    }
    EXPECT_EQ(map.GetElementCount(), 1u);
    EXPECT_EQ(map.GetDeletedCount(), 1u);
}

TEST(InstanceIDMap, ReinsertingAnErasedKeyReusesItsBucket)
{
    InstanceIDMap map(32);
    for (int i = 1; i <= 10; ++i)
        map.Insert(i * 2, FakeObject(i));
    // Key 8 leaves a marker, and putting it back must take that bucket over: 10 elements and 0
    // deleted, not 11 and 1.
    map.Erase(8);
    EXPECT_TRUE(map.Insert(8, FakeObject(99)));
    EXPECT_EQ(map.GetElementCount(), 10u);
    EXPECT_EQ(map.GetDeletedCount(), 0u);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    EXPECT_EQ(map.Find(8), FakeObject(99));
}

TEST(InstanceIDMap, GrowsPastHalfFullAndShrinksAfterErasuresButNotBelow32)
{
    InstanceIDMap map(32);
    for (int i = 1; i <= 16; ++i)
        map.Insert(i * 2, FakeObject(i));
    EXPECT_EQ(map.GetBucketCount(), 32u);
    // 16 entries in 32 buckets is exactly half and still fits; the 17th doubles the table.
    map.Insert(34, FakeObject(17));
    EXPECT_EQ(map.GetBucketCount(), 64u);

    InstanceIDMap sparse(1024);
    for (int i = 1; i <= 100; ++i)
        sparse.Insert(-10 - i * 2, FakeObject(i));
    for (int i = 1; i <= 95; ++i)
        sparse.Erase(-10 - i * 2);
    EXPECT_EQ(sparse.GetBucketCount(), 1024u) << "erasing alone releases nothing";
    // Resizing is decided on insert. Of 100 entries 95 are markers by now, so this insert rebuilds
    // the table with the 5 survivors plus the new key, 6 live in all.
    sparse.Insert(-1000, FakeObject(500));
    EXPECT_EQ(sparse.GetBucketCount(), 32u);
    EXPECT_EQ(sparse.GetDeletedCount(), 0u);
    EXPECT_EQ(sparse.GetLiveCount(), 6u);
    for (int i = 96; i <= 100; ++i)
        EXPECT_EQ(sparse.Find(-10 - i * 2), FakeObject(i));

    // A marker in a table already at the minimum must not make the next insert shrink it further.
    InstanceIDMap small(32);
    small.Insert(2, FakeObject(1));
    small.Erase(2);
    small.Insert(4, FakeObject(2));
    EXPECT_EQ(small.GetBucketCount(), 32u);
}

// In a table just below its grow threshold the probe chains are long: every
// key that stays must still be found past the markers of erased ones.
TEST(InstanceIDMap, LookupsPassTheMarkersOfErasedKeys)
{
    InstanceIDMap map(32);
    for (int i = 1; i <= 16; ++i)
        map.Insert(i * 2, FakeObject(i));
    ASSERT_EQ(map.GetBucketCount(), 32u);
    for (int i = 1; i <= 16; i += 2)
        map.Erase(i * 2);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(map.Find(i * 2), i % 2 == 0 ? FakeObject(i) : nullptr) << i * 2;
}

TEST(InstanceIDMap, ForEachVisitsLivePairsOnly)
{
    InstanceIDMap map(32);
    map.Insert(2, FakeObject(1));
    map.Insert(4, FakeObject(2));
    map.Insert(6, FakeObject(3));
    map.Erase(4);
    int sum = 0;
    map.ForEach([&](int id, Object*) { sum += id; });
    // Keys 2 and 6 remain, so the sum is 8; visiting the erased 4 would make it 12.
    EXPECT_EQ(sum, 8);
}

// The main thread looks objects up without the lock while the loading thread
// inserts (and so rehashes): objects that were there all along must always
// be found.
TEST(InstanceIDMap, LookupsStaySoundWhileAnotherThreadInsertsAndRehashes)
{
    InstanceIDMap map(32);
    constexpr int kResident = 12;
    for (int i = 1; i <= kResident; ++i)
        map.Insert(-10 - i * 2, FakeObject(i));

    std::atomic<bool> writerDone{false};
    std::thread writer([&] {
        for (int i = 1; i <= 200000; ++i)
        {
            map.Insert(i * 2, FakeObject(i));
            // At i = 3 this erases key 4, inserted one step earlier, so markers pile up among the
            // new entries. Writer keys are positive and resident keys negative, so residents are
            // not touched.
            if (i % 3 == 0)
                map.Erase((i - 1) * 2);
        }
        writerDone.store(true);
    });

    int misses = 0;
    long lookups = 0;
    while (!writerDone.load())
    {
        for (int i = 1; i <= kResident; ++i, ++lookups)
            misses += map.Find(-10 - i * 2) != FakeObject(i);
    }
    writer.join();
    EXPECT_EQ(misses, 0) << "in " << lookups << " lookups";
    // Shows that the table did grow during the run; without a rehash, zero misses would prove
    // little.
    EXPECT_GT(map.GetBucketCount(), 32u);
}
} // namespace
