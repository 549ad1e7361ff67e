#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GLVertexArrayCache.h"
#include "Runtime/GfxDevice/VBO.h"

class ChannelBindings;

// The fixed attribute locations every program of the ES 2.0 device is linked with.
enum GLES20Attribute
{
    kAttribPosition = 0,
    kAttribColor = 1,
    kAttribNormal = 2,
    kAttribTexCoord0 = 3
};

// Unbinds any vertex-array object and disables every attribute the device
// may have enabled; the enabled-attribute record becomes empty.
void DisableAllVertexAttributes();
// Enables and points the attributes a draw's bindings want at streams, and
// disables the rest; channelsToLeaveOff has a bit per shader channel.
void SetupVertexAttributes(const ChannelBindings& channels, const VertexStreamPointers& streams,
                           std::uint32_t channelsToLeaveOff);

// One mesh's vertices in GL array buffers (three for a dynamic mesh, used in
// turn so the GPU never reads a buffer being rewritten) and its 16-bit indices
// in an element buffer. A CPU copy of the vertices is kept so the buffers can
// be made again after the context is lost.
class GLES2VBO final : public VBO
{
public:
    GLES2VBO() = default;
    ~GLES2VBO() override;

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
    int GetVertexBufferSize() const override;
    void ReleaseGLObjects();

    void SetUsageHint(int hint) { m_UsageHint = hint; }
    // Mode 1 is the dynamic stream: here three copies filled with dynamic
    // usage (the ES 1.1 device keeps it in client memory instead).
    void SetVertexStreamMode(int mode) override
    {
        VBO::SetVertexStreamMode(mode);
        SetUsageHint(mode == 1 ? 1 : 0);
    }
    int GetArrayBufferCount() const;

private:
    using VertexArrayCache = GLVertexArrayCache;
    void Draw(const ChannelBindings& channels, const void* indexPointer, unsigned elementBuffer, int indexCount,
              int topology, int triangleCount, int vertexCount, std::uint32_t channelsToLeaveOff,
              VertexArrayCache* cache);
    void UploadVertexBuffers(bool respecify);
    void* MapArrayBufferForRewrite(unsigned buffer);
    void ClearVertexArrayCaches();

    int m_UsageHint = 0;
    VertexStreamPointers m_Streams;
    std::uint32_t m_ChannelMask = 0;
    int m_VertexCount = 0;
    // The indices stay in the mesh; they are kept for re-creation after a context loss.
    std::vector<std::uint16_t> m_Indices;
    unsigned m_ArrayBuffers[3] = {};
    int m_CurrentBuffer = 0;
    unsigned m_ElementBuffer = 0;
    unsigned m_Usage = 0;
    // The interleaved vertices start 32 bytes into the block.
    std::vector<std::uint8_t> m_Vertices;
    VertexArrayCache m_VertexArrays[3];
    bool m_UseVertexArrays = true;
    // The current array buffer itself is mapped, not the CPU copy.
    bool m_MappedInGL = false;
};

// The device's one streaming buffer. Streamed vertices and indices stay in
// CPU memory and are drawn as client arrays; both blocks only grow.
class DynamicGLES2VBO final : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool GetChunk(std::uint32_t channelMask, int vertexCount, int indexCount, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(int actualVertices, int actualIndices) override;
    void DrawChunk(const ChannelBindings& channels, int triangleCount) override;
    void Recreate() override { m_QuadBuffer = 0; }

    // Room for count indices in the index block (which grows when needed).
    std::uint16_t* ReserveIndices(int count);
    int GetVertexCapacity() const { return static_cast<int>(m_Vertices.size()); }

private:
    std::vector<std::uint8_t> m_Vertices;
    std::vector<std::uint16_t> m_IndexBlock;
    unsigned m_QuadBuffer = 0;
};
