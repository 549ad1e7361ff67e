/*
 * Closes a dynamic chunk by recording the counts really written and, if it can be drawn, pointing
 * its streams into the vertex memory.
 */
#include "Runtime/GfxDevice/VBO.h"

void DynamicVBO::FinishChunk(int actualVertices, int actualIndices, void* vertexData, int maxQuadVertices)
{
    m_InsideChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool indexed = m_LastRenderMode == kDrawIndexedTriangles || m_LastRenderMode == kDrawIndexedTriangleStrip;
    const bool tooManyQuads = m_LastRenderMode == kDrawQuads && actualVertices > maxQuadVertices;
    if (actualVertices == 0 || (indexed && actualIndices == 0) || tooManyQuads)
    {
        // A zero channel mask marks the chunk as forgotten; the stream pointers keep their old
        // values.
        m_LastChunkChannels = 0;
        return;
    }
    m_ChunkStreams = MakeInterleavedStreamPointers(m_LastChunkChannels, vertexData);
    m_ChunkStreams.stride = m_LastChunkStride;
}
