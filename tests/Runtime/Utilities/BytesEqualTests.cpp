#include "Runtime/Utilities/BytesEqual.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// Every length across the byte loop, the eight-byte steps with their
// overlapping tail and memcmp, each with one byte changed at every place.
TEST(BytesEqual, FindsADifferenceAtAnyPlaceOfAnyLength)
{
    for (std::size_t length = 0; length <= 80; ++length)
    {
        std::vector<unsigned char> a(length), b(length);
        for (std::size_t i = 0; i < length; ++i)
            a[i] = b[i] = static_cast<unsigned char>(i * 37 + 11);
        EXPECT_TRUE(BytesEqual(a.data(), b.data(), length)) << length;
        for (std::size_t changed = 0; changed < length; ++changed)
        {
            b[changed] ^= 0x40;
            EXPECT_FALSE(BytesEqual(a.data(), b.data(), length)) << length << " at " << changed;
            b[changed] ^= 0x40;
        }
    }
}
