#include <gtest/gtest.h>

#include "Runtime/Utilities/Utf8.h"

namespace
{
TEST(Utf8, ValidityCases)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"\xe2\x82\xac", true},         // three-byte sequence
        {"\xf0\x9f\x98\x80", true},     // four-byte sequence
        {"\x80", false},                // stray continuation
        {"\xc0\xaf", false},            // overlong
        {"\xed\xa0\x80", false},        // surrogate
        {"\xf4\x90\x80\x80", false},    // past U+10FFFF
        {"\xe2\x82", false},            // cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}
} // namespace
