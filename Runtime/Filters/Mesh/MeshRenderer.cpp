/*
 * Chooses the mesh a renderer draws, keeps that choice current and works out the local bounds.
 * Messages from the transform and the mesh only set flags and report changed bounds; the costly
 * work waits until GetMeshUsedForRendering is next called. That method returns the shared mesh or
 * brings the private scaled copy up to date, and Render draws its result. scaledMeshDirty says
 * that the choice must be made again, while meshChanged says that a copy is stale even if the
 * scale is the same.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
constexpr float kScaleMatrixTolerance = 1e-5f;

MeshRenderer& Receiver(Object* receiver)
{
    // The handlers are registered under MeshRenderer's class ID, and this unchecked cast relies on
    // that.
    return *static_cast<MeshRenderer*>(receiver);
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    Receiver(receiver).TransformChanged(data.GetInt());
}

void OnMeshBoundsChanged(Object* receiver, int, MessageData&)
{
    Receiver(receiver).MeshBoundsChanged();
}

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    Receiver(receiver).MeshDeleted();
}

void OnMeshModified(Object* receiver, int, MessageData&)
{
    Receiver(receiver).MeshModified();
}

bool SameScaleMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
    {
        const float difference = a[i] - b[i];
        // Written as a negated range test so that a NaN element counts as different and forces a
        // rebuild. The limits are exclusive: elements 0.000001 apart match, elements 0.001 apart
        // don't.
        if (!(difference < kScaleMatrixTolerance && difference > -kScaleMatrixTolerance))
            return false;
    }
    return true;
}
} // namespace

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh), meshUserNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    DestroyScaledMesh();
    // The node is a member of this renderer, so it has to leave the mesh's user list before the
    // renderer's memory goes.
    meshUserNode.Unlink();
}

void MeshRenderer::InitializeClass()
{
    // Only this message is registered with an integer parameter: the change mask that its handler
    // reads from the data.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntMessageParameter);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &OnMeshBoundsChanged);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleted);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshModified);
}

void MeshRenderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    meshReference = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = meshReference.Resolve();
    // An unchanged mesh keeps its list entry, its flags and any scaled copy.
    if (mesh == cachedMesh)
        return;
    cachedMesh = mesh;
    scaledMeshDirty = true;
    meshChanged = true;
    transformDirty = true;
    BoundsChanged();
    // One node serves whichever mesh is current, so it leaves the old mesh's list before it joins
    // the new one.
    meshUserNode.Unlink();
    if (mesh != nullptr)
        mesh->GetObjectUsers().PushBack(meshUserNode);
}

void MeshRenderer::TransformChanged(int changeMask)
{
    // Moving or rotating leaves the scaled copy valid; only a scale change makes the next draw
    // compare scales again.
    if ((changeMask & Transform::ChangedScale) != 0)
        scaledMeshDirty = true;
    Renderer::TransformChanged();
}

void MeshRenderer::MeshBoundsChanged()
{
    // The scaled copy is left alone here, since only the bounds are reported as changed;
    // MeshModified is the one that makes it stale.
    transformDirty = true;
    BoundsChanged();
}

void MeshRenderer::MeshModified()
{
    meshChanged = true;
    scaledMeshDirty = true;
    transformDirty = true;
    BoundsChanged();
}

void MeshRenderer::DestroyScaledMesh()
{
    if (scaledMesh == nullptr)
        return;
    // The copy is deleted only if its ID still belongs to a living object; the record is dropped
    // either way.
    if (IsObjectAlive(scaledMesh->instanceID, scaledMesh->mesh))
        DestroySingleObject(scaledMesh->mesh);
    scaledMesh.reset();
}

Mesh* MeshRenderer::GetMeshUsedForRendering()
{
    if (cachedMesh == nullptr)
        return nullptr;
    // A statically batched renderer's combined geometry already carries its
    // scale: a copy made before it was batched holds the old mesh.
    if (!GetSubsetIndices().empty())
        return cachedMesh;
    // With nothing changed since the last choice, the existence of a copy tells which mesh was
    // chosen.
    if (!scaledMeshDirty)
        return scaledMesh != nullptr ? scaledMesh->mesh : cachedMesh;
    scaledMeshDirty = false;
    Transform* transform = GetRenderTransform();
    if (transform == nullptr)
        return cachedMesh;
    Matrix4x4f matrix;
    Matrix4x4f scaleMatrix;
    float scale = 1.0f;
    const int scaleClass = transform->CalculateTransformMatrixScaleDelta(matrix, scaleMatrix, scale);
    // A uniform scale needs no copy, so one left from an earlier non-uniform scale is freed. For
    // example, going from (1, 2, 1) to (2, 2, 2) returns to the shared mesh.
    if ((scaleClass & ScaleNonUniform) == 0)
    {
        DestroyScaledMesh();
        meshChanged = false;
        return cachedMesh;
    }
    // The scale may have been flagged and yet be the same within tolerance. The copy is then
    // reused, unless the mesh itself was edited or replaced.
    if (scaledMesh != nullptr && SameScaleMatrix(scaledMesh->scaleMatrix, scaleMatrix) && !meshChanged)
        return scaledMesh->mesh;
    if (scaledMesh == nullptr)
    {
        scaledMesh = std::make_unique<ScaledMesh>();
        Object* copy = CreateObjectOfClass<Mesh>(kMemRenderer, kCreateObjectDefault);
        Object::AllocateInstanceID(copy);
        copy->Reset();
        copy->FinishLoad(Mesh::kAwakeCreated);
        // Hidden and not saved: the renderer made it for itself.
        copy->SetHideFlags(13);
        scaledMesh->mesh = static_cast<Mesh*>(copy);
        scaledMesh->instanceID = copy->GetInstanceID();
    }
    meshChanged = false;
    scaledMesh->scaleMatrix = scaleMatrix;
    // An existing copy is refilled in place, so its mesh object and instance ID stay the same
    // across scale changes.
    scaledMesh->mesh->CopyTransformed(*cachedMesh, scaleMatrix);
    return scaledMesh->mesh;
}

void MeshRenderer::Render(int subsetIndex, const ChannelBindings& channels)
{
    Mesh* mesh = GetMeshUsedForRendering();
    if (mesh == nullptr)
        return;
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().SetMaterialProperties(*block);
    DrawMeshSubset(channels, mesh, subsetIndex);
}

int MeshRenderer::GetStaticBatchIndex() const
{
    if (GetSubsetIndices().empty() || cachedMesh == nullptr)
        return 0;
    return cachedMesh->GetInstanceID();
}

void MeshRenderer::UpdateLocalAABB()
{
    if (cachedMesh == nullptr)
    {
        transformInfo.localAABB = AABB::zero;
        return;
    }
    if (GetSubsetIndices().empty())
    {
        // The box is that of the unscaled shared mesh, even when a scaled copy is drawn.
        transformInfo.localAABB = cachedMesh->GetBounds();
        return;
    }
    const int submeshCount = static_cast<int>(cachedMesh->GetSubMeshCount());
    auto submeshBounds = [&](int slot) -> const AABB& {
        // Clamps the slot's submesh index into range: with 4 submeshes, 7 becomes 3 and -1 becomes
        // 0.
        const int subset = std::clamp(GetSubsetIndex(slot), 0, std::max(submeshCount - 1, 0));
        return cachedMesh->GetSubMesh(static_cast<std::uint32_t>(subset)).localAABB;
    };
    // This must come before any use of submeshBounds, whose clamp would give index 0 although
    // there is no submesh to read.
    if (submeshCount == 0)
    {
        transformInfo.localAABB = cachedMesh->GetBounds();
        return;
    }
    if (GetMaterialCount() == 1)
    {
        transformInfo.localAABB = submeshBounds(0);
        return;
    }
    MinMaxAABB box;
    box.Init();
    // A batched renderer covers only its own submeshes of the combined mesh, so its box is the
    // union over its material slots.
    for (int slot = 0; slot < GetMaterialCount(); ++slot)
        box.EncapsulateAABB(submeshBounds(slot));
    transformInfo.localAABB = MinMaxToAABB(box);
}
