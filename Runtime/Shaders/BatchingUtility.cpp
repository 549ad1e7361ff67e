/*
 * Builds the index and vertex data of merged meshes. Index runs are appended as they are or
 * rebased to where their vertices land in the shared buffer, and strips are stitched together on
 * the way; vertices are transformed by a matrix while being packed. The functions share no state
 * and get no buffer capacity, so the caller must provide enough room, including the extra indices
 * that strips need.
 */
#include "Runtime/Shaders/BatchingUtility.h"

#include <cstring>

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/Matrix4x4.h"

int AppendedStripIndexCount(int count, int n, bool isStrip)
{
    if (!isStrip)
        return n;
    // Two joining indices if something comes before, then the strip, then one more if n is odd.
    // With count 4 and n 5 this gives 2 + 5 + 1 = 8.
    return (count > 0 ? 2 : 0) + n + (n % 2);
}

void AppendStripIndices(std::uint16_t* destination, int& count, const std::uint16_t* source, int n, bool isStrip)
{
    if (isStrip && count > 0 && n > 0)
    {
        // Repeating the last old index and the first new one makes only zero-area triangles
        // between the strips. The n > 0 test above protects the read of source[0].
        destination[count] = destination[count - 1];
        destination[count + 1] = source[0];
        count += 2;
    }
    std::memcpy(destination + count, source, static_cast<std::size_t>(n) * sizeof(std::uint16_t));
    count += n;
    if (isStrip && n % 2 != 0)
    {
        // Padding keeps the total even: from count 4, a strip of 5 goes to 6, 11 and then 12.
        destination[count] = destination[count - 1];
        ++count;
    }
}

int CopyIndicesWithOffset(std::uint16_t* destination, const void* source, int byteOffset, int n,
                          int sourceBaseVertex, int destBaseVertex, bool isStrip)
{
    // byteOffset counts bytes, not indices, so it is added before the cast to 16-bit indices.
    const auto* indices =
        reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(source) + byteOffset);
    // With sourceBaseVertex 100 and destBaseVertex 40 the offset is -60, so index 103 becomes 43.
    // The cast keeps 16 bits, so rebased values must lie within 0 to 65535.
    const int offset = destBaseVertex - sourceBaseVertex;
    auto rebased = [offset](std::uint16_t index) { return static_cast<std::uint16_t>(index + offset); };
    int written = 0;
    if (isStrip && destBaseVertex != 0 && n > 0)
    {
        // destination[-1] was rebased when it was written, so it is copied as it is, while the new
        // strip's first index still needs rebasing. The caller must pass a pointer into a buffer
        // that already holds an index.
        destination[0] = destination[-1];
        destination[1] = rebased(indices[0]);
        written = 2;
    }
    for (int i = 0; i < n; ++i)
        destination[written++] = rebased(indices[i]);
    if (isStrip && n % 2 != 0)
    {
        destination[written] = destination[written - 1];
        ++written;
    }
    return written;
}

namespace
{
const std::uint8_t* ChannelAt(const VertexStreamPointers& source, int channel, int vertex)
{
    // A stride of 0 means the channel lies alone, so its own size is the step. With stride 32,
    // vertex 3 starts 96 bytes after the channel's start.
    const int step = source.stride != 0 ? source.stride : GetVertexChannelByteSize(channel);
    return static_cast<const std::uint8_t*>(source.channels[channel]) + static_cast<std::ptrdiff_t>(vertex) * step;
}

Vector3f ReadVector3(const std::uint8_t* bytes)
{
    Vector3f value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

std::uint8_t* WriteVector3(std::uint8_t* destination, const Vector3f& value)
{
    std::memcpy(destination, &value, sizeof(value));
    return destination + sizeof(value);
}
} // namespace

int TransformVerticesForBatch(void* destination, const Matrix4x4f& matrix, const VertexStreamPointers& source,
                              int firstVertex, int vertexCount)
{
    // Interleaved sources go through the mesh code's vertex transform, so
    // batched vertices get the same sums as every other transformed stream.
    if (source.stride != 0 && source.channels[kShaderChannelVertex] != nullptr && vertexCount > 0)
    {
        const void* first[kShaderChannelCount] = {};
        // TransformVertices takes no first vertex, so each present channel is advanced to it here;
        // absent channels stay null.
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if (source.channels[channel] != nullptr)
                first[channel] = ChannelAt(source, channel, firstVertex);
        TransformVertices(first[kShaderChannelVertex], first[kShaderChannelNormal], first[kShaderChannelColor],
                          first[kShaderChannelTexCoord0], first[kShaderChannelTexCoord1],
                          first[kShaderChannelTangent], destination, matrix, static_cast<std::uint32_t>(vertexCount),
                          static_cast<std::uint32_t>(source.stride));
        return vertexCount;
    }
    // Handles packed channels and sources without positions. The outer loop runs over vertices, so
    // the output is interleaved whatever the source layout was.
    auto* out = static_cast<std::uint8_t*>(destination);
    for (int i = 0; i < vertexCount; ++i)
    {
        const int vertex = firstVertex + i;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if (source.channels[channel] == nullptr)
                continue;
            const std::uint8_t* in = ChannelAt(source, channel, vertex);
            switch (channel)
            {
            case kShaderChannelVertex: out = WriteVector3(out, matrix.MultiplyPoint3(ReadVector3(in))); break;
            case kShaderChannelNormal: out = WriteVector3(out, matrix.MultiplyVector3(ReadVector3(in))); break;
            case kShaderChannelTangent:
                out = WriteVector3(out, matrix.MultiplyVector3(ReadVector3(in)));
                // The tangent's fourth float is copied past the matrix unchanged.
                std::memcpy(out, in + sizeof(Vector3f), sizeof(float));
                out += sizeof(float);
                break;
            default:
            {
                const int size = GetVertexChannelByteSize(channel);
                std::memcpy(out, in, static_cast<std::size_t>(size));
                out += size;
            }
            }
        }
    }
    return vertexCount;
}
