/*
 * Checks the stored form of a vertex block: the words written, the layout rebuilt on reading, and
 * the field names and flags in its type tree. The binary tests spell the stream out as 32-bit
 * little-endian words: channel mask, vertex count, four streams of mask, offset, stride and
 * alignment, then the data size, followed by the data itself. Reading rebuilds the layout from the
 * stored masks and then checks the block against it, so a layout that does not fit its data leaves
 * the object empty.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Filters/Mesh/ChannelMasks.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Turns a list of words into stream bytes, so the expected header can be read off field by field.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words)
{
    return LittleEndianBytes<std::uint32_t>(words);
}

void Append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}
} // namespace

TEST(VertexDataTransfer, AnEmptyVertexDataWritesItsDefaultStreams)
{
    VertexData data;
    // The channel word is 0 while the mask of stream 0 is 63 with stride 60: an empty block stores
    // the default layout, not a cleared one. The other three streams keep only their alignment of
    // 16, and the data size of 0 ends the 19 words.
    EXPECT_EQ(WriteTransferredBytes(data),
              Words({0, 0, 63, 0, 60, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0}));
}

TEST(VertexDataTransfer, ReadLaysTheStreamsOutFromTheStoredMasks)
{
    // Channels 0 with 4 vertices: the set comes from the masks; the stored
    // offset and stride of stream 0 are wrong and are recomputed.
    std::vector<std::uint8_t> bytes = Words({0, 4, 3, 40, 99, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16, 96});
    std::vector<std::uint8_t> block(96);
    // Each byte holds its own index, so the check of byte 95 at the end shows that the whole block
    // arrived unshifted.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i);
    Append(bytes, block);
    VertexData data;
    // The return value is the number of bytes consumed; it must match the input exactly, or
    // whatever follows in a stream would be read from the wrong place.
    EXPECT_EQ(ReadTransferredBytes(bytes, data), bytes.size());
    EXPECT_EQ(data.GetChannelMask(), kPosition | kNormal);
    EXPECT_EQ(data.GetChannel(kShaderChannelVertex).offset, 0);
    // Mask 3 stands for position and normal, 12 bytes each, so the stride becomes 24 and four
    // vertices take exactly the 96 bytes stored.
    EXPECT_EQ(data.GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(data.GetChannel(kShaderChannelNormal).stride, 24u);
    EXPECT_EQ(data.GetStreams().streams[0].stride, 24u);
    EXPECT_EQ(data.GetDataSize(), 96u);
    EXPECT_EQ(data.GetDataPtr()[95], 95);
}

TEST(VertexDataTransfer, WriteThenReadKeepsLayoutAndValues)
{
    VertexStreamLayout layout;
    // Two streams make the alignment gap part of the test: positions take 3 * 12 = 36 bytes, the
    // second stream starts at 48, and with 36 bytes of colour and uv the block is 84 bytes long.
    layout.streams[0] = {kPosition, 0, 0, 16};
    layout.streams[1] = {kColor | kUV, 0, 0, 16};
    VertexData source;
    ASSERT_TRUE(source.Resize(3, kPosition | kColor | kUV, &layout));
    for (std::uint32_t i = 0; i < source.GetDataSize(); ++i)
        source.GetDataPtr()[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> bytes = WriteTransferredBytes(source);
    // The stored form must end on a multiple of four bytes.
    EXPECT_EQ(bytes.size() % 4, 0u);

    VertexData read;
    ReadTransferredBytes(bytes, read);
    EXPECT_EQ(read.GetChannelMask(), source.GetChannelMask());
    EXPECT_EQ(read.GetDataSize(), source.GetDataSize());
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(read.GetStreams().streams[s], source.GetStreams().streams[s]);
    // Compares the whole block, padding included, and not just the channels.
    EXPECT_EQ(std::vector<std::uint8_t>(read.GetDataPtr(), read.GetDataPtr() + read.GetDataSize()),
              std::vector<std::uint8_t>(source.GetDataPtr(), source.GetDataPtr() + source.GetDataSize()));
}

TEST(VertexDataTransfer, ABlockSmallerThanItsLayoutIsRefused)
{
    // Four vertices of position and normal need 96 bytes; 40 are stored.
    std::vector<std::uint8_t> bytes = Words({3, 4, 63, 0, 60, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16, 40});
    Append(bytes, std::vector<std::uint8_t>(40, 1));
    // Must exist before the read, since it counts the messages logged while it is alive.
    LogCapture log;
    VertexData data;
    // The object holds data beforehand, so the checks below show that a refused read also drops
    // the old contents instead of keeping them.
    ASSERT_TRUE(data.Resize(2, kPosition));
    ReadTransferredBytes(bytes, data);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetVertexCount(), 0u);
    EXPECT_EQ(data.GetChannelMask(), 0u);
}

TEST(VertexDataTransfer, TypeTreeNamesTypesAndFlags)
{
    VertexData data;
    TypeTree tree;
    // The transfer only describes the fields: it fills the tree with names, types and flags.
    TypeTreeTransfer transfer(tree, 0, &data, sizeof(data));
    transfer.Transfer(data, "m_VertexData");
    EXPECT_EQ(tree.m_Type, "VertexData");
    std::vector<std::string> names, types;
    std::vector<std::uint32_t> flags;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name);
        types.push_back(field.m_Type);
        // Only the lowest flag bit is compared, so other bits may change without breaking this
        // test.
        flags.push_back(field.m_MetaFlag & 1);
    }
    // The streams are four separate fields with the index in the name, not one array. Their order
    // matches the words in the binary tests above.
    EXPECT_EQ(names, (std::vector<std::string> {"m_CurrentChannels", "m_VertexCount", "m_Streams[0]", "m_Streams[1]",
                                                "m_Streams[2]", "m_Streams[3]", "m_DataSize"}));
    EXPECT_EQ(types, (std::vector<std::string> {"UInt32", "UInt32", "StreamInfo", "StreamInfo", "StreamInfo",
                                                "StreamInfo", "TypelessData"}));
    // The stream nodes themselves lack the bit, while the four fields inside each stream carry it,
    // as the loop below checks on the first stream.
    EXPECT_EQ(flags, (std::vector<std::uint32_t> {1, 1, 0, 0, 0, 0, 1}));
    // The first stream is the third child, after the channel mask and the vertex count.
    const TypeTree& stream = *std::next(tree.m_Children.begin(), 2);
    std::vector<std::string> streamFields;
    for (const TypeTree& field : stream.m_Children)
    {
        streamFields.push_back(field.m_Name);
        EXPECT_EQ(field.m_MetaFlag & 1, 1u);
    }
    EXPECT_EQ(streamFields, (std::vector<std::string> {"channelMask", "offset", "stride", "align"}));
}
