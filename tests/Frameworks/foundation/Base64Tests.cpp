/*
 * Checks Base64 and ISO 8601 conversion in both directions, along with the malformed input each
 * decoder must refuse.
 */
#include "Frameworks/foundation/Base64.h"
#include "Frameworks/foundation/Iso8601.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Base64, EncodesAndDecodesEveryPaddingLength) {
    using namespace std::string_view_literals;
    struct Case { std::string_view plain; const char* encoded; };
    // The sv suffix keeps the zero byte that a plain C string would end at. FF FE 00 splits into
    // the six-bit values 63, 63, 56 and 0, giving "//4A".
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                          {"\xff\xfe\x00"sv, "//4A"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.plain), c.encoded);
        auto decoded = base64Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(decoded->data()), decoded->size()), c.plain);
    }
}

TEST(Base64, DecodeSkipsWhitespaceAndRefusesGarbage) {
    EXPECT_EQ(base64Decode(" Zm9v\n  Yg==\n"), (Data{'f', 'o', 'o', 'b'}));
    EXPECT_EQ(base64Decode("Zm8"), (Data{'f', 'o'}));  // padding left off
    // Refused are a foreign character, a lone leftover character, half the padding, data after
    // padding, and padding without data.
    for (const char* bad : {"Zm9v!", "Z", "Zg=", "Zg==Zg==", "=", "Zm9vY"}) EXPECT_FALSE(base64Decode(bad)) << bad;
}

TEST(Iso8601, WritesAndReadsUtcTimestamps) {
    EXPECT_EQ(iso8601String(Date::withTimeIntervalSince1970(951782400.9)), "2000-02-29T00:00:00Z");
    // Fractions round down, not towards zero: -0.5 belongs to the last second of 1969.
    EXPECT_EQ(iso8601String(Date::withTimeIntervalSince1970(-0.5)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(iso8601Date("2000-02-29T00:00:00Z"), Date::withTimeIntervalSince1970(951782400));
    // Covers a leap day in a common year, month 13, hour 24, a space for the T, a missing Z and a
    // one-digit month.
    for (const char* bad : {"2001-02-29T00:00:00Z", "2000-13-01T00:00:00Z", "2000-01-01T24:00:00Z",
                            "2000-01-01 00:00:00Z", "2000-01-01T00:00:00", "2000-1-01T00:00:00Z"})
        EXPECT_FALSE(iso8601Date(bad)) << bad;
}
