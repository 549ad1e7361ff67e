/*
 * Turns a request to draw part of a mesh into one buffer draw call. The immediate draws choose a
 * scale class and go through DrawMeshWithMatrix, which swaps the device's view and world matrices
 * around the draw. Both they and direct callers then reach DrawMeshSubset, which gets the mesh's
 * buffer for the requested channels and hands it on with the mask of missing ones.
 */
#include "Runtime/Filters/MeshDrawing.h"

#include <algorithm>
#include <cstring>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"

namespace
{
// Holds its own copy of sixteen floats, so the restore does not depend on what the device's
// pointer shows after new matrices are set.
struct KeptMatrix
{
    explicit KeptMatrix(const float* source) { std::memcpy(values, source, sizeof(values)); }
    float values[16];
};
} // namespace

void DrawMeshSubset(const ChannelBindings& channels, Mesh* mesh, int subsetIndex)
{
    if (mesh == nullptr)
        return;
    std::uint32_t missing = 0;
    VBO* vbo = mesh->GetSharedVBO(channels.GetSourceMask(), missing);
    if (vbo == nullptr)
        return;
    DrawMeshSubsetWithVBO(*vbo, *mesh, channels, subsetIndex, missing);
}

void DrawMeshSubsetWithVBO(VBO& vbo, const Mesh& mesh, const ChannelBindings& channels, int subsetIndex,
                           std::uint32_t missingChannels)
{
    const int submeshCount = static_cast<int>(mesh.GetSubMeshCount());
    if (submeshCount == 0)
        return;
    // With 3 submeshes, index 7 draws submesh 2 and index -1 draws submesh 0. The zero check above
    // keeps the upper bound from falling below the lower one.
    const SubMesh& submesh = mesh.GetSubMesh(static_cast<std::uint32_t>(std::clamp(subsetIndex, 0, submeshCount - 1)));
    vbo.DrawVBO(channels, static_cast<int>(submesh.firstByte), static_cast<int>(submesh.indexCount),
                static_cast<int>(submesh.isTriStrip), static_cast<int>(submesh.triangleCount),
                static_cast<int>(submesh.firstVertex), static_cast<int>(submesh.vertexCount), missingChannels);
}

void DrawMeshWithMatrix(const ChannelBindings& channels, Mesh* mesh, const Matrix4x4f& matrix, int subsetIndex,
                        int transformType)
{
    GfxDevice& device = GetGfxDevice();
    const KeptMatrix view(device.GetViewMatrix());
    const KeptMatrix world(device.GetWorldMatrix());
    // An immediate draw shows the mesh as the camera rendering now sees it,
    // whatever view an earlier draw left loaded.
    const RenderManager* renderManager = GetRenderManagerPtr();
    // With no manager or no current camera, the view already loaded stays in use.
    if (Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr)
        device.SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    device.SetWorldMatrixAndType(matrix.GetPtr(), static_cast<std::uint32_t>(transformType));
    // Only this function reads -1 as the whole mesh; passed further down it would be clamped to
    // submesh 0.
    if (subsetIndex == -1)
    {
        const int submeshCount = mesh != nullptr ? static_cast<int>(mesh->GetSubMeshCount()) : 0;
        for (int submesh = 0; submesh < submeshCount; ++submesh)
            DrawMeshSubset(channels, mesh, submesh);
    }
    else
    {
        DrawMeshSubset(channels, mesh, subsetIndex);
    }
    // Setting the view resets the world matrix, so the world goes back last.
    device.SetViewMatrix(view.values);
    device.SetWorldMatrix(world.values);
}

void DrawMeshNow(const ChannelBindings& channels, Mesh* mesh, const Matrix4x4f& matrix, int subsetIndex)
{
    DrawMeshWithMatrix(channels, mesh, matrix, subsetIndex, ScaleUniform);
}

void DrawMeshNowTR(const ChannelBindings& channels, Mesh* mesh, const Vector3f& position, const Quaternionf& rotation,
                   int subsetIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    // A position and a rotation cannot scale, so the draw is marked as unscaled.
    DrawMeshWithMatrix(channels, mesh, matrix, subsetIndex, ScaleNone);
}
