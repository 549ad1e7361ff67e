#pragma once

#include <cstdint>

// The mesh's vertex channels in the order every buffer interleaves them.
enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

// Bit i of a channel mask is channel i.
inline std::uint32_t ChannelBit(int channel) { return 1u << channel; }

int GetVertexChannelByteSize(int channel);
// How a channel's values reach GL: their count, and whether they are
// normalised unsigned bytes (colours) rather than floats.
struct VertexChannelFormat
{
    int components;
    bool unsignedBytes;
};
VertexChannelFormat GetVertexChannelFormat(int channel);
// Sum of the sizes of the channels in mask: the interleaved stride.
int GetVertexStrideForMask(std::uint32_t channelMask);

struct VertexStreamDescription
{
    std::uint32_t channelMask = 0;
    int offset = 0;
    int stride = 0;
    int dividerOrReserved = 0;
};

// Vertex data as the mesh code hands it over: each present channel through
// its own pointer; stride 0 means every channel is packed by itself.
struct VertexBufferData
{
    const void* channels[kShaderChannelCount] = {};
    int stride = 0;
    VertexStreamDescription streams[4];
    int vertexCount = 0;

    std::uint32_t GetChannelMask() const;
    // Stride of the interleaved block the data becomes.
    int GetInterleavedStride() const { return GetVertexStrideForMask(GetChannelMask()); }
    int GetVertexDataSize() const { return GetInterleavedStride() * vertexCount; }
};

// Pointers into one interleaved block and that block's stride.
struct VertexStreamPointers
{
    void* channels[kShaderChannelCount] = {};
    int stride = 0;
};

// Interleaves data into block (GetVertexDataSize bytes): each vertex holds its
// present channels in channel order. Returns the stride.
int InterleaveVertexData(const VertexBufferData& data, void* block);
// The pointers of each present channel of mask inside an interleaved block.
VertexStreamPointers MakeInterleavedStreamPointers(std::uint32_t channelMask, void* block);
// The same pointers as offsets from the block's start, as GL takes them once
// the block is in a bound array buffer.
VertexStreamPointers MakeStreamOffsets(const VertexStreamPointers& streams, const void* block);
