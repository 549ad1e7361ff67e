/*
 * Checks UTF-8 validation and conversion to UTF-16 with tables of raw byte strings. The two differ
 * on a sequence cut short at the end: validation rejects it, while conversion keeps what came
 * before and still succeeds.
 */
#include <gtest/gtest.h>

#include <vector>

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

TEST(Utf8, ConversionToUTF16)
{
    struct Case
    {
        const char* bytes;
        std::vector<std::uint16_t> units;
        bool converted;
    };
    // For the pair, U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its lower
    // ten bits 0x200 give 0xDE00. Ill-formed input drops even the valid "ab" in front of it.
    const Case cases[] = {
        {"", {}, true},
        {"A\xc3\xa9", {'A', 0xE9}, true},
        {"\xe2\x82\xac", {0x20AC}, true},
        {"\xf0\x9f\x98\x80", {0xD83D, 0xDE00}, true},  // a surrogate pair
        {"ab\xe2\x82", {'a', 'b'}, true},               // cut short: stops before it
        {"ab\x80" "cd", {}, false},                       // ill-formed: nothing
        {"ab\xed\xa0\x80", {}, false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<std::uint16_t> out;
        // A leftover element shows that conversion replaces the output, also when it fails.
        out.push_back('x');
        EXPECT_EQ(ConvertUTF8ToUTF16String(c.bytes, out), c.converted) << c.bytes;
        EXPECT_EQ(std::vector<std::uint16_t>(out.begin(), out.end()), c.units) << c.bytes;
    }
}
} // namespace
