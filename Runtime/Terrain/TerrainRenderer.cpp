/*
 * Draws a terrain as a quadtree of patches whose detail falls with distance. Step 1 picks the
 * patches to draw from the camera, step 2 splits coarse ones until adjoining patches are close
 * enough in level, and step 3 builds or reuses meshes and queues the draws. The steps share each
 * patch's state, and steps 2 and 3 also look into neighbouring renderers. With linked terrains,
 * therefore, run step 1 on all of them before any step 2, and step 2 on all of them before any
 * step 3.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kDirections = 4;
constexpr int kChildren = 4;

// A camera without a game object or transform is taken to stand at the world origin.
Vector3f CameraPosition(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}
} // namespace

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData.Resolve();
}

TerrainRenderer::TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_Position(position), m_LightmapIndex(lightmapIndex)
{
    const TerrainData* terrain = m_TerrainData.Resolve();
    // The level count has to be set before BuildPatches, because PatchIndex computes its offsets
    // from it.
    m_Levels = terrain != nullptr ? terrain->GetHeightmap().GetLevels() : 0;
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    BuildPatches();
}

TerrainRenderer::~TerrainRenderer() { ReleaseAllMeshes(); }

// The links are plain pointers, not owned, and null means no terrain on that side. They go one way
// only, so the other renderer has to be told separately.
void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

// Patches lie level by level, finest first, row by row within a level. With m_Levels = 2 the
// levels hold 16, 4 and 1 patches, so patch (1, 1) of level 1 is at 1 + 1 * 2 + 16 = 19 and the
// root at 20.
int TerrainRenderer::PatchIndex(int x, int y, int level) const
{
    int offset = 0;
    for (int finer = 0; finer < level; ++finer)
        offset += 1 << (2 * (m_Levels - finer));
    return x + y * (1 << (m_Levels - level)) + offset;
}

void TerrainRenderer::BuildPatches()
{
    m_Patches.clear();
    const TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr || terrain->GetHeightmap().GetWidth() == 0)
        return;
    const Heightmap& heightmap = terrain->GetHeightmap();
    // The root has the highest index, so its index plus one is the total, and m_Patches.back() is
    // the root throughout this code.
    m_Patches.resize(static_cast<std::size_t>(PatchIndex(0, 0, m_Levels)) + 1);
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int perSide = 1 << (m_Levels - level);
        for (int y = 0; y < perSide; ++y)
        {
            for (int x = 0; x < perSide; ++x)
            {
                Patch& patch = m_Patches[static_cast<std::size_t>(PatchIndex(x, y, level))];
                patch = Patch();
                patch.x = x;
                patch.y = y;
                patch.level = level;
                patch.error = heightmap.GetPatchError(x, y, level);
                patch.bounds = heightmap.GetPatchBounds(x, y, level);
                // The heightmap gives bounds relative to the terrain; moving the centre puts them
                // in world space, where they are compared with the camera position.
                patch.bounds.m_Center += m_Position;
            }
        }
    }
}

// Coordinates may lie one step outside the grid, in which case the search goes on in the linked
// renderer. The result names the renderer as well as the patch, since parents and children must be
// looked up in the renderer that owns them. Both are null when nothing is there.
TerrainRenderer::PatchRef TerrainRenderer::Find(int x, int y, int level)
{
    TerrainRenderer* renderer = this;
    // Each move fixes one axis, so two moves at most reach the patch.
    for (int moves = 0; moves <= 2; ++moves)
    {
        if (level < 0 || level > renderer->m_Levels || renderer->m_Patches.empty())
            return {nullptr, nullptr};
        const int perSide = 1 << (renderer->m_Levels - level);
        if (x >= 0 && x < perSide && y >= 0 && y < perSide)
            return {renderer, &renderer->m_Patches[static_cast<std::size_t>(renderer->PatchIndex(x, y, level))]};
        // The first side the coordinates leave by that has a neighbour.
        enum Side { kNone, kLeft, kRight, kTop, kBottom } side = kNone;
        if (x == -1 && renderer->m_Left != nullptr)
            side = kLeft;
        else if (x == perSide && renderer->m_Right != nullptr)
            side = kRight;
        else if (y == perSide && renderer->m_Top != nullptr)
            side = kTop;
        else if (y == -1 && renderer->m_Bottom != nullptr)
            side = kBottom;
        if (side == kNone)
            return {nullptr, nullptr};
        TerrainRenderer* next = side == kLeft    ? renderer->m_Left
                                : side == kRight ? renderer->m_Right
                                : side == kTop   ? renderer->m_Top
                                                 : renderer->m_Bottom;
        if (level > next->m_Levels)
            return {nullptr, nullptr};
        // The neighbour may have a different number of levels, so the entry column or row comes
        // from its own grid. Leaving to the left at level 1 into a terrain with 3 levels gives x =
        // 4 - 1 = 3.
        const int nextPerSide = 1 << (next->m_Levels - level);
        if (side == kLeft)
            x = nextPerSide - 1;
        else if (side == kRight)
            x = 0;
        else if (side == kTop)
            y = 0;
        else
            y = nextPerSide - 1;
        renderer = next;
    }
    return {nullptr, nullptr};
}

const TerrainRenderer::Patch* TerrainRenderer::FindPatch(int x, int y, int level) const
{
    // Find changes no patch itself, and the pointer goes back out as const, so the cast does not
    // let callers modify anything.
    return const_cast<TerrainRenderer*>(this)->Find(x, y, level).patch;
}

TerrainRenderer::PatchRef TerrainRenderer::Neighbor(const PatchRef& patch, int direction)
{
    // The order left, right, top, bottom also fixes the bit numbers in the edge mask.
    static constexpr int kOffsets[kDirections][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const Patch& p = *patch.patch;
    return patch.renderer->Find(p.x + kOffsets[direction][0], p.y + kOffsets[direction][1], p.level);
}

TerrainRenderer::Patch* TerrainRenderer::Parent(const Patch& patch)
{
    if (patch.level >= m_Levels)
        return nullptr;
    return &m_Patches[static_cast<std::size_t>(PatchIndex(patch.x / 2, patch.y / 2, patch.level + 1))];
}

// Bit 0 of which picks the column and bit 1 the row: child 3 of patch (1, 2) is (3, 5), and
// halving that leads back to (1, 2). The patch must be above level 0.
TerrainRenderer::Patch* TerrainRenderer::Child(const Patch& patch, int which)
{
    return &m_Patches[static_cast<std::size_t>(
        PatchIndex(2 * patch.x + (which & 1), 2 * patch.y + (which >> 1), patch.level - 1))];
}

bool TerrainRenderer::IsNear(const Patch& patch) const
{
    return SqrDistancePointAABB(m_CameraPosition, patch.bounds) < m_BasemapDistanceSqr;
}

// The descent can stop at a child that is not drawn, because nothing below such a patch is drawn
// or split. Code that sets states must keep to that rule.
void TerrainRenderer::ClearBelow(const Patch& patch)
{
    if (patch.level == 0)
        return;
    for (int which = 0; which < kChildren; ++which)
    {
        Patch& child = *Child(patch, which);
        if (child.state == kNotDrawn)
            continue;
        child.state = kNotDrawn;
        ClearBelow(child);
    }
}

void TerrainRenderer::RenderStep1(Camera* camera, int maxLodLevel, float pixelError, float basemapDistance)
{
    if (camera == nullptr || m_Patches.empty())
        return;
    const float nearPlane = camera->GetNear();
    const float halfFov = camera->GetFieldOfView() * std::numbers::pi_v<float> / 360.0f;
    const float viewportHeight = camera->GetScreenViewportRect().height;
    // Scales a patch's height error to the distance at which it covers pixelError pixels. With a
    // 60 degree view, 1080 pixels of height and a pixel error of 5, it is 1.732 / (10 / 1080),
    // about 187, so an error of 1 unit calls for splitting within about 187 units.
    m_LodFactor = (nearPlane / std::abs(nearPlane * std::tan(halfFov))) / (2.0f * pixelError / viewportHeight);
    // The lower bound of 0 makes Select stop at the finest level at the latest, so it never asks
    // for a child of a level 0 patch.
    m_MaxLodLevel = std::clamp(maxLodLevel, 0, m_Levels);
    m_CameraPosition = CameraPosition(*camera);
    m_BasemapDistanceSqr = basemapDistance * basemapDistance;
    Select(m_Patches.back());
}

void TerrainRenderer::Select(Patch& patch)
{
    const float distanceSqr = SqrDistancePointAABB(m_CameraPosition, patch.bounds);
    const float tolerance = m_LodFactor * patch.error;
    // Squared values are compared to spare a square root. With a positive factor, an infinite
    // error is never exceeded by the distance, so such a patch splits down to the level limit.
    if (distanceSqr > tolerance * tolerance || patch.level <= m_MaxLodLevel)
    {
        patch.state = kDrawn;
        patch.near = distanceSqr < m_BasemapDistanceSqr;
        ClearBelow(patch);
        return;
    }
    patch.state = kSplit;
    for (int which = 0; which < kChildren; ++which)
        Select(*Child(patch, which));
}

void TerrainRenderer::RenderStep2()
{
    if (!m_Patches.empty())
        Walk({this, &m_Patches.back()});
}

// Visits the drawn patches below this one and looks across their four sides at the same level. A
// drawn or split neighbour needs nothing. One that is not drawn is covered by something coarser,
// which is fine if its parent is drawn, as one level of difference is allowed.
void TerrainRenderer::Walk(const PatchRef& patch)
{
    TerrainRenderer& renderer = *patch.renderer;
    if (patch.patch->state == kSplit)
    {
        for (int which = 0; which < kChildren; ++which)
            Walk({&renderer, renderer.Child(*patch.patch, which)});
        return;
    }
    if (patch.patch->state != kDrawn)
        return;
    for (int direction = 0; direction < kDirections; ++direction)
    {
        const PatchRef neighbor = renderer.Neighbor(patch, direction);
        if (neighbor.patch == nullptr || neighbor.patch->state != kNotDrawn)
            continue;
        Patch* parent = neighbor.renderer->Parent(*neighbor.patch);
        // The region across is drawn two or more levels coarser.
        if (parent != nullptr && parent->state == kNotDrawn)
            Force({neighbor.renderer, parent});
    }
}

// Makes the given patch drawn by splitting its parent. If a level 0 patch borders a drawn level 2
// patch, Walk passes the undrawn level 1 patch here, and the level 2 patch gives way to its four
// children.
void TerrainRenderer::Force(const PatchRef& patch)
{
    TerrainRenderer& renderer = *patch.renderer;
    Patch* parent = renderer.Parent(*patch.patch);
    if (parent == nullptr)
        return;
    // When the parent is not drawn either, it is forced first, so splitting proceeds from the
    // coarse patch downwards one level at a time.
    if (parent->state == kNotDrawn)
        Force({&renderer, parent});
    // A parent that is already split needs no further work here.
    if (parent->state != kDrawn)
        return;
    for (int which = 0; which < kChildren; ++which)
    {
        Patch& child = *renderer.Child(*parent, which);
        child.state = kDrawn;
        // Uses the camera position and base-map distance stored by the owning renderer's own step
        // 1.
        child.near = renderer.IsNear(child);
        renderer.ClearBelow(child);
    }
    // The new patches are finer than the one they replace, so their neighbours may now be too
    // coarse; walking them carries the splitting onward, across terrain borders too.
    for (int which = 0; which < kChildren; ++which)
        Walk({&renderer, renderer.Child(*parent, which)});
    parent->state = kSplit;
}

void TerrainRenderer::RenderStep3(Camera* camera, int layer, bool castShadows)
{
    m_Camera = camera;
    m_Layer = layer;
    m_CastShadows = castShadows;
    if (m_Patches.empty() || m_TerrainData.Resolve() == nullptr)
        return;
    // Material pointers are fetched again for each step 3, since the previous ones may have been
    // replaced in the meantime.
    m_PassCount = m_SplatMaterials->GetSplatMaterials(m_PassMaterials);
    m_BasemapMaterial = m_SplatMaterials->GetBasemapMaterial();
    Render(m_Patches.back());
}

// A bit is set where the neighbour is as fine or finer, or where there is none, and clear where
// the region across is drawn coarser. A patch with only its left side next to a coarser one gets 2
// + 4 + 8 = 14.
int TerrainRenderer::EdgeMask(Patch& patch)
{
    int mask = 0;
    for (int direction = 0; direction < kDirections; ++direction)
    {
        const Patch* neighbor = Neighbor({this, &patch}, direction).patch;
        if (neighbor == nullptr || neighbor->state != kNotDrawn)
            mask |= 1 << direction;
    }
    return mask;
}

// Compares the state just chosen with the one last rendered, so meshes are made and released only
// where the selection changed.
void TerrainRenderer::Render(Patch& patch)
{
    switch (patch.state)
    {
    case kDrawn:
    {
        const int mask = EdgeMask(patch);
        if (patch.previousState == kDrawn && patch.mesh != nullptr)
        {
            const Heightmap& heightmap = m_TerrainData->GetHeightmap();
            // Patches with an infinite error have their vertices filled again on each render, even
            // when the mesh is kept.
            if (std::isinf(patch.error))
                heightmap.FillPatchVertices(*patch.mesh, patch.x, patch.y, patch.level, this);
            // The neighbours can change level while this patch stays the same; then only the
            // indices need replacing.
            if (mask != patch.edgeMask)
                Heightmap::SetPatchIndices(*patch.mesh, mask);
        }
        else
        {
            BuildMesh(patch, mask);
        }
        patch.edgeMask = mask;
        QueueDraws(patch);
        // This patch now covers the area its descendants drew last time, so their meshes are no
        // longer needed.
        if (patch.previousState == kSplit)
            ReleaseMeshesBelow(patch);
        break;
    }
    case kSplit:
        if (patch.previousState == kDrawn)
            ReleaseMesh(patch);
        for (int which = 0; which < kChildren; ++which)
            Render(*Child(patch, which));
        break;
    default:
        if (patch.previousState == kSplit)
            ReleaseMeshesBelow(patch);
        else if (patch.previousState == kDrawn)
            ReleaseMesh(patch);
        break;
    }
    patch.previousState = patch.state;
}

void TerrainRenderer::ReleaseMesh(Patch& patch)
{
    if (patch.mesh != nullptr)
        DestroySingleObject(patch.mesh);
    patch.mesh = nullptr;
    // No real mask is negative, so -1 marks a patch without indices.
    patch.edgeMask = -1;
}

// Follows previousState, not state: selection has already reset the states below, and only the
// older value tells where meshes remain. It is cleared on the way so that these patches count as
// new when drawn again.
void TerrainRenderer::ReleaseMeshesBelow(const Patch& patch)
{
    if (patch.level == 0)
        return;
    for (int which = 0; which < kChildren; ++which)
    {
        Patch& child = *Child(patch, which);
        if (child.previousState == kDrawn)
            ReleaseMesh(child);
        else if (child.previousState == kSplit)
            ReleaseMeshesBelow(child);
        child.previousState = kNotDrawn;
    }
}

void TerrainRenderer::BuildMesh(Patch& patch, int edgeMask)
{
    ReleaseMesh(patch);
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetHideFlags(kDontSave);
    // These bounds stay relative to the terrain, unlike patch.bounds, because the draw matrix adds
    // the terrain's position.
    mesh->SetBounds(heightmap.GetPatchBounds(patch.x, patch.y, patch.level));
    heightmap.FillPatchVertices(*mesh, patch.x, patch.y, patch.level, this);
    Heightmap::SetPatchIndices(*mesh, edgeMask);
    patch.mesh = mesh;
}

// A far patch takes a single draw with the base-map material, while a near one takes a draw per
// splat pass: six layers make two passes and so two draws.
void TerrainRenderer::QueueDraws(const Patch& patch)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.SetTranslate(m_Position);
    const auto queue = [&](Material* material) {
        auto* renderer = new IntermediateRenderer(matrix, patch.mesh, material, m_Layer, 0, m_CastShadows, true);
        renderer->SetLightmapIndex(m_LightmapIndex);
        AddIntermediateRenderer(renderer, m_Camera);
    };
    if (!patch.near)
    {
        queue(m_BasemapMaterial);
        return;
    }
    for (int pass = 0; pass < m_PassCount; ++pass)
        queue(m_PassMaterials[pass]);
}

void TerrainRenderer::ReleaseAllMeshes()
{
    for (Patch& patch : m_Patches)
    {
        ReleaseMesh(patch);
        patch.state = kNotDrawn;
        patch.previousState = kNotDrawn;
    }
}

// Needed when the level count may have changed, as the patch array is laid out by it. The meshes
// are released before BuildPatches clears the array holding their pointers, and the base-map
// pointer and pass count are reset because the old materials die with the old SplatMaterials.
void TerrainRenderer::ReloadAll()
{
    ReleaseAllMeshes();
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    const TerrainData* terrain = m_TerrainData.Resolve();
    m_Levels = terrain != nullptr ? terrain->GetHeightmap().GetLevels() : 0;
    m_BasemapMaterial = nullptr;
    m_PassCount = 0;
    BuildPatches();
}

// Refreshes the bounds in place and keeps the meshes. If the level count differs, the stored
// coordinates no longer fit the heightmap and nothing is changed; ReloadAll handles that case.
void TerrainRenderer::ReloadBounds()
{
    const TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr || terrain->GetHeightmap().GetLevels() != m_Levels)
        return;
    for (Patch& patch : m_Patches)
    {
        patch.bounds = terrain->GetHeightmap().GetPatchBounds(patch.x, patch.y, patch.level);
        patch.bounds.m_Center += m_Position;
    }
}

// Patches hold copies of the heightmap's errors, so new values affect the selection only after
// this call, from the next step 1 on.
void TerrainRenderer::ReloadPrecomputedError()
{
    const TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr || terrain->GetHeightmap().GetLevels() != m_Levels)
        return;
    for (Patch& patch : m_Patches)
        patch.error = terrain->GetHeightmap().GetPatchError(patch.x, patch.y, patch.level);
}
