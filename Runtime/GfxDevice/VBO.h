#pragma once

#include <climits>
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ChannelBindings;

// A mesh's 16-bit indices; they stay in the mesh's memory.
struct IndexBufferData
{
    const std::uint16_t* indices = nullptr;
    int count = 0;
    int reserved = 0;
};

enum VertexStreamMode
{
    kStreamModeBuffer = 0,
    kStreamModeClientMemory = 1
};

// A mesh's vertices and indices in device buffers. Every buffer made by the
// device sits in the device's list so it can be re-created after a context loss.
class VBO
{
public:
    VBO() : m_ListNode(this) {}
    virtual ~VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    // topology 0 is a triangle list, else a strip.
    virtual void DrawVBO(const ChannelBindings& channels, int firstIndexByte, int indexCount, int topology,
                         int triangleCount, int firstVertex, int vertexCount, std::uint32_t channelsToLeaveOff) = 0;
    virtual void DrawCustomIndexed(const ChannelBindings& channels, const void* indices, int indexCount,
                                   int topology, int triangleCount, int firstVertex, int lastVertex,
                                   int vertexCount, std::uint32_t channelsToLeaveOff) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamPointers& out) = 0;
    virtual void UnmapVertexStream() = 0;
    virtual bool IsVertexBufferLost(std::uint32_t channelMask) const = 0;
    virtual bool IsMapped() const { return m_IsMapped; }
    virtual void SetVertexStreamMode(int mode) { m_StreamMode = mode; }
    virtual int GetVertexBufferSize() const = 0;

    IntrusiveListNode<VBO>& GetListNode() { return m_ListNode; }

protected:
    int m_Stride = 0;
    bool m_IsMapped = false;
    int m_StreamMode = kStreamModeBuffer;

private:
    IntrusiveListNode<VBO> m_ListNode;
};

// The triangles a draw of indexCount indices makes: a list (topology 0) or a strip.
inline int CountTrianglesSent(int topology, int indexCount)
{
    return topology == 0 ? indexCount / 3 : indexCount - 2;
}

// Render modes of a dynamic chunk.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3
};

// The one streaming buffer: code that builds geometry every frame writes a
// chunk into it and draws the chunk at once.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    virtual bool GetChunk(std::uint32_t channelMask, int vertexCount, int indexCount, int renderMode,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(int actualVertices, int actualIndices) = 0;
    virtual void DrawChunk(const ChannelBindings& channels, int triangleCount) = 0;
    virtual void Recreate() {}

protected:
    // Ends the chunk with what was written into vertexData, pointing the
    // chunk's streams at it. Forgets the chunk when nothing can be drawn: no
    // vertices, an indexed chunk without indices, or more quad vertices than
    // maxQuadVertices.
    void FinishChunk(int actualVertices, int actualIndices, void* vertexData, int maxQuadVertices = INT_MAX);

    VertexStreamPointers m_ChunkStreams;

    std::uint32_t m_LastChunkChannels = 0;
    int m_LastChunkStride = 0;
    int m_LastChunkVertices = 0;
    int m_LastChunkIndices = 0;
    int m_LastRenderMode = 0;
    bool m_InsideChunk = false;
};
