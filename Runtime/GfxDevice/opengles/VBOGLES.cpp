/*
 * Draws meshes and short-lived geometry through ES 1.1 client arrays. GLESVBO interleaves vertices
 * into a CPU block, which stays the master copy: it is sent to a GL buffer unless the stream mode
 * is client memory, and sent again after a map or a lost context. Its draws can reuse vertex array
 * objects cached per source channel mask, which are dropped whenever the vertices change.
 * DynamicGLESVBO skips GL buffers: GetChunk lends memory, ReleaseChunk records what was filled in,
 * and DrawChunk draws from it.
 */
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLDynamicChunkDraw.h"
#include "Runtime/GfxDevice/GLVertexArrayCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESClientArrays.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/GLQuadIndices.h"

namespace
{
constexpr std::size_t kInitialVertexBytes = 32768;
constexpr std::size_t kInitialIndexBytes = 8096;

// Feeds the per-frame statistics only; nothing here depends on the counts.
void CountUpload(std::size_t bytes)
{
    FrameStats::StateChanges& changes = GetGfxDevice().GetFrameStats().stateChanges;
    ++changes.vboUploads;
    changes.vboUploadBytes += static_cast<int>(bytes);
}

// Topology 0 is a triangle list; every other value is drawn as a strip.
GLenum TopologyMode(int topology)
{
    return topology == 0 ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
}
} // namespace

GLESVBO::~GLESVBO()
{
    ReleaseGLObjects();
}

// Leaves the object empty but usable, since a later UpdateVertexData refills it. The destructor
// runs it too, so the context that owns the names must still be current then.
void GLESVBO::ReleaseGLObjects()
{
    DeleteVertexArrays();
    if (m_Buffer != 0)
    {
        GLES1().DeleteBuffers(1, &m_Buffer);
        m_Buffer = 0;
    }
    m_Block.Free();
}

void GLESVBO::DeleteVertexArrays()
{
    for (const auto& entry : m_VertexArrays)
        GLES1().DeleteVertexArraysOES(1, &entry.second);
    m_VertexArrays.clear();
}

// Sends the whole block and leaves no array buffer bound, so later client-memory pointers are not
// taken for buffer offsets.
void GLESVBO::UploadBlock()
{
    GLESFunctions& gl = GLES1();
    if (m_Buffer == 0)
        gl.GenBuffers(1, &m_Buffer);
    // Without a buffer nothing is sent: the mesh sees the buffer as lost and
    // uploads again before its next draw.
    if (m_Buffer == 0)
        return;
    gl.BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Block.GetSize()), m_Block.GetData(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    CountUpload(m_Block.GetSize());
}

void GLESVBO::UpdateVertexData(const VertexBufferData& data)
{
    // The cached arrays hold pointers and stride for the old layout, so they go before the block
    // is resized.
    DeleteVertexArrays();
    if (!m_Block.Resize(static_cast<std::size_t>(data.GetVertexDataSize())))
    {
        // Without memory for the vertices the buffer holds none: it reports
        // itself lost, and the mesh uploads again before its next draw.
        ReleaseGLObjects();
        m_Streams = VertexStreamPointers();
        return;
    }
    m_Stride = data.GetInterleavedStride();
    m_Streams = VertexStreamPointers();
    if (m_Block.GetData() != nullptr)
    {
        InterleaveVertexData(data, m_Block.GetData());
        m_Streams = MakeInterleavedStreamPointers(data.GetChannelMask(), m_Block.GetData());
    }
    // Set even when the block is empty and the stream pointers stay at their defaults.
    m_Streams.stride = m_Stride;
    if (m_StreamMode != kStreamModeClientMemory)
        UploadBlock();
}

void GLESVBO::UpdateIndexData(const IndexBufferData& data)
{
    m_Indices = data;
}

