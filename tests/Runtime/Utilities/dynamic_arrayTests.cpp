/*
 * Tests the growable array: how capacity grows, how borrowed storage turns into owned storage,
 * which memory label is used, and what is left after a failed request. An array starts with no
 * storage, or is pointed at a caller's buffer, and takes its own block when it first has to grow.
 * Failed growth returns false and leaves contents, pointer and capacity as they were.
 */
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(dynamic_array, GrowByOneDoublesFromOne)
{
    dynamic_array<int> array;
    EXPECT_EQ(array.data(), nullptr);
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 8; ++i)
    {
        array.push_back(i * 3);
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{1, 2, 4, 4, 8, 8, 8, 8}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(array[i], i * 3);
}

TEST(dynamic_array, SetSizeGrowthRules)
{
    struct Case
    {
        std::size_t newSize;
        bool doubleOnGrowth;
        std::size_t capacity;
    };
    // All start from a capacity of 10. With doubling, 15 gets 20, but 25 is more than double and
    // gets exactly 25. Without doubling, 15 gets 15. A size of 5 fits, so the capacity stays.
    const Case cases[] = {{15, true, 20}, {25, true, 25}, {15, false, 15}, {20, true, 20}, {5, true, 10}};
    for (const Case& c : cases)
    {
        dynamic_array<int> array;
        ASSERT_TRUE(array.Reserve(10));
        ASSERT_TRUE(array.SetSize(c.newSize, c.doubleOnGrowth));
        EXPECT_EQ(array.size(), c.newSize);
        EXPECT_EQ(array.capacity(), c.capacity) << c.newSize << (c.doubleOnGrowth ? " doubling" : " plain");
    }
}

TEST(dynamic_array, SetSizeFilledSetsOnlyNewElements)
{
    dynamic_array<int> array;
    array.push_back(1);
    ASSERT_TRUE(array.SetSizeFilled(4, 9));
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{1, 9, 9, 9}));
}

TEST(dynamic_array, ExternalStorageIsCopiedOnGrowthAndNeverReleased)
{
    // On the stack: releasing or resizing it through the heap would fault.
    int external[3] = {4, 5, 6};
    {
        dynamic_array<int> array;
        array.AssignExternal(external, external + 3);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(array.capacity(), 3u);
        EXPECT_EQ(array.data(), external);

        // The borrowed buffer is full at three elements, so this push has to move them to a block
        // the array owns.
        array.push_back(7);
        EXPECT_TRUE(array.owns_data());
        EXPECT_NE(array.data(), external);
        EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{4, 5, 6, 7}));
        // Written after the move; the external buffer must still hold 4 in this place.
        array[0] = 40;
    }
    EXPECT_EQ(external[0], 4);
    EXPECT_EQ(external[2], 6);

    dynamic_array<int> released;
    released.AssignExternal(external, external + 3);
    released.ClearAndRelease();
    EXPECT_EQ(released.data(), nullptr);
    EXPECT_EQ(released.capacity(), 0u);
}

TEST(dynamic_array, StorageIsTakenUnderTheArraysLabel)
{
    MemoryManager& manager = GetMemoryManager();
    dynamic_array<float> array(kMemTexture);
    ASSERT_TRUE(array.Reserve(64));
    // Looks the block up by its address, which shows the allocator that really served it.
    EXPECT_EQ(manager.FindAllocatorContaining(array.data()), manager.GetAllocator(kMemTexture));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array.data()) % 16, 0u);
}

TEST(dynamic_array, OversizedRequestsLeaveTheArrayUnchanged)
{
    dynamic_array<int> array;
    array.push_back(1);
    int* const before = array.data();
    // Widened to size_t before one is added, so the sum is not done in a narrower type.
    EXPECT_FALSE(array.SetSize(std::size_t{dynamic_array<int>::kMaxCapacity} + 1));
    EXPECT_FALSE(array.Reserve(std::size_t{1} << 40));

    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array.data(), before);
    EXPECT_EQ(array[0], 1);
}

TEST(dynamic_array, FailedGrowthIsReportedAtTheArraysOwnSource)
{
    struct Megabyte
    {
        char bytes[1 << 20];
    };
    const std::size_t impossibleCount = std::size_t{1} << 30; // a petabyte
    // Captures standard output around a single Reserve that must fail, and returns the report
    // printed meanwhile.
    const auto reportOfFailedReserve = [&](dynamic_array<Megabyte>& array) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(array.Reserve(impossibleCount));
        return testing::internal::GetCapturedStdout();
    };

    // Growing out of external storage takes new storage; growing owned storage resizes it.
    static Megabyte external[1];
    dynamic_array<Megabyte> borrowed;
    borrowed.AssignExternal(external, external + 1);
    // The expected text contains line numbers of dynamic_array.h. Moving the allocating lines
    // there means updating the number here and in the check on owned storage below.
    EXPECT_NE(reportOfFailedReserve(borrowed).find(
                  "Allocation happend at: Line:270 in ./Runtime/Utilities/dynamic_array.h\n"),
              std::string::npos);
    EXPECT_EQ(borrowed.data(), external);

    dynamic_array<Megabyte> owned;
    EXPECT_NE(reportOfFailedReserve(owned).find(
                  "Allocation happend at: Line:282 in ./Runtime/Utilities/dynamic_array.h\n"),
              std::string::npos);
    EXPECT_EQ(owned.capacity(), 0u);
}

TEST(dynamic_array, AssignCopiesAndPushBackOfOwnElementSurvivesGrowth)
{
    const int source[] = {1, 2, 3};
    dynamic_array<int> array;
    ASSERT_TRUE(array.Assign(source, source + 3));
    EXPECT_EQ(array.capacity(), 3u);
    // The argument refers to an element of the array itself, and the array is full at 3. Growth
    // may move the storage, so the value has to survive the old block being given up.
    array.push_back(array[0]);
    EXPECT_EQ(array.back(), 1);

    dynamic_array<int> copy = array;
    // Copies have storage of their own, so this must not show in the source array.
    copy[0] = 100;
    EXPECT_EQ(array[0], 1);
    EXPECT_EQ(copy.size(), 4u);

    dynamic_array<int> moved = std::move(copy);
    EXPECT_EQ(moved[0], 100);
    // A moved-from array is defined to be empty here, so reading it after the move is intended.
    EXPECT_TRUE(copy.empty());
}
