/*
 * Checks how ViewIDAllocator turns numbered batches into view IDs, when it asks for more, and whom
 * it names as an ID's owner. Batch n covers the IDs from n times the batch size up to the next
 * batch. A server hands batches out and records their owners; a client knows just the batches it
 * received.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Network/ViewIDAllocator.h"

namespace {

TEST(ViewIDAllocator, ServerStartsWithBatchZeroAndNeverHandsOutIDZero)
{
    ViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, -1);
    // GiveNextBatch records the owner and returns the batch number; AddBatch then makes its IDs
    // available here.
    allocator.AddBatch(*allocator.GiveNextBatch(0));
    EXPECT_EQ(allocator.BatchesNeeded(), 2) << "49 free and a minimum of 100: (100 - 49 - 1) / 50 + 1";
    EXPECT_EQ(allocator.Allocate(), NetworkViewID::Allocated(1));
    for (int i = 2; i < 50; ++i)
        EXPECT_EQ(allocator.Allocate(), NetworkViewID::Allocated(std::uint32_t(i)));
    EXPECT_TRUE(allocator.Allocate().IsUnassigned()) << "batch 0 holds 49 IDs";
    // None free now: (100 - 0 - 1) / 50 + 1 = 2. The requested batch below counts as 50, giving
    // (100 - 50 - 1) / 50 + 1 = 1.
    EXPECT_EQ(allocator.BatchesNeeded(), 2);
    allocator.AddRequestedBatches(1);
    EXPECT_EQ(allocator.BatchesNeeded(), 1) << "requested batches count as available";
}

TEST(ViewIDAllocator, ReceivedBatchesAreUsedFrontFirst)
{
    ViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 1);
    allocator.AddReceivedBatch(2);
    allocator.AddReceivedBatch(1);
    EXPECT_EQ(allocator.BatchesNeeded(), 0);
    // Batch 2 arrived first, so its first ID, 2 * 50 = 100, comes before those of batch 1. That
    // leaves 99 available, one under the minimum.
    EXPECT_EQ(allocator.Allocate(), NetworkViewID::Allocated(100));
    EXPECT_EQ(allocator.BatchesNeeded(), 1);
}

TEST(ViewIDAllocator, OwnerOfAnID)
{
    ViewIDAllocator server;
    server.Reset(50, 100, 0, -1);
    server.GiveNextBatch(0);
    server.GiveNextBatch(3);
    ViewIDAllocator client;
    client.Reset(50, 100, 0, 3);
    client.AddReceivedBatch(1);

    struct Case {
        const char* name;
        const ViewIDAllocator& allocator;
        NetworkViewID id;
        int owner;
    };
    // 99 / 50 is batch 1, given to 3, and 100 / 50 is batch 2, not given yet. Scene ID 60 lies
    // within 50 to 99 by number, but scene IDs are not looked up in batches.
    const Case cases[] = {
        {"server: batch 0", server, NetworkViewID::Allocated(7), 0},
        {"server: batch 1", server, NetworkViewID::Allocated(99), 3},
        {"server: beyond the batch table", server, NetworkViewID::Allocated(100), -1},
        {"server: scene ID", server, NetworkViewID::Scene(5000, 2), 0},
        {"client: own batch", client, NetworkViewID::Allocated(50), 3},
        {"client: another batch", client, NetworkViewID::Allocated(150), 0},
        {"client: scene ID in an own batch's range", client, NetworkViewID::Scene(60, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allocator.GetOwner(c.id), c.owner) << c.name;
}

TEST(ViewIDAllocator, ZeroBatchSizeFromAPeerNeitherDividesByZeroNorAsks)
{
    ViewIDAllocator allocator;
    allocator.Reset(0, 100, 0, 1);
    EXPECT_EQ(allocator.BatchesNeeded(), 0);
    EXPECT_EQ(allocator.GetOwner(NetworkViewID::Allocated(3)), 0);
}

TEST(ViewIDAllocator, NoBatchHoldsAnIDBeyondTheCoding)
{
    ViewIDAllocator allocator;
    allocator.Reset(1 << 28, 100, 0, -1);
    EXPECT_EQ(allocator.GiveNextBatch(0), 0u);
    EXPECT_EQ(allocator.GiveNextBatch(1), 1u) << "its last ID is 536870911, the largest codable";
    // A third batch would start at 536870912, past the coding, so it is refused and the owner
    // table stays at two entries.
    EXPECT_EQ(allocator.GiveNextBatch(1), std::nullopt);
    EXPECT_EQ(allocator.GetBatchOwners(), (std::vector<int>{0, 1}));
}

TEST(ViewIDAllocator, ResetForgetsEverything)
{
    ViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 1);
    allocator.AddReceivedBatch(4);
    allocator.AddRequestedBatches(2);
    allocator.Reset(10, 20, 2, 5);
    EXPECT_TRUE(allocator.GetOwnBatches().empty());
    EXPECT_EQ(allocator.GetRequestedBatches(), 0);
    EXPECT_TRUE(allocator.Allocate().IsUnassigned());
    // (20 - 0 - 1) / 10 + 1 = 2 with the new sizes; two requests left over would have made it 0.
    EXPECT_EQ(allocator.BatchesNeeded(), 2);
}

}  // namespace
