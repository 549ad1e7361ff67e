/*
 * Wraps a mesh drawn from code in a temporary renderer that can be drawn alongside the scene's
 * ordinary ones. DrawMeshIntermediate builds it, adds any material properties and passes it to a
 * camera or the scene, and DestroyIntermediateRenderers deletes it later. The objects come from a
 * shared memory pool, so CreatePool must run before the first is made and DestroyPool after the
 * last is deleted.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/MemoryPool.h"

namespace
{
constexpr std::size_t kPoolChunkSize = 0x10000;
constexpr float kScaleTolerance = 1e-5f;
constexpr int kLastLayer = 31;

std::unique_ptr<MemoryPool>& Pool()
{
    static std::unique_ptr<MemoryPool> pool;
    return pool;
}
} // namespace

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer,
                                           int submeshIndex, bool castShadows, bool receiveShadows)
    : BaseRenderer(kRendererIntermediate)
{
    // Without a mesh the bounds are a default box, and Render later draws nothing.
    Initialize(matrix, mesh, material, layer, submeshIndex, castShadows, receiveShadows,
               mesh != nullptr ? mesh->GetBounds() : AABB());
}

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer,
                                           int submeshIndex, bool castShadows, bool receiveShadows,
                                           const AABB& localBounds)
    : BaseRenderer(kRendererIntermediate)
{
    Initialize(matrix, mesh, material, layer, submeshIndex, castShadows, receiveShadows, localBounds);
}

IntermediateRenderer::~IntermediateRenderer()
{
    isVisible = false;
    // The mesh's list of users must not keep a link into an object that is about to be freed.
    m_MeshLink.Unlink();
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer,
                                      int submeshIndex, bool castShadows, bool receiveShadows,
                                      const AABB& localBounds)
{
    m_Mesh = mesh;
    m_Material = material;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    // A negative layer would shift a layer mask out of range.
    m_Layer = layer >= 0 && layer <= kLastLayer ? layer : 0;
    m_SubmeshIndex = submeshIndex;
    if (mesh != nullptr)
    {
        mesh->GetIntermediateUsers().PushBack(m_MeshLink);
        // An index outside the mesh falls back to the first submesh: with two submeshes, both 2
        // and -1 become 0. The negative test comes first because the cast would turn -1 into a
        // huge number.
        if (submeshIndex < 0 || static_cast<std::uint32_t>(submeshIndex) >= mesh->GetSubMeshCount())
            m_SubmeshIndex = 0;
    }

    float scale = 1.0f;
    // ClassifyScale also writes the matrix's scale into its second argument, so it has to run
    // before the inverse is taken; a scale of 2 gives 0.5.
    transformInfo.transformType = static_cast<std::uint32_t>(ClassifyScale(matrix, scale, kScaleTolerance));
    transformInfo.invScale = 1.0f / scale;
    transformInfo.worldMatrix = matrix;
    transformInfo.localAABB = localBounds;
    transformInfo.worldAABB = BoxTransformedByMatrix(localBounds, matrix);

    m_Node.renderer = this;
    m_Node.layer = static_cast<std::uint32_t>(m_Layer);
    m_Node.isIntermediate = true;

    BecameVisible();
    // Matrix and bounds were filled in above, so no update is pending.
    transformDirty = false;
    boundsDirty = false;
}

void* IntermediateRenderer::operator new(std::size_t size)
{
    assert(Pool() != nullptr);
    void* block = Pool()->Allocate(size);
    // A null block becomes an exception, because the constructor would otherwise run on no memory.
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void IntermediateRenderer::operator delete(void* block)
{
    Pool()->Deallocate(block);
}

void IntermediateRenderer::CreatePool()
{
    // Assigning destroys an earlier pool along with its memory, so no renderer may be alive at
    // this point.
    Pool() = std::make_unique<MemoryPool>(false, "IntermediateRenderer", sizeof(IntermediateRenderer),
                                          kPoolChunkSize);
}

void IntermediateRenderer::DestroyPool()
{
    Pool().reset();
}

void IntermediateRenderer::Render(int, const ChannelBindings& channels)
{
    if (m_Mesh == nullptr)
        return;
    // Set before the draw so that this renderer's own values apply to it.
    if (customProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*customProperties);
    DrawMeshSubset(channels, m_Mesh, m_SubmeshIndex);
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // The renderer keeps its own block, because it is drawn after the caller has returned;
    // customProperties points into this object.
    m_PropertyBlock = block;
    customProperties = &m_PropertyBlock;
}

void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    // Ownership passes to the camera or, without one, to the scene. If neither exists the renderer
    // is deleted at once, so the caller must not touch it after this call.
    if (camera != nullptr)
        camera->AddFrameRenderer(renderer);
    else if (Mirun::Scene* scene = GetScene())
        scene->AddIntermediateRenderer(renderer);
    else
        delete renderer;
}

void DestroyIntermediateRenderers(std::vector<BaseRenderer*>& renderers, std::size_t firstIndex)
{
    for (std::size_t i = firstIndex; i < renderers.size(); ++i)
        delete renderers[i];
    // Entries before firstIndex stay. With five renderers and firstIndex 3, the last two go; with
    // firstIndex 7 nothing happens, whereas an unguarded resize would add two null entries.
    if (firstIndex < renderers.size())
        renderers.resize(firstIndex);
}

void DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer, Camera* camera,
                          int submeshIndex, const MaterialPropertyBlock* properties, bool castShadows,
                          bool receiveShadows)
{
    auto* renderer =
        new IntermediateRenderer(matrix, mesh, material, layer, submeshIndex, castShadows, receiveShadows);
    // Must come before the hand-over, which may already delete the renderer.
    if (properties != nullptr)
        renderer->SetPropertyBlock(*properties);
    AddIntermediateRenderer(renderer, camera);
}
