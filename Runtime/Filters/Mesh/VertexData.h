#pragma once

#include <cstdint>

#include "Runtime/Filters/Mesh/StrideIterator.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class Matrix4x4f;
class StreamedReadTransfer;

// One stream of the vertex block: its channels interleaved per vertex.
struct StreamInfo
{
    std::uint32_t channelMask = 0;
    std::uint32_t offset = 0;
    std::uint32_t stride = 0;
    std::uint32_t align = 16;

    friend bool operator==(const StreamInfo&, const StreamInfo&) = default;

    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(channelMask, "channelMask", "UInt32", 1);
        transfer.TransferWithTypeString(offset, "offset", "UInt32", 1);
        transfer.TransferWithTypeString(stride, "stride", "UInt32", 1);
        transfer.TransferWithTypeString(align, "align", "UInt32", 1);
    }
};

// Where one channel lives: offset of vertex 0 in the block (-1 when absent)
// and the stride of its stream.
struct ChannelInfo
{
    std::int32_t offset = -1;
    std::uint32_t stride = 0;

    bool IsPresent() const { return offset >= 0; }
    friend bool operator==(const ChannelInfo&, const ChannelInfo&) = default;
};

constexpr int kMaxVertexStreams = 4;
constexpr std::uint32_t kAllVertexChannelsMask = (1u << kShaderChannelCount) - 1;

// A layout: four streams, each taking the channels of its mask that are present.
struct VertexStreamLayout
{
    StreamInfo streams[kMaxVertexStreams];
};
struct VertexChannelTable
{
    ChannelInfo channels[kShaderChannelCount];
};

// Every channel in stream 0, which starts on 16 bytes; the layout the engine
// builds itself.
const VertexStreamLayout& GetDefaultVertexLayout();

// The vertex store of a mesh: a channel set, a vertex count and one block
// (32-byte aligned, 16 spare bytes behind the data) holding up to four streams
// one after another.
class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Lays out the streams for channels and vertexCount (the default layout
    // when layout is null) and returns the data size. Recomputes only the
    // vertex size when asked for this object's own layout, channels and count.
    std::uint32_t UpdateStreams(const VertexStreamLayout* layout, std::uint32_t channels, std::uint32_t vertexCount);
    // The channel table of channels in the current stream table.
    VertexChannelTable UpdateChannels(std::uint32_t channels) const;
    // Changes count and channel set, keeping the values of the channels
    // present before and after for the vertices present before and after.
    // New vertices and channels are left unset. False, with nothing changed,
    // when the block cannot be had.
    bool Resize(std::uint32_t vertexCount, std::uint32_t channels, const VertexStreamLayout* layout = nullptr);
    void Swap(VertexData& other);
    // Frees the block and returns to the state of a new VertexData.
    void Clear();

    // The channel set, count, streams and block. A read lays the streams out
    // again from the stored masks and aligns; a stored block smaller than that
    // layout logs an error and leaves the vertex data empty.
    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    StrideIterator<Vector3f> GetChannelVector3f(int channel) const { return Begin<Vector3f>(channel); }
    StrideIterator<Vector3f> GetChannelVector3fEnd(int channel) const { return End<Vector3f>(channel); }
    StrideIterator<ColorRGBA32> GetChannelColor32(int channel) const { return Begin<ColorRGBA32>(channel); }
    StrideIterator<ColorRGBA32> GetChannelColor32End(int channel) const { return End<ColorRGBA32>(channel); }
    StrideIterator<Vector2f> GetChannelVector2f(int channel) const { return Begin<Vector2f>(channel); }
    StrideIterator<Vector2f> GetChannelVector2fEnd(int channel) const { return End<Vector2f>(channel); }
    StrideIterator<Vector4f> GetChannelVector4f(int channel) const { return Begin<Vector4f>(channel); }
    StrideIterator<Vector4f> GetChannelVector4fEnd(int channel) const { return End<Vector4f>(channel); }

    const VertexStreamLayout& GetStreams() const { return m_Streams; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & ChannelBit(channel)) != 0; }
    std::uint32_t GetVertexSize() const { return m_VertexSize; }
    std::uint8_t* GetDataPtr() const { return m_Data; }
    std::uint32_t GetChannelMask() const { return m_CurrentChannels; }
    std::uint32_t GetVertexCount() const { return m_VertexCount; }
    std::uint32_t GetDataSize() const { return m_DataSize; }

private:
    template <class T>
    StrideIterator<T> Begin(int channel) const
    {
        const ChannelInfo& info = m_Channels.channels[channel];
        return info.IsPresent() && m_Data != nullptr ? StrideIterator<T>(m_Data + info.offset, info.stride)
                                                     : StrideIterator<T>();
    }
    template <class T>
    StrideIterator<T> End(int channel) const
    {
        const StrideIterator<T> begin = Begin<T>(channel);
        return begin.GetPointer() != nullptr ? begin + m_VertexCount : begin;
    }
    bool CanResizeInPlace(std::uint32_t channels, const VertexChannelTable& channelTable) const;
    // Lays out m_Streams for channels and vertexCount; returns the data size.
    std::uint32_t LayOutStreams(std::uint32_t channels, std::uint32_t vertexCount);
    void ReadBlock(StreamedReadTransfer& transfer);

    VertexStreamLayout m_Streams;
    VertexChannelTable m_Channels;
    std::uint32_t m_VertexSize = 0;
    std::uint8_t* m_Data = nullptr;
    std::uint32_t m_CurrentChannels = 0;
    std::uint32_t m_VertexCount = 0;
    std::uint32_t m_DataSize = 0;
};

// Transforms vertexCount vertices of one interleaved stream (all channels at
// the same stride) into packed records: position; normal when given; colour,
// uv, uv2 when given; tangent when given. Only positions must be given.
void TransformVertices(const void* positions, const void* normals, const void* colors, const void* uv,
                       const void* uv2, const void* tangents, void* destination, const Matrix4x4f& matrix,
                       std::uint32_t vertexCount, std::uint32_t stride);
