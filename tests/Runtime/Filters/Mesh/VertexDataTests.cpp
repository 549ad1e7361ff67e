/*
 * Checks how a block of vertex channels is laid out, resized, viewed and swapped, then how
 * vertices are transformed into packed records. The layout tests resize a block and compare
 * offsets, strides and values read back through stride iterators. The transform tests build a
 * synthetic source as raw bytes, work out the packed result with a slow channel-by-channel loop
 * and compare it byte for byte with the output. The last test sends the same kind of source
 * through a device's dynamic batch, with TransformVertices itself as the reference. Channels are
 * numbered 0 to 5 in the order position, normal, colour, uv, uv2, tangent, and bit n of a mask
 * stands for channel n.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include <gtest/gtest.h>

#include "tests/Runtime/Filters/Mesh/ChannelMasks.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{

// Gives vertex i the position (i, 2i, 3i), so a value that lands on the wrong vertex after a
// resize or swap shows up for every vertex but the first.
void FillPositions(VertexData& data)
{
    StrideIterator<Vector3f> p = data.GetChannelVector3f(kShaderChannelVertex);
    for (std::uint32_t i = 0; i < data.GetVertexCount(); ++i, ++p)
        *p = Vector3f(float(i), float(i) * 2, float(i) * 3);
}

// Takes its own count because after growing only the vertices that existed before have known
// positions. It indexes the iterator where FillPositions steps it, so both ways of walking the
// stride are used.
void ExpectPositions(const VertexData& data, std::uint32_t count)
{
    StrideIterator<Vector3f> p = data.GetChannelVector3f(kShaderChannelVertex);
    for (std::uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(p[i], Vector3f(float(i), float(i) * 2, float(i) * 3)) << "vertex " << i;
}
} // namespace

TEST(VertexData, DefaultLayoutInterleavesThePresentChannelsInOneStream)
{
    // Offsets are listed by channel number, and -1 marks a channel that is absent from the mask.
    struct Case
    {
        std::uint32_t channels;
        std::uint32_t stride;
        std::vector<std::int32_t> offsets;
    };
    // Each offset is the sum of the sizes before it. With all six channels that is position 12,
    // normal 12, colour 4, uv 8, uv2 8 and tangent 16 bytes, giving 0, 12, 24, 28, 36, 44 and a
    // stride of 60. In the last case the tangent follows the position directly at 12, because
    // absent channels take no room.
    const Case cases[] = {
        {kPosition | kNormal | kUV, 32, {0, 12, -1, 24, -1, -1}},
        {kPosition | kNormal | kColor | kUV | kUV2 | kTangent, 60, {0, 12, 24, 28, 36, 44}},
        {kPosition | kTangent, 28, {0, -1, -1, -1, -1, 12}},
    };
    for (const Case& c : cases)
    {
        VertexData data;
        ASSERT_TRUE(data.Resize(5, c.channels));
        EXPECT_EQ(data.GetVertexSize(), c.stride);
        EXPECT_EQ(data.GetDataSize(), c.stride * 5);
        EXPECT_EQ(data.GetChannelMask(), c.channels);
        // The start of the block is expected on a 32-byte boundary.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data.GetDataPtr()) % 32, 0u);
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            EXPECT_EQ(data.GetChannel(channel).offset, c.offsets[static_cast<std::size_t>(channel)]) << channel;
            // An absent channel has stride 0 as well as offset -1, while the present ones share
            // the stride of the whole vertex.
            EXPECT_EQ(data.GetChannel(channel).stride, c.offsets[static_cast<std::size_t>(channel)] < 0 ? 0 : c.stride);
        }
    }
}

TEST(VertexData, ASecondStreamStartsOnItsAlignment)
{
    VertexStreamLayout layout;
    // Only the channel masks and the alignment of 16 are given; Resize has to work out offsets and
    // strides from them.
    layout.streams[0] = {kPosition | kNormal, 0, 0, 16};
    layout.streams[1] = {kUV, 0, 0, 16};
    VertexData data;
    ASSERT_TRUE(data.Resize(3, kPosition | kNormal | kUV, &layout));
    // Three vertices of 24 bytes fill 72 bytes, and the next multiple of 16 is 80. The uvs add 3 *
    // 8 = 24 bytes, so the block ends at 104 with no padding after the last stream.
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 80);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).stride, 8u);
    EXPECT_EQ(data.GetDataSize(), 104u);
    // The vertex size adds up the strides of both streams: 24 + 8.
    EXPECT_EQ(data.GetVertexSize(), 32u);

    // Growing keeps every value although the second stream moves.
    FillPositions(data);
    StrideIterator<Vector2f> uv = data.GetChannelVector2f(kShaderChannelTexCoord0);
    for (int i = 0; i < 3; ++i)
        uv[static_cast<std::size_t>(i)] = Vector2f(float(i), 0.5f);
    // The layout passed in is the object's own, so Resize must not depend on it staying unchanged
    // while it writes the new one.
    ASSERT_TRUE(data.Resize(7, kPosition | kNormal | kUV, &data.GetStreams()));
    // Seven vertices take 168 bytes in the first stream, and 8 bytes of padding bring the second
    // to 176, which is 11 * 16.
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 7 * 24 + 8);
    ExpectPositions(data, 3);
    // The view is fetched again because the uvs now start at another offset, and an iterator taken
    // before the resize would point to the old place.
    uv = data.GetChannelVector2f(kShaderChannelTexCoord0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(uv[static_cast<std::size_t>(i)], Vector2f(float(i), 0.5f));
}

TEST(VertexData, ResizeKeepsTheValuesPresentBeforeAndAfter)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(10, kPosition | kNormal));
    FillPositions(data);

    // Shrinks and adds a channel at once: the stride goes from 24 to 28, so the kept positions
    // must be moved one vertex at a time and not copied as one run.
    ASSERT_TRUE(data.Resize(4, kPosition | kNormal | kColor));
    EXPECT_TRUE(data.HasChannel(kShaderChannelColor));
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).offset, 24);
    ExpectPositions(data, 4);

    // Same channels: the block is resized in place.
    ASSERT_TRUE(data.Resize(9, kPosition | kNormal | kColor));
    ExpectPositions(data, 4);
    // The end view is the channel's start plus count times stride. The position starts at 0, so it
    // is 9 * 28 bytes past the block's start.
    EXPECT_EQ(data.GetChannelVector3fEnd(kShaderChannelVertex).GetPointer(),
              reinterpret_cast<Vector3f*>(data.GetDataPtr() + 9 * 28));

    // With no vertices the channel set is still recorded and the data pointer is not null, unlike
    // that of a block that was never resized.
    ASSERT_TRUE(data.Resize(0, kPosition | kColor));
    EXPECT_EQ(data.GetChannelMask(), kPosition | kColor);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_NE(data.GetDataPtr(), nullptr);
}

TEST(VertexData, AbsentChannelsHaveNoViewAndSwapExchangesEverything)
{
    VertexData a;
    ASSERT_TRUE(a.Resize(2, kPosition | kUV));
    // Asking for an absent channel gives an iterator over a null pointer, for the end views too,
    // so callers can test the pointer before they walk it.
    EXPECT_EQ(a.GetChannelVector3f(kShaderChannelNormal).GetPointer(), nullptr);
    EXPECT_EQ(a.GetChannelColor32End(kShaderChannelColor).GetPointer(), nullptr);
    EXPECT_EQ(a.GetChannelVector4f(kShaderChannelTangent).GetPointer(), nullptr);
    FillPositions(a);

    VertexData b;
    // A block that was never resized already describes all six channels in stream 0, hence the
    // stride of 60, but owns no memory.
    EXPECT_EQ(b.GetStreams().streams[0].stride, 60u);
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    // The address is kept to show that the swap hands the block over without copying it.
    const std::uint8_t* block = a.GetDataPtr();
    b.Swap(a);
    EXPECT_EQ(b.GetDataPtr(), block);
    EXPECT_EQ(b.GetChannelMask(), kPosition | kUV);
    EXPECT_EQ(b.GetVertexSize(), 20u);
    ExpectPositions(b, 2);
    EXPECT_EQ(a.GetDataPtr(), nullptr);
    EXPECT_EQ(a.GetVertexCount(), 0u);
}

namespace
{
// An interleaved source of the given channels, each value distinct.
std::vector<std::uint8_t> MakeSource(int count, std::uint32_t stride)
{
    // Value-initialised, so any bytes left over after the last whole word would be zero.
    std::vector<std::uint8_t> bytes(std::size_t{stride} * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < bytes.size() / 4; ++i)
    {
        // The values run from 1 to 25 in steps of 0.25, which floats hold exactly, so adding whole
        // numbers to them is exact and results can be compared as bytes. They repeat after 97
        // words; the largest source used here, 5 vertices of 64 bytes, has 80.
        const float value = float(i % 97) * 0.25f + 1.0f;
        std::memcpy(bytes.data() + 4 * i, &value, 4);
    }
    return bytes;
}

// Finds the channel in the first vertex by adding up the sizes of the present channels below it.
// For uv in position, normal and uv, the mask 11 is cut with 7 to 3, which gives 24. An absent
// channel yields null, which is how TransformVertices is told to leave it out.
const void* ChannelPointer(const std::vector<std::uint8_t>& source, std::uint32_t channels, int channel)
{
    if ((channels & ChannelBit(channel)) == 0)
        return nullptr;
    return source.data() + GetVertexStrideForMask(channels & (ChannelBit(channel) - 1));
}

// The source channels of each vertex packed in channel order, positions moved
// by (1, 2, 3): what the translation gives.
std::vector<std::uint8_t> ExpectedRecords(const std::vector<std::uint8_t>& source, std::uint32_t channels, int count,
                                          std::uint32_t stride)
{
    std::vector<std::uint8_t> records;
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* vertex = source.data() + std::size_t{stride} * static_cast<std::size_t>(i);
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((channels & ChannelBit(channel)) == 0)
                continue;
            const std::uint8_t* value = vertex + GetVertexStrideForMask(channels & (ChannelBit(channel) - 1));
            // Kept as an index because the insert may reallocate the vector and would invalidate a
            // pointer into it.
            const std::size_t at = records.size();
            records.insert(records.end(), value, value + GetVertexChannelByteSize(channel));
            if (channel == kShaderChannelVertex)
            {
                float p[3];
                // Goes through a local array with memcpy, since a byte buffer should not be read
                // and written as floats in place.
                std::memcpy(p, records.data() + at, sizeof(p));
                p[0] += 1, p[1] += 2, p[2] += 3;
                std::memcpy(records.data() + at, p, sizeof(p));
            }
        }
    }
    return records;
}
} // namespace

TEST(TransformVertices, WritesThePresentChannelsPackedWhicheverPathServesThem)
{
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(1, 2, 3));
    const std::uint32_t cases[] = {
        kPosition,
        kPosition | kNormal | kUV,
        kPosition | kNormal | kColor | kUV | kUV2 | kTangent,
        kPosition | kColor | kUV2,           // colour and uv2 without uv: no kernel
        kPosition | kColor | kUV2 | kTangent, // tangents without normals: no kernel
        kPosition | kNormal | kTangent,
    };
    for (const std::uint32_t channels : cases)
    {
        SCOPED_TRACE(::testing::Message() << "channels " << channels);
        const int count = 5;
        // Four unused bytes behind every vertex.
        const std::uint32_t stride = static_cast<std::uint32_t>(GetVertexStrideForMask(channels)) + 4;
        const std::vector<std::uint8_t> source = MakeSource(count, stride);
        const std::vector<std::uint8_t> expected = ExpectedRecords(source, channels, count, stride);
        // The 16 bytes of 0xCD behind the expected records are a guard: they must be unchanged
        // afterwards, so a wide store that runs past the last record is caught.
        std::vector<std::uint8_t> out(expected.size() + 16, 0xCD);
        TransformVertices(ChannelPointer(source, channels, 0), ChannelPointer(source, channels, 1),
                          ChannelPointer(source, channels, 2), ChannelPointer(source, channels, 3),
                          ChannelPointer(source, channels, 4), ChannelPointer(source, channels, 5), out.data(),
                          translation, count, stride);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
        EXPECT_EQ(std::vector<std::uint8_t>(out.end() - 16, out.end()), std::vector<std::uint8_t>(16, 0xCD));
    }
}

TEST(TransformVertices, ServesDynamicBatchesOfInterleavedSources)
{
    const std::uint32_t channels = kPosition | kNormal | kUV;
    const std::uint32_t stride = 32;
    const std::vector<std::uint8_t> source = MakeSource(6, stride);
    VertexStreamPointers streams;
    streams.stride = static_cast<int>(stride);
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        streams.channels[channel] = const_cast<void*>(ChannelPointer(source, channels, channel));
    Matrix4x4f matrix;
    // Rotation and uneven scale are included here, unlike the pure translation above, so normals
    // need more than a copy.
    matrix.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0.6f, 0.8f, 0), 0.3f), Vector3f(1, 2, 0.5f));

    RecordingGfxDevice device;
    const std::uint16_t indices[] = {2, 3, 4};
    device.BeginDynamicBatch(ChannelBindings(), channels, 8, 3, false);
    // The batch takes three vertices starting at vertex 2, and the indices 2, 3, 4 count from the
    // start of the source. The expected data therefore begins 2 * 32 = 64 bytes in.
    ASSERT_TRUE(device.DynamicBatchMesh(matrix.m_Data, streams, 2, 3, indices, 0, 3));
    device.EndDynamicBatch(0, 1);

    std::vector<std::uint8_t> expected(3 * stride);
    // The literals 12 and 24 are the offsets of normal and uv in the 32-byte vertex; colour, uv2
    // and tangent are null.
    TransformVertices(source.data() + 2 * stride, source.data() + 2 * stride + 12, nullptr,
                      source.data() + 2 * stride + 24, nullptr, nullptr, expected.data(), matrix, 3, stride);
    EXPECT_EQ(std::vector<std::uint8_t>(device.dynamicVBO.vertices.begin(), device.dynamicVBO.vertices.begin() + 3 * stride),
              expected);
}
