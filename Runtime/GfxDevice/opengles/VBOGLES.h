#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GLVertexArrayCache.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GeometryBlock.h"

class ChannelBindings;

// One mesh's vertices for the ES 1.1 device: interleaved once into a CPU
// block and, unless the buffer is switched to client memory, copied whole
// into a GL buffer. Indices stay in the mesh's memory and are drawn from there.
class GLESVBO final : public VBO
{
public:
    GLESVBO() : m_Block(kMemGeometry, 32) {}
    ~GLESVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const ChannelBindings& channels, int firstIndexByte, int indexCount, int topology, int triangleCount,
                 int firstVertex, int vertexCount, std::uint32_t channelsToLeaveOff) override;
    void DrawCustomIndexed(const ChannelBindings& channels, const void* indices, int indexCount, int topology,
                           int triangleCount, int firstVertex, int lastVertex, int vertexCount,
                           std::uint32_t channelsToLeaveOff) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamPointers& out) override;
    void UnmapVertexStream() override;
    bool IsVertexBufferLost(std::uint32_t channelMask) const override;
    int GetVertexBufferSize() const override { return static_cast<int>(m_Block.GetSize()); }
    // Deletes the GL buffer, the CPU block and the cached vertex-array objects.
    void ReleaseGLObjects();

private:
    void Draw(const ChannelBindings& channels, const void* indices, int indexCount, int topology, int triangleCount,
              int vertexCount, std::uint32_t channelsToLeaveOff);
    void UploadBlock();
    void DeleteVertexArrays();

    VertexStreamPointers m_Streams;
    IndexBufferData m_Indices;
    unsigned m_Buffer = 0;
    GeometryBlock m_Block;
    // A vertex-array object per set of source channels drawn.
    GLVertexArrayCache m_VertexArrays;
};

// The ES 1.1 device's one streaming buffer: chunks stay in CPU memory and are
// drawn as client arrays; both blocks only grow.
class DynamicGLESVBO final : public DynamicVBO
{
public:
    // Quads are drawn from a shared index list of this many vertices.
    static constexpr int kMaxQuadVertices = 65520;

    DynamicGLESVBO();

    bool GetChunk(std::uint32_t channelMask, int vertexCount, int indexCount, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(int actualVertices, int actualIndices) override;
    void DrawChunk(const ChannelBindings& channels, int triangleCount) override;

    int GetVertexCapacity() const { return static_cast<int>(m_Vertices.GetSize()); }

private:
    std::vector<std::uint16_t> m_QuadIndices;
    GeometryBlock m_Vertices;
    GeometryBlock m_Indices;
};
