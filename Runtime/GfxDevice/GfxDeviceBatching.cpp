/*
 * Merges several meshes into one draw call, by two routes, and runs skinning jobs. A static batch
 * gathers 16-bit indices and draws them from the caller's vertex buffer; a dynamic batch
 * transforms vertices into a chunk of the dynamic vertex buffer. Both go begin, add meshes, end,
 * and the add call returns false for a mesh that does not fit. Progress lives in one state object
 * shared by all devices, so two batches of the same kind cannot overlap.
 */
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningRecord.h"
#include "Runtime/Shaders/BatchingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct StaticBatch
{
    bool open = false;
    std::int64_t startTicks = 0;
    ChannelBindings channels;
    int indexCount = 0;
    int vertexCount = 0;
    int meshCount = 0;
    bool strip = false;
    unsigned lowestVertex = 0;
    unsigned highestVertex = 0;
    // Allocated by the first BeginStaticBatch and reused by later batches until clean-up.
    std::unique_ptr<std::uint16_t[]> indices;
};

struct DynamicBatch
{
    std::int64_t startTicks = 0;
    ChannelBindings channels;
    std::uint32_t channelMask = 0;
    int maxVertices = 0;
    int maxIndices = 0;
    bool strip = false;
    int stride = 0;
    int vertexCount = 0;
    int indexCount = 0;
    int meshCount = 0;
    std::uint8_t* vertexWrite = nullptr;
    std::uint16_t* indexWrite = nullptr;
    bool gotChunk = false;
};

struct SkinJob
{
    SkinningRecord info;
    VBO* vbo = nullptr;
};

struct BatchingState
{
    StaticBatch staticBatch;
    DynamicBatch dynamicBatch;
    std::vector<SkinJob> skinJobs;
    bool insideSkinning = false;
};

BatchingState& State()
{
    static BatchingState state;
    return state;
}

void LogRefusedMesh(const char* batch, int vertexCount, int indexCount)
{
    const std::string message = std::string(batch) + " batch is full: a mesh of " + std::to_string(vertexCount) +
                                " vertices and " + std::to_string(indexCount) + " indices was left out";
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}
} // namespace

void CleanupGfxDeviceBatching()
{
    // A null buffer makes the next BeginStaticBatch allocate again, so batching still works after
    // clean-up.
    State().staticBatch.indices.reset();
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<SkinJob>().swap(State().skinJobs);
}

void GfxDevice::BeginSkinning(int jobCount)
{
    // A negative count would turn into a huge size_t and make reserve throw, so it counts as zero.
    State().skinJobs.reserve(static_cast<std::size_t>(jobCount > 0 ? jobCount : 0));
    State().insideSkinning = true;
}

// Deforms one mesh into the mapped vertex buffer, or into the destination already in the job when
// vbo is null. Returns false if mapping fails. The palette is freed on both paths, so the caller
// must not use or free it afterwards.
bool GfxDevice::SkinMesh(const SkinningRecord& job, VBO* vbo, std::uint32_t)
{
    SkinningHooks& skinning = InstalledHooks<SkinningHooks>::Get();
    SkinJob record {job, vbo};
    VertexStreamPointers mapped;
    if (vbo != nullptr)
    {
        if (!vbo->MapVertexStream(mapped))
        {
            skinning.FreeSkinningPalette(record.info);
            return false;
        }
        record.info.destination = mapped.channels[kShaderChannelVertex];
    }
    State().skinJobs.push_back(record);
    skinning.DeformSkinnedMesh(record.info);
    if (vbo != nullptr)
        vbo->UnmapVertexStream();
    skinning.FreeSkinningPalette(record.info);
    return true;
}

void GfxDevice::EndSkinning()
{
    State().skinJobs.clear();
    State().insideSkinning = false;
}

void GfxDevice::BeginStaticBatch(const ChannelBindings& channels, bool strip)
{
    StaticBatch& batch = State().staticBatch;
    if (batch.indices == nullptr)
        batch.indices = std::make_unique<std::uint16_t[]>(kMaxStaticBatchIndices);
    batch.startTicks = GetDrawTimerTicks();
    batch.channels = channels;
    batch.indexCount = 0;
    batch.vertexCount = 0;
    batch.meshCount = 0;
    // The range starts inverted, so the first mesh sets both ends: firstVertex 100 with 24
    // vertices gives 100 and 124, the upper end being one past the last vertex.
    batch.lowestVertex = ~0u;
    batch.highestVertex = 0;
    batch.strip = strip;
    batch.open = true;
}

bool GfxDevice::StaticBatchMesh(int firstVertex, int vertexCount, int firstIndexByte, const void* indices,
                                int indexCount)
{
    StaticBatch& batch = State().staticBatch;
    // The test comes before any change, so a refused mesh leaves the batch as it was. The limit is
    // 49152 indices, and filling it exactly is allowed.
    if (batch.indexCount + AppendedStripIndexCount(batch.indexCount, indexCount, batch.strip) >
        kMaxStaticBatchIndices)
    {
        LogRefusedMesh("Static", vertexCount, indexCount);
        return false;
    }
    batch.vertexCount += vertexCount;
    batch.lowestVertex = std::min(batch.lowestVertex, static_cast<unsigned>(firstVertex));
    batch.highestVertex = std::max(batch.highestVertex, static_cast<unsigned>(firstVertex + vertexCount));
    // The offset is in bytes, so it is added before the cast to 16-bit indices: 12 skips six
    // indices.
    const auto* source =
        reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(indices) + firstIndexByte);
    AppendStripIndices(batch.indices.get(), batch.indexCount, source, indexCount, batch.strip);
    ++batch.meshCount;
    return true;
}

