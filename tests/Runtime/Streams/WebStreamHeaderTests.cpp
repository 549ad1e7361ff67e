/*
 * Builds web stream headers byte by byte, feeds them to ParseWebStreamHeader and checks which of
 * three results comes back: complete, needs more data or invalid. HeaderBytes appends single
 * values, Header chains them in the order the parser reads them, and Parse hands over a prefix, as
 * if the rest had not arrived yet. Header writes the sizes and counts it is given without checking
 * them, so a case can declare a size or level count that does not fit its bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Streams/WebStreamHeader.h"

namespace
{
struct HeaderBytes
{
    std::vector<uint8_t> bytes;

    HeaderBytes& Text(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    HeaderBytes& Int(int value)
    {
        // Most significant byte first, so 100 becomes 00 00 00 64 in hex. The cast to unsigned
        // makes the shift bring in zeros for negative values too.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(uint32_t(value) >> shift));
        return *this;
    }
};

// signature, version, texts, spare and header size take 29 bytes for the
// texts "2.x" and "3.x"; then come required (at 29), count, 8 bytes per level
// and the version's trailing fields.
std::vector<uint8_t> Header(const char* signature, int version, int headerSize, int required,
                            std::vector<std::pair<int, int>> levels, int trailingFields)
{
    HeaderBytes h;
    h.Text(signature).Int(version).Text("2.x").Text("3.x").Int(7).Int(headerSize).Int(required);
    h.Int(static_cast<int>(levels.size()));
    for (auto [compressedEnd, uncompressedEnd] : levels)
        h.Int(compressedEnd).Int(uncompressedEnd);
    // The first trailing field is 5000, which the tests expect back as completeFileSize, and the
    // second is 5001.
    for (int i = 0; i < trailingFields; ++i)
        h.Int(5000 + i);
    return h.bytes;
}

WebStreamHeaderResult Parse(const std::vector<uint8_t>& bytes, MirunWebStreamHeader& header, size_t available)
{
    // The clamp lets a case pass 1000 to mean all of its bytes without the parser reading past the
    // vector.
    return ParseWebStreamHeader(header, bytes.data(), bytes.data() + std::min(available, bytes.size()));
}
} // namespace

TEST(WebStreamHeaderTests, ParsesEveryFieldOfAVersionThreeHeader)
{
    const std::vector<uint8_t> bytes = Header("MirunWeb", 3, 100, 1, {{10, 20}, {30, 40}}, 2);
    MirunWebStreamHeader header;
    std::vector<uint8_t> padded = bytes;
    // The built header has 29 + 8 + 2 * 8 + 2 * 4 = 61 bytes but declares 100, so it is filled up
    // with zeros to be complete.
    padded.resize(100);
    ASSERT_EQ(Parse(padded, header, padded.size()), kWebStreamHeaderComplete);
    EXPECT_TRUE(header.complete);
    EXPECT_TRUE(header.compressed);
    EXPECT_EQ(header.version, 3);
    EXPECT_EQ(header.versionText1, "2.x");
    EXPECT_EQ(header.versionText2, "3.x");
    EXPECT_EQ(header.spareValue, 7);
    EXPECT_EQ(header.headerSize, 100);
    EXPECT_EQ(header.levelsRequired, 1);
    EXPECT_EQ(header.levelEnds, (std::vector<std::pair<int, int>>{{10, 20}, {30, 40}}));
    EXPECT_EQ(header.completeFileSize, 5000);
}

TEST(WebStreamHeaderTests, ResultsForPartialAndInvalidHeaders)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t available;
        WebStreamHeaderResult expected;
        int completeFileSize;
    };
    // 29 + 8 + 2 * 8 + 4 = 57 bytes, exactly the declared size. Cut to 56 it is one byte short,
    // and cut to 5 it stops inside a signature that has matched so far.
    const std::vector<uint8_t> two = Header("MirunWeb", 2, 57, 1, {{1, 2}, {3, 4}}, 1);
    const Case cases[] = {
        {"raw version 1", Header("MirunRaw", 1, 45, 1, {{1, 2}}, 0), 1000, kWebStreamHeaderComplete, 0},
        {"version 2", two, 1000, kWebStreamHeaderComplete, 5000},
        {"ends inside the level table", Header("MirunWeb", 1, 61, 1, {{1, 2}, {3, 4}, {5, 6}}, 0), 40,
         kWebStreamHeaderNeedsMoreData, 0},
        {"ends inside the signature", two, 5, kWebStreamHeaderNeedsMoreData, 0},
        {"ends before the header size", two, 56, kWebStreamHeaderNeedsMoreData, 0},
        {"version 3 without directory size", Header("MirunWeb", 3, 49, 1, {{1, 2}}, 1), 1000,
         kWebStreamHeaderNeedsMoreData, 0},
        {"unknown signature", Header("MirunXyz", 1, 45, 1, {{1, 2}}, 0), 1000, kWebStreamHeaderInvalid, 0},
        // Told from the first bytes, not after waiting for the end of a text that never comes.
        {"other first bytes without a NUL", std::vector<uint8_t>(100000, 'q'), 100000, kWebStreamHeaderInvalid, 0},
        {"a signature running on", Header("MirunWebX", 1, 45, 1, {{1, 2}}, 0), 9, kWebStreamHeaderInvalid, 0},
        {"PNG", {0x89, 'P', 'N', 'G'}, 4, kWebStreamHeaderInvalid, 0},
        {"more levels required than exist", Header("MirunWeb", 1, 53, 3, {{1, 2}, {3, 4}}, 0), 1000,
         kWebStreamHeaderInvalid, 0},
        {"level table larger than the header", Header("MirunWeb", 1, 40, 1, {{1, 2}, {3, 4}}, 0), 1000,
         kWebStreamHeaderInvalid, 0},
    };
    for (const Case& c : cases)
    {
        MirunWebStreamHeader header;
        EXPECT_EQ(Parse(c.bytes, header, c.available), c.expected) << c.what;
        if (c.expected == kWebStreamHeaderComplete)
        {
            EXPECT_EQ(header.completeFileSize, c.completeFileSize) << c.what;
        }
    }
}

TEST(WebStreamHeaderTests, AHugeLevelCountIsRefusedWithoutSizingTheTable)
{
    HeaderBytes h;
    h.Text("MirunWeb").Int(1).Text("").Text("").Int(0).Int(40).Int(0).Int(0x7fffffff);
    // The declared 40 bytes are all there, so waiting for more data is no valid answer. The level
    // count times 8 bytes does not fit in 32 bits and would wrap to -8, which a plain size
    // comparison would let through.
    h.bytes.resize(40);
    MirunWebStreamHeader header;
    EXPECT_EQ(ParseWebStreamHeader(header, h.bytes.data(), h.bytes.data() + h.bytes.size()), kWebStreamHeaderInvalid);
}
