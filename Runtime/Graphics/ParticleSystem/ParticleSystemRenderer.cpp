/*
 * Draws a particle system together with the sub-emitters that have no renderer of their own.
 * Render reads the camera, RenderParticles adds matrices and settings to one shared data block and
 * settles the order, and RenderParticleBuffer computes colours, sizes and frames before choosing
 * the billboard or mesh path. Both paths fill the device's dynamic vertex buffer in chunks: get,
 * write, release, draw. Distance sorting reorders the system's own buffer, or a temporary merged
 * one when children have particles. The mesh and its index list are cached ahead of drawing, so a
 * mesh change has to go through UpdateCachedMesh.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cstring>
#include <tuple>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSourcePath = "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer";
// Sort keys are integers so that sorting compares integers.
constexpr float kSortKeyScale = 40000.0f;

// Sorting moves these 8-byte pairs instead of whole particles; the index remembers which particle
// a key belongs to.
struct SortPair
{
    std::int32_t index;
    std::int32_t key;
};

bool HasOwnRenderer(const ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObject();
    return gameObject != nullptr && gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr;
}

// A sub-emitter chain may lead back to a system already on it: that system
// is skipped, so the walk ends.
void CollectRenderTree(ParticleSystem& system, bool isRoot, std::vector<ParticleSystem*>& onChain,
                       std::vector<ParticleSystem*>& out)
{
    // The root is exempt because it is the system being drawn for this renderer; a child with a
    // renderer is left out along with everything below it.
    if (!isRoot && HasOwnRenderer(system))
        return;
    out.push_back(&system);
    onChain.push_back(&system);
    ParticleSystem* children[kSubEmitterSlotCount];
    system.GetSubEmitters(children);
    // The loop below visits every slot, so a child named by two slots would otherwise be listed
    // and drawn twice.
    SubModule::RemoveDuplicateSubEmitters(children);
    for (ParticleSystem* child : children)
        if (child != nullptr && std::find(onChain.begin(), onChain.end(), child) == onChain.end())
            CollectRenderTree(*child, false, onChain, out);
    // The chain holds only the path from the root to this system. Popping lets a sibling branch
    // reach the same system without taking it for a loop.
    onChain.pop_back();
}

// The system, then its render children (sub-emitters without a renderer of
// their own, recursively), in drawing order.
std::vector<ParticleSystem*> GetRenderTree(ParticleSystem& system)
{
    std::vector<ParticleSystem*> onChain;
    std::vector<ParticleSystem*> tree;
    CollectRenderTree(system, true, onChain, tree);
    return tree;
}

// Takes a copy, because RenderBillboards replaces the device's view matrix while drawing and needs
// the original to put back.
Matrix4x4f GetDeviceViewMatrix()
{
    Matrix4x4f view;
    std::memcpy(view.m_Data, GetGfxDevice().GetViewMatrix(), sizeof(view.m_Data));
    return view;
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticle), m_CachedIndices(kMemRenderer)
{
    // Stays hidden until UpdateRenderer finds a particle system on the same game object.
    SetVisible(false);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_Mesh = PPtr<Mesh>();
    m_Bounds = AABB::zero;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated test also catches NaN, which fails every comparison: both -0.5 and NaN become 0.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
}

void ParticleSystemRenderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    UpdateCachedMesh();
}

void ParticleSystemRenderer::UpdateRenderer()
{
    const GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->QueryComponent<ParticleSystem>() != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
        SetUpdateListMembership(false);
    // SetWorldAABB puts the renderer on the update list; without a particle system beside it, it
    // is taken off here.
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::SetWorldAABB(const AABB& bounds)
{
    m_Bounds = bounds;
    SetUpdateListMembership(true);
}

// m_Bounds is in world space, so it is brought into the transform's frame by position and
// rotation, with no scale passed. Without a transform the world box is used as it stands.
AABB ParticleSystemRenderer::CalculateLocalAABB() const
{
    const Transform* transform = GetRenderTransform();
    return transform != nullptr ? BoxInPoseSpace(m_Bounds, transform->GetPosition(), transform->GetRotation())
                                : m_Bounds;
}

void ParticleSystemRenderer::UpdateLocalAABB() { transformInfo.localAABB = CalculateLocalAABB(); }

void ParticleSystemRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void ParticleSystemRenderer::UpdateCachedMesh()
{
    // Cleared first so that an early return below leaves no mesh to draw. Indices left over from
    // an earlier mesh do no harm then, since RenderParticleBuffer tests the mesh before taking the
    // mesh path.
    m_CachedMesh = PPtr<Mesh>();
    const Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr)
        return;
    // The cache holds a single index list, so only a mesh with exactly one submesh can be drawn.
    if (mesh->GetSubMeshCount() != 1)
    {
        m_CachedIndices.clear();
        return;
    }
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const std::uint16_t* indices = mesh->GetSubMeshIndices(0);
    const int count = static_cast<int>(subMesh.indexCount);
    if (subMesh.isTriStrip != 0)
    {
        // A strip of 6 indices spans 4 triangles; if one is degenerate, 3 remain and the list
        // needs 9 indices.
        if (!m_CachedIndices.SetSize(3 * static_cast<std::size_t>(CountNonDegenerateStripTriangles(indices, count))))
            return;
        StripToTriangleList(indices, count, m_CachedIndices.data());
    }
    else if (!m_CachedIndices.Assign(indices, indices + count))
        return;
    // Set last, once the indices are in place, so a cached mesh always comes with its own index
    // list.
    m_CachedMesh = m_Mesh;
}

void ParticleSystemRenderer::Render(int, const ChannelBindings& channels)
{
    GameObject* gameObject = GetGameObject();
    ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (system == nullptr || camera == nullptr)
        return;
    ParticleSystemRenderData data;
    data.cameraVelocity = camera->GetVelocity();
    data.farPlaneWidth = camera->GetFarPlaneWidth();
    data.farClip = camera->GetFar();
    data.orthographic = camera->GetOrthographic();
    RenderParticles(*system, data, channels);
}

void ParticleSystemRenderer::RenderParticles(ParticleSystem& system, ParticleSystemRenderData& data,
                                             const ChannelBindings& channels)
{
    // Done before the empty check and before any drawing, so that the whole render tree has the
    // axis stream in mesh mode, systems without particles included.
    if (m_RenderMode == kParticleRenderMesh)
        EnableAxisOfRotationForMeshMode(system);
    ParticleSystemParticles& particles = system.GetParticleBuffer();
    if (particles.GetParticleCount() == 0)
        return;

    data.view = GetDeviceViewMatrix();
    // Particles of a world-space system need no further transform. This block is filled once from
    // the root system, so its matrix and tile counts also serve the render children.
    data.localToWorld = system.IsWorldSpace() ? Matrix4x4f::identity : system.GetEmitterMatrix();
    data.mesh = m_CachedMesh.Resolve();
    data.indices = m_CachedIndices.data();
    data.indexCount = static_cast<int>(m_CachedIndices.size());
    data.renderMode = m_RenderMode;
    std::tie(data.tilesX, data.tilesY) = system.GetUVTiles();
    data.maxParticleSize = m_MaxParticleSize;
    data.cameraVelocityScale = m_CameraVelocityScale;
    data.lengthScale = m_LengthScale;
    data.velocityScale = m_VelocityScale;

    // Only the distance order depends on the camera and has to be found at draw time; in the other
    // modes the buffers are drawn in the order they already have.
    if (m_SortMode != kParticleSortDistance)
    {
        RenderWithRenderChildren(system, data, channels);
        return;
    }
    // Takes particle positions straight to view space, where SortParticles reads the depth from
    // the third row.
    Matrix4x4f viewLocal;
    MultiplyMatrices3x4(data.view, data.localToWorld, viewLocal);
    const std::vector<ParticleSystem*> tree = GetRenderTree(system);
    std::size_t total = 0;
    for (ParticleSystem* member : tree)
        total += member->GetParticleCount();
    // Equal counts mean the children have no particles, so the system's own buffer can be sorted
    // in place without a merged copy.
    if (total == particles.GetParticleCount())
    {
        SortParticles(viewLocal, particles, kParticleSortDistance);
        RenderWithRenderChildren(system, data, channels);
        return;
    }
    // Children's particles join the system's in one buffer so that they
    // sort together; the system's own looks then apply to all of them.
    dynamic_array<std::uint8_t> block(kMemGeometryTemp);
    // The full record size leaves room for both optional streams, whichever are flagged. The block
    // is declared before the buffer that points into it and so outlives it.
    if (!block.SetSize(total * ParticleSystemParticles::GetRecordSize()))
        return;
    ParticleSystemParticles combined;
    // Must precede ViewParticlesOverBlock, which gives the axis stream a place only when it is
    // flagged.
    combined.usesAxisOfRotation = m_RenderMode == kParticleRenderMesh;
    combined.ViewParticlesOverBlock(block.data(), total);
    // With members of 100, 20 and 5 particles the offsets are 0, 100 and 120, and the total of 125
    // fills the buffer exactly.
    std::size_t offset = 0;
    for (ParticleSystem* member : tree)
    {
        combined.AppendParticles(member->GetParticleBuffer(), offset);
        offset += member->GetParticleCount();
    }
    SortParticles(viewLocal, combined, kParticleSortDistance);
    RenderParticleBuffer(system, data, combined, channels);
}

void ParticleSystemRenderer::RenderWithRenderChildren(ParticleSystem& system, const ParticleSystemRenderData& data,
                                                      const ChannelBindings& channels)
{
    // Unlike the merged buffer, every member here is drawn with the looks of its own modules,
    // parent before children.
    for (ParticleSystem* member : GetRenderTree(system))
        RenderParticleBuffer(*member, data, member->GetParticleBuffer(), channels);
}

void ParticleSystemRenderer::RenderParticleBuffer(ParticleSystem& system, const ParticleSystemRenderData& data,
                                                  const ParticleSystemParticles& particles,
                                                  const ChannelBindings& channels)
{
    const std::size_t count = particles.GetParticleCount();
    if (count == 0)
        return;
    // The looks live only for this draw. If one of the arrays cannot be sized, the buffer is not
    // drawn.
    dynamic_array<ColorRGBA32> colors(kMemGeometryTemp);
    dynamic_array<float> sizes(kMemGeometryTemp);
    dynamic_array<float> frames(kMemGeometryTemp);
    if (!colors.SetSize(count) || !sizes.SetSize(count) || !frames.SetSize(count))
        return;
    ParticleSystemLooks looks{colors.data(), sizes.data(), frames.data()};
    system.UpdateLooks(particles, looks);
    // UpdateLooks writes no frames when the module is off, so the uninitialized array is withheld
    // and null marks that there are none.
    if (!system.GetUVModule().GetEnabled())
        looks.frame = nullptr;

    // Any other mode, or mesh mode without a cached mesh, draws nothing.
    if (data.renderMode >= kParticleRenderBillboard && data.renderMode <= kParticleRenderVerticalBillboard)
        RenderBillboards(data, particles, looks, channels);
    else if (data.renderMode == kParticleRenderMesh && data.mesh != nullptr)
        RenderMeshParticles(data, particles, looks, channels);
}

void ParticleSystemRenderer::RenderBillboards(const ParticleSystemRenderData& data,
                                              const ParticleSystemParticles& particles,
                                              const ParticleSystemLooks& looks, const ChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    JobScheduler* scheduler = GetJobScheduler();
    const std::size_t count = particles.GetParticleCount();
    for (std::size_t first = 0; first < count;)
    {
        // 12000 particles go out as chunks of 5333, 5333 and 1334; a full chunk has 21332
        // vertices.
        const std::size_t chunk = std::min(kMaxBillboardChunkParticles, count - first);
        const int vertexCount = static_cast<int>(4 * chunk);
        void* vertices = nullptr;
        void* noIndices = nullptr;
        // Quads are requested with no indices, hence the count 0 here and in ReleaseChunk.
        // Stopping here leaves the device's view matrix intact, because each earlier round has
        // restored it.
        if (!vbo.GetChunk(kParticleSystemVertexChannels, vertexCount, 0, kDrawQuads, &vertices, &noIndices))
            return;
        WriteBillboardChunk(data, particles, looks, first, chunk, static_cast<ParticleSystemVertex*>(vertices),
                            scheduler);
        // Releasing is possible at this point because WriteBillboardChunk waits for its jobs, so
        // nothing is still writing to the vertices.
        vbo.ReleaseChunk(vertexCount, 0);
        // The vertices are already in view space.
        device.SetViewMatrix(Matrix4x4f::identity.m_Data);
        // Two triangles a quad, so a full chunk draws 10666.
        vbo.DrawChunk(channels, static_cast<int>(2 * chunk));
        // Put back after every chunk, so that later drawing does not run with the identity view.
        device.SetViewMatrix(data.view.m_Data);
        first += chunk;
    }
}

void ParticleSystemRenderer::RenderMeshParticles(const ParticleSystemRenderData& data,
                                                 const ParticleSystemParticles& particles,
                                                 const ParticleSystemLooks& looks, const ChannelBindings& channels)
{
    const std::size_t vertexCount = data.mesh->GetVertexCount();
    const std::size_t indexCount = static_cast<std::size_t>(data.indexCount);
    const std::size_t perChunk = MeshParticlesPerChunk(vertexCount, indexCount);
    if (perChunk == 0)
    {
        // Remembering the mesh's ID keeps the warning from repeating on every draw; it appears
        // again only when a different mesh fails.
        if (m_ReportedMeshID != data.mesh->GetInstanceID())
        {
            m_ReportedMeshID = data.mesh->GetInstanceID();
            LogConsoleMessageString("A particle mesh needs at least one vertex and one index, and at most 32768 "
                                    "vertices and 16000 indices; it is not drawn.",
                                    0, kSourcePath, 0, kLogWarning, GetInstanceID());
        }
        return;
    }
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const std::size_t count = particles.GetParticleCount();
    for (std::size_t first = 0; first < count;)
    {
        const std::size_t chunk = std::min(perChunk, count - first);
        // For a mesh of 24 vertices and 36 indices, a chunk of 100 particles takes 2400 vertices
        // and 3600 indices, which is 1200 triangles.
        const int chunkVertices = static_cast<int>(chunk * vertexCount);
        const int chunkIndices = static_cast<int>(chunk * indexCount);
        void* vertices = nullptr;
        void* indices = nullptr;
        if (!vbo.GetChunk(kParticleSystemVertexChannels, chunkVertices, chunkIndices, kDrawIndexedTriangles,
                          &vertices, &indices))
            return;
        GenerateMeshVertices(data, particles, looks, first, chunk, static_cast<ParticleSystemVertex*>(vertices),
                             static_cast<std::uint16_t*>(indices));
        vbo.ReleaseChunk(chunkVertices, chunkIndices);
        // Mesh vertices are in world space.
        device.SetViewMatrix(data.view.m_Data);
        vbo.DrawChunk(channels, chunkIndices / 3);
        first += chunk;
    }
}

void ParticleSystemRenderer::EnableAxisOfRotationForMeshMode(ParticleSystem& system)
{
    // Enabling is repeated on every draw, which costs little and changes nothing once the stream
    // exists.
    for (ParticleSystem* member : GetRenderTree(system))
        member->GetParticleBuffer().SetUsesAxisOfRotation();
}

// Sorts by ascending key in two stages: the pairs are sorted first, then the particles are swapped
// into that order in place, with every active stream moving along. Particles with equal keys may
// end up in either order, since std::sort is not stable.
void ParticleSystemRenderer::SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode)
{
    const std::size_t count = particles.GetParticleCount();
    std::vector<SortPair> pairs(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        float key = 0.0f;
        switch (sortMode)
        {
        case kParticleSortDistance:
        {
            const Vector3f& p = particles.position[i];
            // The view-space z without its translation, which would shift every key by the same
            // amount and leave the order alone. Depths of -2.5 and -1 give -100000 and -40000, so
            // the particle at -2.5 comes first.
            key = (matrix.Get(2, 0) * p.x + matrix.Get(2, 1) * p.y + matrix.Get(2, 2) * p.z) * kSortKeyScale;
            break;
        }
        // Negating turns the ascending sort round: lifetimes 1 and 3 give -40000 and -120000, so
        // the longer one comes first.
        case kParticleSortRemainingLifetimeDescending: key = particles.lifetime[i] * -kSortKeyScale; break;
        case kParticleSortRemainingLifetimeAscending: key = particles.lifetime[i] * kSortKeyScale; break;
        // An unknown mode, or no sorting, leaves the buffer as it was, since no particle has been
        // moved yet.
        default: return;
        }
        pairs[i] = {static_cast<std::int32_t>(i), static_cast<std::int32_t>(key)};
    }
    std::sort(pairs.begin(), pairs.end(), [](const SortPair& a, const SortPair& b) { return a.key < b.key; });

    // target[j]: where the particle now at j has to go.
    std::vector<std::int32_t> target(count);
    // The sorted pairs tell which particle belongs at a position; this inverts them to tell where
    // each particle goes. Sorted indices 1, 2, 0 give the targets 2, 0, 1.
    for (std::size_t position = 0; position < count; ++position)
        target[static_cast<std::size_t>(pairs[position].index)] = static_cast<std::int32_t>(position);
    // Follows each cycle of the permutation, so every swap puts one particle in its final place
    // and fewer than `count` swaps are needed. With targets 2, 0, 1 for particles A, B, C,
    // swapping 0 and 2 gives C, B, A with targets 1, 0, 2; swapping 0 and 1 gives B, C, A, and all
    // targets match.
    for (std::size_t j = 0; j < count; ++j)
        while (static_cast<std::size_t>(target[j]) != j)
        {
            const std::size_t to = static_cast<std::size_t>(target[j]);
            particles.SwapParticles(j, to);
            // The targets must move with the particles, or the next step would send the wrong one.
            std::swap(target[j], target[to]);
        }
}