void GLESVBO::Draw(const ChannelBindings& channels, const void* indices, int indexCount, int topology,
                   int triangleCount, int vertexCount, std::uint32_t channelsToLeaveOff)
{
    GLESFunctions& gl = GLES1();
    GfxDevice& device = GetGfxDevice();
    // Vertex arrays are used only with a GL buffer, with direct bindings and without generated
    // texture coordinates that need positions or normals. Other draws set up their arrays each
    // time.
    const bool useVertexArray = GetGraphicsCaps().hasVertexArrayObjects && m_Buffer != 0 &&
                                !device.IsPositionRequiredForTexGenAny() && !device.IsNormalRequiredForTexGenAny() &&
                                channels.IsDirect();
    // Enabled arrays are part of a vertex array object. The tracked mask is saved here so that it
    // can match the default state again after the draw.
    const std::uint32_t savedArrays = GetEnabledClientArrays();
    // A cached vertex array that is already filled in skips the setup. The callback zeroes the
    // tracked mask because a new vertex array starts with all arrays disabled.
    const bool needsSetup = !useVertexArray || BindCachedVertexArray(gl, m_VertexArrays, channels.GetSourceMask(),
                                                                      [] { SetEnabledClientArrays(0); });
    if (needsSetup)
    {
        // Buffer 0 makes GL read the stream pointers as plain addresses into the CPU block.
        const unsigned buffer = m_StreamMode == kStreamModeClientMemory ? 0 : m_Buffer;
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        // With a GL buffer bound the pointers are offsets into it.
        SetupClientArrays(channels, buffer != 0 ? MakeStreamOffsets(m_Streams, m_Block.GetData()) : m_Streams,
                          channelsToLeaveOff);
    }
    // Runs after the array setup and before the timer starts, so the recorded time covers the draw
    // call and not the state work.
    device.PrepareDrawState(false);
    const std::int64_t start = GetDrawTimerTicks();
    gl.DrawElements(TopologyMode(topology), indexCount, GL_UNSIGNED_SHORT, indices);
    device.GetFrameStats().drawCalls.AddDrawCall(triangleCount, CountTrianglesSent(topology, indexCount), vertexCount,
                                                 GetDrawTimerTicks() - start);
    if (useVertexArray)
    {
        // Unbinding comes first; otherwise later array changes would be recorded in the cached
        // object.
        gl.BindVertexArrayOES(0);
        SetEnabledClientArrays(savedArrays);
    }
}

void GLESVBO::DrawVBO(const ChannelBindings& channels, int firstIndexByte, int indexCount, int topology,
                      int triangleCount, int, int vertexCount, std::uint32_t channelsToLeaveOff)
{
    if (m_Indices.indices == nullptr)
        return;
    // The offset is in bytes, hence the byte pointer: with 16-bit indices, an offset of 12 starts
    // at the seventh index.
    const auto* indices = reinterpret_cast<const std::uint8_t*>(m_Indices.indices) + firstIndexByte;
    Draw(channels, indices, indexCount, topology, triangleCount, vertexCount, channelsToLeaveOff);
}

void GLESVBO::DrawCustomIndexed(const ChannelBindings& channels, const void* indices, int indexCount, int topology,
                                int triangleCount, int, int, int vertexCount, std::uint32_t channelsToLeaveOff)
{
    Draw(channels, indices, indexCount, topology, triangleCount, vertexCount, channelsToLeaveOff);
}

void GLESVBO::Recreate()
{
    if (m_StreamMode != kStreamModeClientMemory)
    {
        // The old name died with the context.
        m_Buffer = 0;
        UploadBlock();
    }
    // Cleared without delete calls, because these names died with the old context as well.
    m_VertexArrays.clear();
}

bool GLESVBO::MapVertexStream(VertexStreamPointers& out)
{
    // Writes go to the CPU block, which the unmap sends whole.
    GLES1().BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    out = m_Streams;
    m_IsMapped = true;
    return true;
}

