/*
 * Exercises node allocation that takes a single node from a pool and several from the heap.
 * Allocate and Deallocate pass the pool in as callbacks, and its record of sizes and pointers
 * shows which way a request went. The same count has to be given on both sides, since it decides
 * where a block is returned.
 */
#include "Runtime/Utilities/PooledNodeAllocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
struct Node
{
    void* links[3];
    std::uint64_t value;
};

// Stands in for a pool, noting every block it hands out or takes back.
struct RecordingPool
{
    void* Take(std::size_t size)
    {
        taken.push_back(size);
        return exhausted ? nullptr : &block;
    }
    void Return(void* returnedBlock) { returned.push_back(returnedBlock); }

    Node block{};
    bool exhausted = false;
    std::vector<std::size_t> taken;
    std::vector<void*> returned;
};

Node* Allocate(RecordingPool& pool, std::size_t count)
{
    return AllocatePooledNodes<Node>(count, [&pool](std::size_t size) { return pool.Take(size); });
}

void Deallocate(RecordingPool& pool, Node* nodes, std::size_t count)
{
    DeallocatePooledNodes(nodes, count, [&pool](void* block) { pool.Return(block); });
}

TEST(PooledNodeAllocation, OneNodeComesFromThePoolAndGoesBackToIt)
{
    RecordingPool pool;
    Node* node = Allocate(pool, 1);
    EXPECT_EQ(node, &pool.block);
    EXPECT_EQ(pool.taken, std::vector<std::size_t>{sizeof(Node)});
    Deallocate(pool, node, 1);
    EXPECT_EQ(pool.returned, std::vector<void*>{&pool.block});
}

TEST(PooledNodeAllocation, SeveralNodesComeFromTheHeapWithoutTouchingThePool)
{
    RecordingPool pool;
    Node* nodes = Allocate(pool, 5);
    ASSERT_NE(nodes, nullptr);
    // Writes every byte of all five nodes, so a block that is too short can show up under a memory
    // checker.
    std::memset(nodes, 0xAB, 5 * sizeof(Node));
    Deallocate(pool, nodes, 5);
    EXPECT_TRUE(pool.taken.empty());
    EXPECT_TRUE(pool.returned.empty());
}

TEST(PooledNodeAllocation, FailuresThrowInsteadOfHandingOutTooLittle)
{
    RecordingPool pool;
    pool.exhausted = true;
    EXPECT_THROW(Allocate(pool, 1), std::bad_alloc);

    // Its byte size would wrap around to a handful of bytes.
    const std::size_t wrappingCount = std::numeric_limits<std::size_t>::max() / sizeof(Node) + 2;
    // With a 32-byte node and 64-bit sizes the count is 2^59 + 1, and its product wraps to 32
    // bytes.
    EXPECT_THROW(Allocate(pool, wrappingCount), std::bad_array_new_length);
    // The one entry is the exhausted single-node request; the wrapping count was refused without
    // asking the pool.
    EXPECT_EQ(pool.taken.size(), 1u);
}
} // namespace
