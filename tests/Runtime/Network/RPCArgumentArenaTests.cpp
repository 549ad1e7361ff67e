#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Network/RPCArgumentArena.h"

namespace {

// Values across the arena's own block, further blocks and one larger than a
// block: each zero-filled, aligned for any value and apart from the others.
TEST(RPCArgumentArena, ValuesStayApartAcrossBlocks)
{
    RPCArgumentArena arena;
    std::vector<std::pair<std::uint8_t*, std::size_t>> values;
    for (int i = 0; i < 200; ++i) {
        const std::size_t size = i == 50 ? 3000 : std::size_t(1 + i % 40);
        auto* value = static_cast<std::uint8_t*>(arena.Allocate(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(value) % alignof(std::max_align_t), 0u);
        for (std::size_t b = 0; b < size; ++b)
            ASSERT_EQ(value[b], 0) << "value " << i;
        std::memset(value, i + 1, size);
        values.emplace_back(value, size);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t b = 0; b < values[i].second; ++b)
            ASSERT_EQ(values[i].first[b], std::uint8_t(i + 1)) << "value " << i << " was overwritten";
}

}  // namespace
