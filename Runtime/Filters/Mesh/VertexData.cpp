/*
 * Keeps vertices in one block split into interleaved streams, and transforms vertices into a
 * packed copy. UpdateStreams and LayOutStreams place the streams, and UpdateChannels turns them
 * into an offset and stride per channel; Resize and ReadBlock need both before they fill a new
 * block. Streams, channel table, counts and block describe one another, so they must change
 * together. TransformVertices stands apart: it works on raw pointers and picks a kernel or the
 * portable loop.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/VertexTransformKernels.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::size_t kBlockAlignment = 32;
// Spare bytes behind the data, so vector code may read a little past the last vertex.
constexpr std::uint32_t kBlockPadding = 16;

VertexStreamLayout MakeDefaultLayout()
{
    VertexStreamLayout layout;
    // Naming all channels is enough here: LayOutStreams narrows the mask to the channels asked for
    // and works out offset and stride anew.
    layout.streams[0] = {kAllVertexChannelsMask, 0, static_cast<std::uint32_t>(GetVertexStrideForMask(kAllVertexChannelsMask)), 16};
    return layout;
}

int NonEmptyStreamCount(const VertexStreamLayout& layout)
{
    return static_cast<int>(std::count_if(std::begin(layout.streams), std::end(layout.streams),
                                          [](const StreamInfo& stream) { return stream.channelMask != 0; }));
}

void* AllocateBlock(std::uint32_t dataSize)
{
    return MallocWithLabel(std::size_t{dataSize} + kBlockPadding, kBlockAlignment, kMemVertexData);
}
} // namespace

const VertexStreamLayout& GetDefaultVertexLayout()
{
    static const VertexStreamLayout layout = MakeDefaultLayout();
    return layout;
}

VertexData::VertexData() : m_Streams(GetDefaultVertexLayout()) {}

VertexData::~VertexData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemVertexData);
}

std::uint32_t VertexData::UpdateStreams(const VertexStreamLayout* layout, std::uint32_t channels,
                                        std::uint32_t vertexCount)
{
    // Null selects the default layout, not the present one; keeping the present streams means
    // passing them in.
    if (layout == nullptr)
        layout = &GetDefaultVertexLayout();
    if (layout == &m_Streams && channels == m_CurrentChannels && vertexCount == m_VertexCount)
    {
        if (m_VertexSize == 0)
            for (const StreamInfo& stream : m_Streams.streams)
                if (stream.channelMask != 0)
                    m_VertexSize += stream.stride;
        return m_DataSize;
    }
    if (layout != &m_Streams)
        m_Streams = *layout;
    return LayOutStreams(channels, vertexCount);
}

std::uint32_t VertexData::LayOutStreams(std::uint32_t channels, std::uint32_t vertexCount)
{
    // 64-bit, so a count too large for the block saturates instead of wrapping.
    std::uint64_t end = 0;
    std::uint32_t size = 0;
    for (StreamInfo& stream : m_Streams.streams)
    {
        // The mask loses left-out channels for good, so a channel can come back only through a
        // layout that names it.
        stream.channelMask &= channels;
        stream.offset = 0;
        stream.stride = static_cast<std::uint32_t>(GetVertexStrideForMask(stream.channelMask));
        if (stream.channelMask == 0)
            continue;
        // Rounds up to a multiple of align, which has to be a power of two, or 0 for no rounding.
        // Three vertices of 12 bytes end at 36, so with align 16 the next stream starts at 48.
        const std::uint64_t aligned = stream.align == 0 ? end : (end + stream.align - 1) & ~std::uint64_t{stream.align - 1};
        stream.offset = static_cast<std::uint32_t>(std::min<std::uint64_t>(aligned, std::numeric_limits<std::uint32_t>::max()));
        size += stream.stride;
        end = aligned + std::uint64_t{stream.stride} * vertexCount;
    }
    m_VertexSize = size;
    // A saturated size lies above the limit that Resize and ReadBlock test, so both refuse it.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::numeric_limits<std::uint32_t>::max()));
}

VertexChannelTable VertexData::UpdateChannels(std::uint32_t channels) const
{
    VertexChannelTable table;
    for (const StreamInfo& stream : m_Streams.streams)
    {
        // Channels are packed by rising channel number. In a stream at offset 48, a first channel
        // of 12 bytes gets offset 48 and the next one 60. A channel found in no stream keeps the
        // table's default entry.
        std::uint32_t sum = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((channels & stream.channelMask & ChannelBit(channel)) == 0)
                continue;
            table.channels[channel] = {static_cast<std::int32_t>(stream.offset + sum), stream.stride};
            sum += static_cast<std::uint32_t>(GetVertexChannelByteSize(channel));
        }
    }
    return table;
}

bool VertexData::CanResizeInPlace(std::uint32_t channels, const VertexChannelTable& channelTable) const
{
    // Only one stream starts at offset 0 whatever the count; a second one
    // moves with the count, so its values would be left behind.
    return m_Data != nullptr && channels == m_CurrentChannels && NonEmptyStreamCount(m_Streams) <= 1 &&
           std::equal(std::begin(channelTable.channels), std::end(channelTable.channels),
                      std::begin(m_Channels.channels));
}

bool VertexData::Resize(std::uint32_t vertexCount, std::uint32_t channels, const VertexStreamLayout* layout)
{
    // UpdateStreams overwrites m_Streams and m_VertexSize before it is known whether memory can be
    // had, so both are saved here and put back on each failing path.
    const VertexStreamLayout oldStreams = m_Streams;
    const std::uint32_t oldVertexSize = m_VertexSize;
    const std::uint32_t dataSize = UpdateStreams(layout, channels, vertexCount);
    const VertexChannelTable channelTable = UpdateChannels(channels);
    const auto restoreLayout = [&] {
        m_Streams = oldStreams;
        m_VertexSize = oldVertexSize;
        return false;
    };
    if (dataSize > std::numeric_limits<std::uint32_t>::max() - kBlockPadding)
        return restoreLayout();

    // Equal tables mean each value keeps its byte position, so this branch need not touch
    // m_Channels or m_CurrentChannels.
    if (CanResizeInPlace(channels, channelTable))
    {
        void* block = ReallocWithLabel(m_Data, std::size_t{dataSize} + kBlockPadding, kBlockAlignment, kMemVertexData);
        if (block == nullptr)
            return restoreLayout();
        m_Data = static_cast<std::uint8_t*>(block);
    }
    else
    {
        auto* block = static_cast<std::uint8_t*>(AllocateBlock(dataSize));
        if (block == nullptr)
            return restoreLayout();
        if (m_Data != nullptr)
        {
            // Offsets and strides may differ between the layouts, so values are copied one by one:
            // when the stride of a stream at 0 grows from 12 to 24, vertex 2 moves from byte 24 to
            // byte 48. Added vertices and channels are not written here.
            const std::uint32_t keptVertices = std::min(m_VertexCount, vertexCount);
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                const ChannelInfo& from = m_Channels.channels[channel];
                const ChannelInfo& to = channelTable.channels[channel];
                if (!from.IsPresent() || !to.IsPresent())
                    continue;
                const std::size_t size = static_cast<std::size_t>(GetVertexChannelByteSize(channel));
                for (std::uint32_t i = 0; i < keptVertices; ++i)
                    std::memcpy(block + to.offset + std::size_t{i} * to.stride,
                                m_Data + from.offset + std::size_t{i} * from.stride, size);
            }
            FreeWithLabel(m_Data, kMemVertexData);
        }
        m_Data = block;
        m_Channels = channelTable;
        m_CurrentChannels = channels;
    }
    m_DataSize = dataSize;
    m_VertexCount = vertexCount;
    return true;
}

template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the fields in the data. ReadBlock needs channels,
    // count and streams before it can tell how large the block should be.
    transfer.TransferWithTypeString(m_CurrentChannels, "m_CurrentChannels", "UInt32", 1);
    transfer.TransferWithTypeString(m_VertexCount, "m_VertexCount", "UInt32", 1);
    static const char* const kStreamNames[kMaxVertexStreams] = {"m_Streams[0]", "m_Streams[1]", "m_Streams[2]",
                                                                "m_Streams[3]"};
    for (int i = 0; i < kMaxVertexStreams; ++i)
        transfer.Transfer(m_Streams.streams[i], kStreamNames[i]);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        ReadBlock(transfer);
    }
    else
    {
        // Without a block the size goes out as 0, to match the null pointer passed with it.
        std::uint32_t size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(size, "m_DataSize", 1);
        transfer.TransferTypelessData(size, m_Data);
    }
}

// The template's body is visible only in this source file, so each transfer type used elsewhere
// needs its own line here.
template void VertexData::Transfer(StreamedWriteTransfer&);
template void VertexData::Transfer(StreamedReadTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);
template void VertexData::Transfer(TypeTreeTransfer&);

void VertexData::ReadBlock(StreamedReadTransfer& transfer)
{
    // Data written without its channel set still names its channels in the streams.
    if (m_VertexCount != 0 && m_CurrentChannels == 0)
        for (const StreamInfo& stream : m_Streams.streams)
            m_CurrentChannels |= stream.channelMask;
    // Always laid out again: offsets and strides as stored are not trusted.
    const std::uint32_t needed = LayOutStreams(m_CurrentChannels, m_VertexCount);
    m_Channels = UpdateChannels(m_CurrentChannels);

    std::uint32_t stored = 0;
    transfer.TransferTypeless(stored, "m_DataSize", 1);
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemVertexData);
    // Clear hands m_Data to a temporary whose destructor frees it, so on the failing path a
    // pointer left here would be freed twice.
    m_Data = nullptr;
    m_DataSize = 0;
    // Bytes past the layout are skipped rather than kept.
    const bool fits = stored >= needed && needed <= std::numeric_limits<std::uint32_t>::max() - kBlockPadding;
    auto* block = fits ? static_cast<std::uint8_t*>(MallocWithLabel(std::size_t{needed} + kBlockPadding,
                                                                    kBlockAlignment, kMemVertexData,
                                                                    kAllocateOptionReturnNullIfOutOfMemory))
                       : nullptr;
    if (block == nullptr)
    {
        // The stored bytes are passed over even so, to leave the transfer at the next field. Clear
        // then drops the channels and count just read, which would otherwise describe a block that
        // does not exist.
        transfer.TransferTypelessData(stored, nullptr);
        LogConsoleMessageString(fits ? "The vertex data could not be read: out of memory"
                                     : "The vertex data is damaged: its block is smaller than its channels and "
                                       "vertex count need",
                                0, "Runtime/Filters/Mesh/VertexData", __LINE__, kLogError, 0);
        Clear();
        return;
    }
    transfer.TransferTypelessData(needed, block);
    // The block holds only the needed bytes, so a surplus takes a second step: 1000 stored and 960
    // needed leave 40 to skip.
    if (stored > needed)
        transfer.TransferTypelessData(stored - needed, nullptr);
    m_Data = block;
    m_DataSize = needed;
}

void VertexData::Clear()
{
    // The old contents move into the temporary, whose destructor frees the block on return.
    VertexData empty;
    Swap(empty);
}

void VertexData::Swap(VertexData& other)
{
    // Blocks change owner without a vertex being copied. Each member that describes the block has
    // to move along with m_Data.
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

namespace
{
const std::uint8_t* Bytes(const void* p) { return static_cast<const std::uint8_t*>(p); }

Vector3f ReadVector3(const std::uint8_t* p)
{
    Vector3f v;
    // Copied bytewise because a channel's address need not be aligned for float.
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The same sums as the kernels: ((c3 + c0·x) + c1·y) + c2·z, and without c3 for directions.
Vector3f TransformPoint(const Matrix4x4f& m, const Vector3f& p)
{
    // Elements 12 to 14 hold the translation; 3, 7, 11 and 15 are not read, so there is no
    // perspective divide. The brackets fix the order of the float additions, and another order can
    // change the last bits.
    const float* e = m.m_Data;
    return Vector3f(((e[12] + e[0] * p.x) + e[4] * p.y) + e[8] * p.z,
                    ((e[13] + e[1] * p.x) + e[5] * p.y) + e[9] * p.z,
                    ((e[14] + e[2] * p.x) + e[6] * p.y) + e[10] * p.z);
}

Vector3f TransformDirection(const Matrix4x4f& m, const Vector3f& v)
{
    // The result is not normalized: a matrix that scales by 2 doubles a normal's length.
    const float* e = m.m_Data;
    return Vector3f((e[0] * v.x + e[4] * v.y) + e[8] * v.z, (e[1] * v.x + e[5] * v.y) + e[9] * v.z,
                    (e[2] * v.x + e[6] * v.y) + e[10] * v.z);
}

std::uint8_t* Append(std::uint8_t* out, const void* bytes, std::size_t size)
{
    std::memcpy(out, bytes, size);
    return out + size;
}

// Serves the channel sets no kernel covers (colour and uv2 without uv,
// tangents without normals).
void TransformVerticesPortable(const void* positions, const void* normals, const void* colors, const void* uv,
                               const void* uv2, const void* tangents, void* destination, const Matrix4x4f& matrix,
                               std::uint32_t vertexCount, std::uint32_t stride)
{
    // The output is packed without gaps in the order of the steps below; stride applies to the
    // sources alone. Position, colour and uv2 take 12 + 4 + 8 = 24 bytes, so vertex i starts at
    // byte 24 * i of the destination.
    auto* out = static_cast<std::uint8_t*>(destination);
    for (std::size_t i = 0; i < vertexCount; ++i)
    {
        const std::size_t at = i * stride;
        const Vector3f position = TransformPoint(matrix, ReadVector3(Bytes(positions) + at));
        out = Append(out, &position, sizeof(position));
        if (normals != nullptr)
        {
            const Vector3f normal = TransformDirection(matrix, ReadVector3(Bytes(normals) + at));
            out = Append(out, &normal, sizeof(normal));
        }
        if (colors != nullptr)
            out = Append(out, Bytes(colors) + at, 4);
        if (uv != nullptr)
            out = Append(out, Bytes(uv) + at, 8);
        if (uv2 != nullptr)
            out = Append(out, Bytes(uv2) + at, 8);
        if (tangents != nullptr)
        {
            const Vector3f tangent = TransformDirection(matrix, ReadVector3(Bytes(tangents) + at));
            out = Append(out, &tangent, sizeof(tangent));
            // The tangent's fourth float is not part of the direction and is copied unchanged.
            out = Append(out, Bytes(tangents) + at + sizeof(Vector3f), sizeof(float));
        }
    }
}
} // namespace

void TransformVertices(const void* positions, const void* normals, const void* colors, const void* uv,
                       const void* uv2, const void* tangents, void* destination, const Matrix4x4f& matrix,
                       std::uint32_t vertexCount, std::uint32_t stride)
{
    // The row and column below cannot express these sets: colour with uv2 would give column 3, the
    // same as colour with uv, and tangents pick row 2 whether or not normals are there.
    const bool noKernel = (colors != nullptr && uv2 != nullptr && uv == nullptr) ||
                          (tangents != nullptr && normals == nullptr);
    if (noKernel)
    {
        TransformVerticesPortable(positions, normals, colors, uv, uv2, tangents, destination, matrix, vertexCount,
                                  stride);
        return;
    }
    // Colour counts 1 and each uv set 2, so all three give column 5, the highest. A lone uv and a
    // lone uv2 share column 2, since either is one copy of 8 bytes.
    const int column = (colors != nullptr ? 1 : 0) + (uv != nullptr ? 2 : 0) + (uv2 != nullptr ? 2 : 0);
    const int row = tangents != nullptr ? 2 : normals != nullptr ? 1 : 0;
    // The kernel gets a single pointer for all copied channels, so those present must lie next to
    // each other in the source, in the order colour, uv, uv2. The normals pointer is not passed on
    // either; it only helps to pick the row.
    const void* copySource = colors != nullptr ? colors : uv != nullptr ? uv : uv2;
    kTransformVerticesKernels[row][column](positions, Bytes(positions) + std::size_t{stride} * vertexCount,
                                           copySource, &matrix, destination, stride, tangents);
}
