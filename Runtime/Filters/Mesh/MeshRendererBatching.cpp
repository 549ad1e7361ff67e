/*
 * Splits a queue of draws into runs that can share one device batch, and draws the rest one by
 * one. For each position in the queue, StartRun records what the first draw requires, an Extend
 * function finds how far compatible draws follow, and a Draw function submits them. Static runs
 * read one combined mesh in place, while dynamic runs hand each mesh's vertices to the device with
 * its own matrix. Draws are never reordered: a run ends at the first draw that doesn't fit, and
 * that draw starts the next one.
 */
#include <bit>
#include <cstddef>
#include <cstdint>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Utilities/Prefetch.h"

namespace
{
// Per mesh: channels read times vertices.
constexpr int kMaxDynamicBatchChannelVertices = 900;
constexpr int kMaxDynamicBatchIndices = 32000;
// Room for the indices that join one run's strips: one after the first draw,
// three after each further one.
constexpr int kFirstDrawExtraIndices = 1;
// Two draws of 36 indices are thus counted as 36 + 1 + 36 + 3 = 76. The same allowance is added
// for triangle lists, so the count is an upper estimate there.
constexpr int kJoinExtraIndices = 3;

MeshRenderer& RendererOf(const BatchItem& item)
{
    return static_cast<MeshRenderer&>(*item.renderer);
}

const SubMesh& SubMeshOf(Mesh& mesh, const BatchItem& item)
{
    // The clamped lookup is shared by measuring and drawing, so both see the same submesh for an
    // item.
    return mesh.GetSubMeshClamped(static_cast<std::uint32_t>(item.subsetIndex));
}

void DrawOneByOne(const BatchItem* first, const BatchItem* last, const ChannelBindings& channels)
{
    for (const BatchItem* item = first; item != last; ++item)
    {
        // Render takes no matrix, so the item's own has to be loaded before each call.
        LoadWorldMatrixWithType(item->matrix, item->matrixType);
        item->renderer->Render(item->subsetIndex, channels);
    }
}

// What the first draw of a run decides for the rest.
struct RunStart
{
    Mesh* mesh = nullptr;
    VBO* buffer = nullptr;
    // Stays all ones, with a null buffer, when the first draw has no mesh. The Extend and batch
    // tests then find nothing to join.
    std::uint32_t missing = ~0u;
    int strip = -1;
    int indices = 0;
    int vertices = 0;
};

RunStart StartRun(const BatchItem& item, std::uint32_t mask)
{
    RunStart run;
    run.mesh = RendererOf(item).GetMeshUsedForRendering();
    if (run.mesh == nullptr)
        return run;
    const SubMesh& sub = SubMeshOf(*run.mesh, item);
    run.strip = static_cast<int>(sub.isTriStrip);
    run.indices = static_cast<int>(sub.indexCount) + kFirstDrawExtraIndices;
    run.vertices = static_cast<int>(sub.vertexCount);
    // Fetched for the channels in mask; later draws are compared with both the buffer and the
    // missing channels reported here.
    run.buffer = run.mesh->GetSharedVBO(mask, run.missing);
    return run;
}

// The draws from cur on that join a static batch of the first one's combined mesh.
const BatchItem* ExtendStaticRun(const RunStart& run, const BatchItem* cur, const BatchItem* end, std::uint32_t mask)
{
    // The key is the combined mesh's instance ID, so draws from different combined meshes never
    // join.
    const int key = RendererOf(*cur).GetStaticBatchIndex();
    int indices = run.indices;
    const BatchItem* next = cur + 1;
    for (; next != end; ++next)
    {
        Mesh* mesh = RendererOf(*next).GetMeshUsedForRendering();
        if (mesh == nullptr)
            break;
        std::uint32_t missing = 0;
        VBO* buffer = mesh->GetSharedVBO(mask, missing);
        // If the first draw had no buffer, this test or the buffer comparison below stops at once,
        // leaving a run of one.
        if (buffer == nullptr)
            break;
        const SubMesh& sub = SubMeshOf(*mesh, *next);
        // The total includes the candidate before the limit is tested. A candidate that goes over
        // it ends the loop, so the inflated total is not used again.
        indices += static_cast<int>(sub.indexCount) + kJoinExtraIndices;
        if (indices > GetMaxStaticBatchIndices() || RendererOf(*next).GetStaticBatchIndex() != key ||
            static_cast<int>(sub.isTriStrip) != run.strip || buffer != run.buffer ||
            next->matrixType != cur->matrixType || missing != run.missing)
            break;
    }
    return next;
}

// Needs a run with a mesh, a vertex buffer and index data; RenderMultiple checks all three before
// calling.
void DrawStaticBatch(const RunStart& run, const BatchItem* cur, const BatchItem* next,
                     const ChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    const IndexBufferData indexData = run.mesh->GetIndexBufferData();
    device.BeginStaticBatch(channels, run.strip != 0);
    int triangles = 0;
    for (const BatchItem* item = cur; item != next; ++item)
    {
        // Every draw of the run reads the first one's combined mesh.
        const SubMesh& sub = SubMeshOf(*run.mesh, *item);
        // Only ranges are passed: each submesh picks its vertices and indices out of the same
        // shared buffers.
        device.StaticBatchMesh(static_cast<int>(sub.firstVertex), static_cast<int>(sub.vertexCount),
                               static_cast<int>(sub.firstByte), indexData.indices, static_cast<int>(sub.indexCount));
        triangles += static_cast<int>(sub.triangleCount);
    }
    // The whole batch is submitted with the first draw's matrix and matrix type; ExtendStaticRun
    // has made sure that the types agree.
    device.EndStaticBatch(*run.buffer, cur->matrix.GetPtr(), static_cast<std::uint32_t>(cur->matrixType),
                          run.strip != 0 ? 1 : 0, triangles, static_cast<int>(run.missing));
    // The device may still read the combined mesh: its next edit waits for it.
    run.mesh->SetUseFence(static_cast<std::uint32_t>(device.EndSyncPoint()));
}

// The batched vertices carry each object's whole matrix, so their normals
// need renormalising as under a non-uniform scale.
std::uint32_t ReplaceUniformScaleBit(std::uint32_t transformType)
{
    if ((transformType & ScaleUniform) == 0)
        return transformType;
    // Only the uniform bit is exchanged for the non-uniform one; other bits pass through.
    return (transformType & ~static_cast<std::uint32_t>(ScaleUniform)) | ScaleNonUniform;
}

struct DynamicRun
{
    const BatchItem* next;
    int vertices;
    int indices;
};

// The draws from cur on that are transformed into one dynamic batch.
DynamicRun ExtendDynamicRun(const RunStart& run, const BatchItem* cur, const BatchItem* end, std::uint32_t mask,
                            int channelCount)
{
    // Starts with the first draw already counted, so next is at least cur + 1 and the caller moves
    // forward even if nothing joins.
    DynamicRun result {cur + 1, run.vertices, run.indices};
    const std::uint32_t format = run.mesh->GetChannelMask();
    for (; result.next != end; ++result.next)
    {
        const BatchItem& item = *result.next;
        Mesh* mesh = RendererOf(item).GetMeshUsedForRendering();
        // Meshes must have the same channels, because DrawDynamicBatch declares one vertex format
        // for the whole batch.
        if (mesh == nullptr || mesh->GetChannelMask() != format)
            break;
        std::uint32_t missing = 0;
        if (mesh->GetSharedVBO(mask, missing) == nullptr)
            break;
        const SubMesh& sub = SubMeshOf(*mesh, item);
        // The new totals stay in locals until the draw is accepted, so a refused draw adds nothing
        // to the sizes given to BeginDynamicBatch.
        const int vertices = result.vertices + static_cast<int>(sub.vertexCount);
        const int indices = result.indices + static_cast<int>(sub.indexCount) + kJoinExtraIndices;
        // A statically batched draw ends the run and is left for the static path. The vertex limit
        // applies to each mesh alone: with 3 channels, 300 vertices give 900 and pass, while 301
        // give 903 and don't. The index limit applies to the whole run.
        if (RendererOf(item).GetStaticBatchIndex() != 0 ||
            channelCount * static_cast<int>(sub.vertexCount) > kMaxDynamicBatchChannelVertices ||
            indices > kMaxDynamicBatchIndices || static_cast<int>(sub.isTriStrip) != run.strip ||
            item.matrixType != cur->matrixType || missing != run.missing)
            break;
        result.vertices = vertices;
        result.indices = indices;
    }
    return result;
}

void DrawDynamicBatch(const RunStart& run, const DynamicRun& extent, const BatchItem* cur,
                      const ChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    const std::uint32_t format = run.mesh->GetChannelMask();
    // Every mesh of the batch is read by the commands that the next fence ends.
    const auto fence = static_cast<std::uint32_t>(device.BeginSyncPoint());
    // The totals for the whole run are declared before any mesh is added, so they must cover every
    // draw in the loop below.
    device.BeginDynamicBatch(channels, format, extent.vertices, extent.indices, run.strip != 0);
    int triangles = 0;
    for (const BatchItem* item = cur; item != extent.next; ++item)
    {
        // ExtendDynamicRun stopped at the first draw without a mesh, so this dereference relies on
        // the range it returned.
        Mesh& mesh = *RendererOf(*item).GetMeshUsedForRendering();
        const SubMesh& sub = SubMeshOf(mesh, *item);
        std::uint32_t missing = 0;
        const VertexBufferData data = mesh.FillVertexBufferData(format, missing);
        VertexStreamPointers streams;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            streams.channels[channel] = const_cast<void*>(data.channels[channel]);
        streams.stride = data.stride;
        const IndexBufferData indexData = mesh.GetIndexBufferData();
        // Set for each mesh, since every draw here may have its own, unlike a static batch with
        // its single combined mesh.
        mesh.SetUseFence(fence);
        device.DynamicBatchMesh(item->matrix.GetPtr(), streams, static_cast<int>(sub.firstVertex),
                                static_cast<int>(sub.vertexCount), indexData.indices,
                                static_cast<int>(sub.firstByte), static_cast<int>(sub.indexCount));
        triangles += static_cast<int>(sub.triangleCount);
    }
    // The scale already lies in the batched vertices, so the inverse scale is set to 1 before the
    // batch is submitted.
    device.SetInverseScale(1.0f);
    device.EndDynamicBatch(ReplaceUniformScaleBit(static_cast<std::uint32_t>(cur->matrixType)), triangles);
    // Closes the sync point whose value the loop stored in the meshes, so it has to follow the
    // batch's submission.
    device.EndSyncPoint();
}
} // namespace