// Draws the gathered indices with one matrix for the whole batch. The vertices were never copied,
// so vbo must be the buffer that the added meshes index into.
void GfxDevice::EndStaticBatch(VBO& vbo, const float matrix[16], std::uint32_t transformType, int topology,
                               int triangleCount, int channelsToLeaveOff)
{
    StaticBatch& batch = State().staticBatch;
    SetWorldMatrixAndType(matrix, transformType);
    vbo.DrawCustomIndexed(batch.channels, batch.indices.get(), batch.indexCount, topology, triangleCount,
                          static_cast<int>(batch.lowestVertex), static_cast<int>(batch.highestVertex),
                          batch.vertexCount, static_cast<std::uint32_t>(channelsToLeaveOff));
    // The statistics take their triangles from the merged indices, not from triangleCount: 12 list
    // indices give 4, a strip of 12 gives 10.
    m_Stats.drawCalls.AddBatch(batch.meshCount, TrianglesFromIndexCount(batch.indexCount, batch.strip),
                               batch.vertexCount, GetDrawTimerTicks() - batch.startTicks);
    batch.open = false;
}

void GfxDevice::BeginDynamicBatch(const ChannelBindings& channels, std::uint32_t channelMask, int maxVertices,
                                  int maxIndices, bool strip)
{
    DynamicBatch& batch = State().dynamicBatch;
    batch.startTicks = GetDrawTimerTicks();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.maxVertices = maxVertices;
    batch.maxIndices = maxIndices;
    batch.strip = strip;
    batch.vertexCount = 0;
    batch.indexCount = 0;
    batch.meshCount = 0;
    batch.stride = GetVertexStrideForMask(channelMask);
    void* vertices = nullptr;
    void* indices = nullptr;
    batch.gotChunk = GetDynamicVBO().GetChunk(channelMask, maxVertices, maxIndices,
                                              strip ? kDrawIndexedTriangleStrip : kDrawIndexedTriangles, &vertices,
                                              &indices);
    batch.vertexWrite = static_cast<std::uint8_t*>(vertices);
    batch.indexWrite = static_cast<std::uint16_t*>(indices);
}

bool GfxDevice::DynamicBatchMesh(const float matrix[16], const VertexStreamPointers& vertices, int firstVertex,
                                 int vertexCount, const void* indices, int firstIndexByte, int indexCount)
{
    DynamicBatch& batch = State().dynamicBatch;
    // Without a chunk there is nowhere to write; the batch then draws nothing.
    if (!batch.gotChunk)
        return false;
    const int addedIndices = AppendedStripIndexCount(batch.vertexCount, indexCount, batch.strip);
    if (batch.vertexCount + vertexCount > batch.maxVertices || batch.indexCount + addedIndices > batch.maxIndices)
    {
        LogRefusedMesh("Dynamic", vertexCount, indexCount);
        return false;
    }
    // Runs before vertexCount is raised, because it is passed the number of vertices that precede
    // this mesh in the chunk.
    const int written = CopyIndicesWithOffset(batch.indexWrite, indices, firstIndexByte, indexCount, firstVertex,
                                              batch.vertexCount, batch.strip);
    Matrix4x4f transform;
    std::copy(matrix, matrix + 16, transform.m_Data);
    TransformVerticesForBatch(batch.vertexWrite, transform, vertices, firstVertex, vertexCount);
    // The index pointer steps in 16-bit elements, the vertex pointer in bytes: 24 vertices at a
    // stride of 32 move it 768 bytes.
    batch.indexWrite += written;
    batch.vertexWrite += static_cast<std::ptrdiff_t>(vertexCount) * batch.stride;
    batch.indexCount += written;
    batch.vertexCount += vertexCount;
    ++batch.meshCount;
    return true;
}

void GfxDevice::EndDynamicBatch(std::uint32_t transformType, int triangleCount)
{
    DynamicBatch& batch = State().dynamicBatch;
    DynamicVBO& buffer = GetDynamicVBO();
    // The chunk was reserved at its maximum size; this hands over the counts really written,
    // before the draw.
    if (batch.gotChunk)
        buffer.ReleaseChunk(batch.vertexCount, batch.indexCount);
    // DynamicBatchMesh has already applied each mesh's own matrix, so anything but identity here
    // would transform the vertices twice.
    SetWorldMatrixAndType(Matrix4x4f::identity.m_Data, transformType);
    if (batch.gotChunk)
        buffer.DrawChunk(batch.channels, triangleCount);
    m_Stats.drawCalls.AddBatch(batch.meshCount, TrianglesFromIndexCount(batch.indexCount, batch.strip),
                               batch.vertexCount, GetDrawTimerTicks() - batch.startTicks);
    // The write pointers are stale from here on, so DynamicBatchMesh refuses meshes until a new
    // batch obtains a chunk.
    batch.gotChunk = false;
}