// Depends on the array buffer bound by MapVertexStream still being bound, as the upload does not
// bind it again. Other array buffer bindings must not happen between the two calls.
void GLESVBO::UnmapVertexStream()
{
    m_IsMapped = false;
    GLESFunctions& gl = GLES1();
    if (m_Buffer != 0)
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Block.GetSize()), m_Block.GetData(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// Client-memory mode has no GL buffer to lose, so a zero name counts as lost only in the other
// modes.
bool GLESVBO::IsVertexBufferLost(std::uint32_t) const
{
    return m_Buffer == 0 && m_StreamMode != kStreamModeClientMemory;
}

DynamicGLESVBO::DynamicGLESVBO() : m_Vertices(kMemDynamicGeometry, 32), m_Indices(kMemDynamicGeometry, 4)
{
    m_Vertices.Resize(kInitialVertexBytes);
    m_Indices.Resize(kInitialIndexBytes);
}

// Call this before ReleaseChunk and DrawChunk, which use the mode, channels and stride stored
// here. False means the chunk has too many quad vertices or memory ran out. The returned pointers
// lead into buffers that the next chunk reuses.
bool DynamicGLESVBO::GetChunk(std::uint32_t channelMask, int vertexCount, int indexCount, int renderMode,
                              void** outVertices, void** outIndices)
{
    m_InsideChunk = true;
    m_LastRenderMode = renderMode;
    m_LastChunkChannels = channelMask;
    m_LastChunkStride = GetVertexStrideForMask(channelMask);
    // Quads index into the shared list; more of them than it holds cannot be drawn.
    if (renderMode == kDrawQuads && vertexCount > kMaxQuadVertices)
        return false;
    // A count of zero still reserves room for 8 vertices. With a stride that is a multiple of 4,
    // adding 4 rounds up to a multiple of 8: 3 vertices of 12 bytes take 36, which becomes 40.
    std::size_t bytes = static_cast<std::size_t>(vertexCount > 0 ? vertexCount : 8) * m_LastChunkStride;
    if (bytes % 8 != 0)
        bytes += 4;
    if (!m_Vertices.Reserve(bytes))
        return false;
    *outVertices = m_Vertices.GetData();
    // Strips and quads get no index memory, and outIndices is left untouched for them.
    if (indexCount == 0 || renderMode == kDrawTriangleStrip || renderMode == kDrawQuads || outIndices == nullptr)
        return true;
    if (!m_Indices.Reserve(static_cast<std::size_t>(indexCount) * sizeof(std::uint16_t)))
        return false;
    *outIndices = m_Indices.GetData();
    return true;
}

void DynamicGLESVBO::ReleaseChunk(int actualVertices, int actualIndices)
{
    FinishChunk(actualVertices, actualIndices, m_Vertices.GetData(), kMaxQuadVertices);
}

void DynamicGLESVBO::DrawChunk(const ChannelBindings& channels, int triangleCount)
{
    // An empty channel mask means there is nothing to draw.
    if (m_LastChunkChannels == 0)
        return;
    GLESFunctions& gl = GLES1();
    GfxDevice& device = GetGfxDevice();
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    // Channels the bindings want but the chunk lacks are left off.
    SetupClientArrays(channels, m_ChunkStreams, ~m_LastChunkChannels & ((1u << kShaderChannelCount) - 1));
    device.PrepareDrawState(false);
    const std::int64_t start = GetDrawTimerTicks();
    // Built at the first quad draw and kept. Four vertices make one quad, so the list covers
    // kMaxQuadVertices / 4 quads, the same limit GetChunk enforces.
    if (m_LastRenderMode == kDrawQuads && m_QuadIndices.empty())
        m_QuadIndices = MakeQuadIndices(kMaxQuadVertices / 4);
    DrawDynamicChunk(gl, m_LastRenderMode, m_LastChunkVertices, m_LastChunkIndices, m_Indices.GetData(),
                     m_QuadIndices.data());
    device.GetFrameStats().drawCalls.AddDrawCall(triangleCount, triangleCount, m_LastChunkVertices,
                                                 GetDrawTimerTicks() - start);
}
