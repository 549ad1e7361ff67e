/*
 * Lays out mesh vertices as one interleaved block and describes that block to the devices. A
 * channel mask and the size table fix the whole layout: present channels follow each other in
 * enumeration order with no padding, and their sizes add up to the stride. Writing the data,
 * making pointers and computing strides all walk the channels in this same order, so they agree
 * without passing offsets around.
 */
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstring>

namespace
{
// Sizes must match GetVertexChannelFormat: three floats are 12 bytes, four colour bytes 4, two
// floats 8 and four floats 16.
constexpr int kChannelByteSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
}

int GetVertexChannelByteSize(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelByteSizes[channel] : 0;
}

VertexChannelFormat GetVertexChannelFormat(int channel)
{
    switch (channel)
    {
    case kShaderChannelColor:
        return {4, true};
    case kShaderChannelTexCoord0:
    case kShaderChannelTexCoord1:
        return {2, false};
    case kShaderChannelTangent:
        return {4, false};
    // Positions and normals land here, as does a channel number out of range.
    default:
        return {3, false};
    }
}

// Position, colour and first texture coordinate (mask 1 + 4 + 8 = 13) give 12 + 4 + 8 = 24.
int GetVertexStrideForMask(std::uint32_t channelMask)
{
    int stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((channelMask & ChannelBit(channel)) != 0)
            stride += kChannelByteSizes[channel];
    return stride;
}

std::uint32_t VertexBufferData::GetChannelMask() const
{
    std::uint32_t mask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (channels[channel] != nullptr)
            mask |= ChannelBit(channel);
    return mask;
}

namespace
{
// The start of the source block when the channels already lie interleaved
// in the device's order and stride (a mesh's default layout); else null.
const std::uint8_t* AlreadyInterleaved(const VertexBufferData& data, int stride)
{
    if (data.stride != stride)
        return nullptr;
    const std::uint8_t* base = nullptr;
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const auto* source = static_cast<const std::uint8_t*>(data.channels[channel]);
        if (source == nullptr)
            continue;
        // The first present channel sets the base, and each later one must sit exactly at the
        // running offset. With position, normal and first coordinate those offsets are 0, 12 and
        // 24.
        if (base == nullptr)
            base = source;
        else if (source != base + offset)
            return nullptr;
        offset += kChannelByteSizes[channel];
    }
    return base;
}
} // namespace

int InterleaveVertexData(const VertexBufferData& data, void* block)
{
    const int stride = data.GetInterleavedStride();
    auto* destination = static_cast<std::uint8_t*>(block);
    // The count test also keeps a negative count from turning into a huge size in the single copy.
    if (const std::uint8_t* source = AlreadyInterleaved(data, stride); source != nullptr && data.vertexCount > 0)
    {
        std::memcpy(destination, source, static_cast<std::size_t>(stride) * static_cast<std::size_t>(data.vertexCount));
        return stride;
    }
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const auto* source = static_cast<const std::uint8_t*>(data.channels[channel]);
        if (source == nullptr)
            continue;
        const int size = kChannelByteSizes[channel];
        // With stride 0 each channel steps by its own size. For position plus colour the block's
        // stride is 16, so vertex 2's colour is written at 2 * 16 + 12 = 44.
        const int sourceStride = data.stride != 0 ? data.stride : size;
        for (int vertex = 0; vertex < data.vertexCount; ++vertex)
            std::memcpy(destination + vertex * stride + offset, source + vertex * sourceStride, size);
        offset += size;
    }
    return stride;
}

VertexStreamPointers MakeInterleavedStreamPointers(std::uint32_t channelMask, void* block)
{
    VertexStreamPointers pointers;
    pointers.stride = GetVertexStrideForMask(channelMask);
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & ChannelBit(channel)) == 0)
            continue;
        pointers.channels[channel] = static_cast<std::uint8_t*>(block) + offset;
        offset += kChannelByteSizes[channel];
    }
    return pointers;
}

// The first present channel gets offset 0, which looks the same as an absent channel's null, so
// presence has to be read from the channel mask and not from these values.
VertexStreamPointers MakeStreamOffsets(const VertexStreamPointers& streams, const void* block)
{
    const auto* start = static_cast<const std::uint8_t*>(block);
    VertexStreamPointers offsets = streams;
    for (void*& channel : offsets.channels)
        if (channel != nullptr)
            channel = reinterpret_cast<void*>(static_cast<std::uint8_t*>(channel) - start);
    return offsets;
}
