/*
 * Checks that containers given an allocator for a memory label draw from that label's allocator
 * and hand everything back, and that such allocators compare and convert by label.
 */
#include "Runtime/Allocator/STLAllocator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"

TEST(STLAllocator, ContainersAllocateUnderTheirLabel)
{
    BaseAllocator* gfx = GetMemoryManager().GetAllocator(kMemTexture);
    const std::size_t usedBefore = gfx->GetUsedSize();
    {
        std::vector<int, STLAllocator<int>> values{STLAllocator<int>(kMemTexture)};
        values.reserve(100);
        EXPECT_EQ(gfx->GetUsedSize(), usedBefore + 100 * sizeof(int));
        EXPECT_EQ(gfx, GetMemoryManager().FindAllocatorContaining(values.data()));

        using Text = std::basic_string<char, std::char_traits<char>, STLAllocator<char>>;
        std::map<int, Text, std::less<int>, STLAllocator<std::pair<const int, Text>>> byNumber{
            STLAllocator<std::pair<const int, Text>>(kMemTexture)};
        // Two hundred characters outgrow the small-string buffer, so the text needs memory of its
        // own beyond the map node, taken under the same label.
        byNumber.emplace(1, Text(std::string(200, 'a').c_str(), STLAllocator<char>(kMemTexture)));
        EXPECT_GT(gfx->GetUsedSize(), usedBefore + 100 * sizeof(int) + 200);
    }
    EXPECT_EQ(gfx->GetUsedSize(), usedBefore);
}

TEST(STLAllocator, EqualWhenTheLabelsAre)
{
    EXPECT_TRUE(STLAllocator<int>(kMemSTL) == STLAllocator<char>(kMemSTL));
    EXPECT_FALSE(STLAllocator<int>(kMemSTL) == STLAllocator<int>(kMemTexture));
    EXPECT_EQ(STLAllocator<char>(STLAllocator<int>(kMemFont)).GetLabel(), kMemFont);
}

TEST(STLAllocator, AnImpossibleRequestThrowsInsteadOfYieldingNull)
{
    STLAllocator<double> allocator(kMemSTL);
    // At eight bytes a double, this count would need about twice SIZE_MAX bytes, which a size_t
    // cannot hold.
    EXPECT_THROW(allocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}