void MeshRenderer::RenderMultiple(const BatchItem* items, int count, const ChannelBindings& channels)
{
    const std::uint32_t mask = channels.GetSourceMask();
    const BuildSettings* build = GetBuildSettings();
    // Without build settings dynamic batching is off; static batching doesn't depend on them.
    const bool dynamicBatching = build != nullptr && build->GetEnableDynamicBatching();
    // The number of channels the shader reads: a mask of binary 1011 gives 3.
    const int channelCount = std::popcount(mask);
    const BatchItem* end = items + count;
    const BatchItem* cur = items;
    // The renderers lie scattered over the heap and were last read long
    // before the flush: the next draw's is fetched while this one draws.
    constexpr std::ptrdiff_t kFetchAhead = 1;
    // Every branch moves cur on by at least one draw, so the loop ends; a count of 0 draws
    // nothing.
    while (cur != end)
    {
        // The last draw has no successor, so nothing past the end of the array is read.
        if (end - cur > kFetchAhead)
            PrefetchBytes(&RendererOf(cur[kFetchAhead]), sizeof(MeshRenderer));
        const bool staticallyBatched = RendererOf(*cur).GetStaticBatchIndex() != 0;
        // Without dynamic batching a draw of its own needs no look at its mesh here.
        if (!staticallyBatched && !dynamicBatching)
        {
            DrawOneByOne(cur, cur + 1, channels);
            ++cur;
            continue;
        }
        const RunStart run = StartRun(*cur, mask);
        if (staticallyBatched)
        {
            const BatchItem* next = ExtendStaticRun(run, cur, end, mask);
            // A run of one gains nothing from a batch, and a batch can't be built without index
            // data. Either way the draws of the run are still made singly.
            if (run.mesh != nullptr && run.buffer != nullptr && next - cur >= 2 &&
                run.mesh->GetIndexBufferData().indices != nullptr)
                DrawStaticBatch(run, cur, next, channels);
            else
                DrawOneByOne(cur, next, channels);
            cur = next;
            continue;
        }
        // The first draw must pass the limits by itself, since ExtendDynamicRun tests only those
        // after it. Its mesh must also have every channel asked for, and later draws must then
        // match that.
        const bool batchable = run.buffer != nullptr && run.missing == 0 &&
                               channelCount * run.vertices <= kMaxDynamicBatchChannelVertices &&
                               run.indices <= kMaxDynamicBatchIndices;
        if (!batchable)
        {
            DrawOneByOne(cur, cur + 1, channels);
            ++cur;
            continue;
        }
        const DynamicRun extent = ExtendDynamicRun(run, cur, end, mask, channelCount);
        if (extent.next - cur >= 2)
            DrawDynamicBatch(run, extent, cur, channels);
        else
            DrawOneByOne(cur, extent.next, channels);
        cur = extent.next;
    }
}
