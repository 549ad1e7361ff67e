/*
 * Keeps a terrain's square grid of 16-bit heights and what is derived from it: an error and a
 * height range for patches of 17 x 17 samples at several levels of detail, and a physics height
 * field made on first request. SetHeights writes the samples first, then brings physics, colliders
 * and patches into line, and notifies the terrain's users last. Samples lie at x * m_Height + y,
 * while the blocks that callers pass hold rows along x. Mesh filling, normals and bounds only read
 * this state.
 */
#include "Runtime/Graphics/Heightmap/Heightmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "External/physicskit/HeightField.h"
#include "External/physicskit/SDK.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/StrideIterator.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Heightmap/PatchIndexList.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
constexpr int kPatchCells = 16;
constexpr int kPatchSamples = kPatchCells + 1;
// Keeps (16 << levels) + 1 far from overflow and the grid within the kit's sides.
constexpr int kMaxLevels = 10;
constexpr float kNormalUp = 5.0f;
constexpr float kConvexEdgeThreshold = 4.0f;
constexpr const char* kOutOfBounds = "Trying to access out-of-bounds terrain height information.";

// The division drops the remainder, so the side can come out below the request: 560 / 17 is 32,
// five levels, side 513, while 561 / 17 is 33, rounded up to 64, six levels, side 1025. Zero or
// less gives one level, side 33.
int LevelsFor(int resolution)
{
    // The levels of the smallest power of two at least resolution / 17.
    const unsigned groups = static_cast<unsigned>(std::max(resolution, 0)) / kPatchSamples;
    return std::clamp(std::countr_zero(std::bit_ceil(groups)), 1, kMaxLevels);
}

int SideFor(int levels) { return (kPatchCells << levels) + 1; }

// The first and last patch of one level, along one axis, that the samples
// base..base + length touch: patch p starts at p x 16 x step and counts as
// touched up to one step beyond its far border. Found directly, so that a
// small write to a large grid does not visit every patch.
std::pair<int, int> TouchedPatches(int base, int length, int step, int perSide)
{
    const int span = kPatchCells * step;
    const int reach = base - kPatchSamples * step;
    // Rounded up to the first patch still in reach. At step 1, base 33 and length 4 give a reach
    // of 16 and so patch 1, which ends at sample 32 and counts through the extra step; last is 37
    // / 16 = 2.
    const int first = reach <= 0 ? 0 : (reach + span - 1) / span;
    const int last = std::min((base + length) / span, perSide - 1);
    return {first, last};
}

physicskit::HeightFieldSample PhysicsSample(std::int16_t height, int materialIndex)
{
    const auto material = static_cast<std::uint8_t>(materialIndex & physicskit::kHeightFieldMaterialMask);
    return physicskit::HeightFieldSample{height, static_cast<std::uint8_t>(material | physicskit::kHeightFieldTessFlag),
                                         material};
}
} // namespace

Heightmap::Heightmap(TerrainData* owner) : m_TerrainData(owner) {}

Heightmap::~Heightmap()
{
    ReleasePhysicsHeightField();
    m_Colliders.Clear();
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(static_cast<float>(m_Width - 1) * m_Scale.x, m_Scale.y, static_cast<float>(m_Height - 1) * m_Scale.z);
}

// Each coarser level has a quarter of the patches: with m_Levels 2 that is 16 + 4 + 1 = 21.
int Heightmap::GetTotalPatchCount() const
{
    int count = 0;
    for (int level = 0; level <= m_Levels; ++level)
        count += 1 << (2 * (m_Levels - level));
    return count;
}

// Finest level first, then row by row in y. With m_Levels 2, patch (1, 0) of level 1 follows the
// 16 patches of level 0 and gets index 17. The arguments are not range-checked.
int Heightmap::GetPatchIndex(int x, int y, int level) const
{
    int offset = 0;
    for (int finer = 0; finer < level; ++finer)
        offset += 1 << (2 * (m_Levels - finer));
    return x + y * GetPatchCountPerSide(level) + offset;
}

int Heightmap::GetAdjustedSize(int size) { return SideFor(LevelsFor(size)); }

// Drops all heights. Zero is right for the patch values too, since a flat grid has no error and a
// range of 0 to 0. The physics copy and the colliders are left to the caller.
void Heightmap::Resize(int resolution)
{
    m_Levels = LevelsFor(resolution);
    m_Width = SideFor(m_Levels);
    m_Height = m_Width;
    m_Heights.clear();
    m_Heights.SetSizeFilled(static_cast<std::size_t>(m_Width) * m_Height, 0);
    const std::size_t patches = static_cast<std::size_t>(GetTotalPatchCount());
    m_PrecomputedError.clear();
    m_PrecomputedError.SetSizeFilled(patches, 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.SetSizeFilled(2 * patches, 0.0f);
}

// The heights are lost. m_Scale holds the size of one cell and is kept, so the world size follows
// the resolution: going from 33 to 65 samples doubles it in x and z.
void Heightmap::SetResolution(int resolution)
{
    Resize(resolution);
    UpdatePhysicsHeightField();
    RecreateColliders();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kHeightmapChanged);
}

void Heightmap::SetSize(const Vector3f& size)
{
    m_Scale = Vector3f(size.x / static_cast<float>(std::max(m_Width - 1, 1)), size.y,
                       size.z / static_cast<float>(std::max(m_Height - 1, 1)));
    // Patch errors are world heights and depend on m_Scale.y, so they are redone after the scale
    // is set although no sample changed.
    RecomputeAllPatches();
    UpdatePhysicsHeightField();
    RecreateColliders();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kHeightmapChanged);
}

bool Heightmap::IsInsideGrid(int xBase, int yBase, int width, int height) const
{
    // The size is subtracted from the grid side rather than added to the base, so a huge base
    // cannot overflow. An empty block passes.
    if (width >= 0 && height >= 0 && xBase >= 0 && yBase >= 0 && xBase <= m_Width - width && yBase <= m_Height - height)
        return true;
    QUORVA_OBJECT_ERROR(kOutOfBounds, m_TerrainData);
    return false;
}

// Takes heights of 0 to 1 and clamps those outside. A block that does not fit is refused before
// anything is written. With delayLod the costly patch errors are only marked, and
// ComputeDelayedLod has to fill them in later; the height ranges are current either way.
bool Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* values, bool delayLod)
{
    if (!IsInsideGrid(xBase, yBase, width, height))
        return false;
    const bool physics = m_HeightField != nullptr;
    const int materialIndex = physics ? GetMaterialIndex() : 0;
    // Rows of the physics block run along x, each holding `height` samples.
    std::vector<physicskit::HeightFieldSample> block(physics ? static_cast<std::size_t>(width) * height : 0);
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
        {
            const float scaled = std::floor(values[static_cast<std::size_t>(j) * width + i] * kMaxHeight + 0.5f);
            // Written so that NaN lands on 0 too.
            const auto sample = static_cast<std::int16_t>(scaled > 0.0f ? std::min(scaled, float{kMaxHeight}) : 0.0f);
            m_Heights[static_cast<std::size_t>(xBase + i) * m_Height + (yBase + j)] = sample;
            if (physics)
                block[static_cast<std::size_t>(i) * height + j] = PhysicsSample(sample, materialIndex);
        }
    }
    if (physics)
    {
        // Only the written rectangle goes to physics, with a stride of one x row. It comes before
        // RecreateColliders so that they are recreated against the changed field.
        m_HeightField->replaceSamples(static_cast<std::uint32_t>(xBase), static_cast<std::uint32_t>(yBase),
                                      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      static_cast<std::uint32_t>(height * sizeof(physicskit::HeightFieldSample)),
                                      block.data());
        RecreateColliders();
    }
    UpdatePatchesTouching(xBase, yBase, width, height, delayLod);
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(delayLod ? kHeightmapChangedLodDelayed : kHeightmapChanged);
    return true;
}

bool Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (!IsInsideGrid(xBase, yBase, width, height))
        return false;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            out[static_cast<std::size_t>(j) * width + i] =
                static_cast<float>(m_Heights[static_cast<std::size_t>(xBase + i) * m_Height + (yBase + j)]) / kMaxHeight;
    return true;
}

// In world units: sample 16383 at a height scale of 600 is 300. Coordinates outside the grid take
// the nearest border sample, which the normal filter relies on at the edges.
float Heightmap::GetHeight(int x, int y) const
{
    if (m_Heights.empty())
        return 0.0f;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return static_cast<float>(m_Heights[static_cast<std::size_t>(x) * m_Height + y]) * m_Scale.y / kMaxHeight;
}

// A Sobel filter over the 3 x 3 samples around (x, y). A plane rising 1 per cell in x gives gx = 4
// - (-4) = 8, so with cells 1 unit wide the vector before normalising is (-8, 5, 0). H is also
// asked one step past the centre and must cope with positions outside the grid.
template <class HeightAt> Vector3f Heightmap::FilterNormal(int x, int y, const HeightAt& H) const
{
    const float gx = (H(x + 1, y - 1) + 2 * H(x + 1, y) + H(x + 1, y + 1)) - (H(x - 1, y - 1) + 2 * H(x - 1, y) + H(x - 1, y + 1));
    const float gz = (H(x - 1, y + 1) + 2 * H(x, y + 1) + H(x + 1, y + 1)) - (H(x - 1, y - 1) + 2 * H(x, y - 1) + H(x + 1, y - 1));
    return Normalize(Vector3f(-gx / m_Scale.x, kNormalUp, -gz / m_Scale.z));
}

Vector3f Heightmap::GetNormal(int x, int y) const
{
    if (m_Heights.empty())
        return Vector3f(0, 1, 0);
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return FilterNormal(x, y, [this](int sx, int sy) { return GetHeight(sx, sy); });
}

// Steps to the neighbour in x first and from there in y, so a diagonal position goes through the
// left or right terrain. Where there is no neighbour the coordinate stays outside and GetHeight
// clamps it to the border.
float Heightmap::GetHeightAcrossNeighbours(int x, int y, const TerrainRenderer* renderer) const
{
    const Heightmap* heightmap = this;
    if (renderer != nullptr)
    {
        // Neighbouring terrains share their border samples.
        const auto heightmapOf = [](const TerrainRenderer* neighbour) -> const Heightmap* {
            const TerrainData* terrain = neighbour != nullptr ? neighbour->GetTerrainData() : nullptr;
            return terrain != nullptr ? &terrain->GetHeightmap() : nullptr;
        };
        if (x < 0)
        {
            if (const Heightmap* left = heightmapOf(renderer->GetLeftNeighbor()))
            {
                // The neighbour's last column is this terrain's column 0, so -1 becomes 31 in a
                // grid 33 wide.
                x += left->m_Width - 1;
                heightmap = left;
                // From here on the left terrain's own neighbours count, so that the y step reaches
                // the diagonal one.
                renderer = renderer->GetLeftNeighbor();
            }
        }
        else if (x >= m_Width)
        {
            if (const Heightmap* right = heightmapOf(renderer->GetRightNeighbor()))
            {
                x += 1 - m_Width;
                heightmap = right;
                renderer = renderer->GetRightNeighbor();
            }
        }
        if (y < 0)
        {
            if (const Heightmap* bottom = heightmapOf(renderer->GetBottomNeighbor()))
            {
                y += bottom->m_Height - 1;
                heightmap = bottom;
            }
        }
        else if (y >= heightmap->m_Height)
        {
            if (const Heightmap* top = heightmapOf(renderer->GetTopNeighbor()))
            {
                y += 1 - heightmap->m_Height;
                heightmap = top;
            }
        }
    }
    return heightmap->GetHeight(x, y);
}

// Unlike in GetNormal the centre is not clamped: the height lookup moves it to a neighbour or to
// the border. On an edge with a linked neighbour the filter draws on heights from both terrains.
Vector3f Heightmap::GetNormalAcrossNeighbours(int x, int y, const TerrainRenderer* renderer) const
{
    if (m_Heights.empty())
        return Vector3f(0, 1, 0);
    return FilterNormal(x, y, [this, renderer](int sx, int sy) { return GetHeightAcrossNeighbours(sx, sy, renderer); });
}

// x runs in the outer loop, so vertex t * 17 + i is sample (t, i) of the patch, the order the
// index strips have to match. Patches of one level share their border: sample 16 of patch 0 is
// sample 0 of patch 1.
void Heightmap::FillPatchVertices(Mesh& mesh, int x, int y, int level, const TerrainRenderer* renderer) const
{
    constexpr std::uint32_t kPatchChannels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
    const int step = 1 << level;
    mesh.ResizeVertices(kPatchSamples * kPatchSamples, mesh.GetChannelMask() | kPatchChannels);
    const VertexData& vertices = mesh.GetVertexData();
    StrideIterator<Vector3f> position = vertices.GetChannelVector3f(kShaderChannelVertex);
    StrideIterator<Vector3f> normal = vertices.GetChannelVector3f(kShaderChannelNormal);
    StrideIterator<Vector2f> uv = vertices.GetChannelVector2f(kShaderChannelTexCoord0);
    if (position.GetPointer() == nullptr || normal.GetPointer() == nullptr || uv.GetPointer() == nullptr)
        return;
    const float toU = 1.0f / static_cast<float>(std::max(m_Width - 1, 1));
    const float toV = 1.0f / static_cast<float>(std::max(m_Height - 1, 1));
    std::size_t vertex = 0;
    for (int t = 0; t < kPatchSamples; ++t)
    {
        const int sampleX = step * (kPatchCells * x + t);
        for (int i = 0; i < kPatchSamples; ++i, ++vertex)
        {
            const int sampleY = step * (kPatchCells * y + i);
            position[vertex] = Vector3f(static_cast<float>(sampleX) * m_Scale.x, GetHeight(sampleX, sampleY),
                                        static_cast<float>(sampleY) * m_Scale.z);
            uv[vertex] = Vector2f(static_cast<float>(sampleX) * toU, static_cast<float>(sampleY) * toV);
            // Filtered from the full-resolution samples around the vertex whatever the level, so
            // the normal at a position stays the same when the detail changes.
            normal[vertex] = GetNormalAcrossNeighbours(sampleX, sampleY, renderer);
        }
    }
    mesh.SetBounds(GetPatchBounds(x, y, level));
    mesh.SetChannelsDirty(kPatchChannels, false);
}

// One strip fits patches of any place and level, since they share a vertex layout; only the edge
// mask makes a difference.
void Heightmap::SetPatchIndices(Mesh& mesh, int edgeMask)
{
    const PatchIndexList strip = GetPatchIndexList(edgeMask);
    if (mesh.GetSubMeshCount() != 1)
        mesh.SetSubMeshCount(1);
    mesh.SetTriangles(strip.indices, static_cast<std::uint32_t>(strip.count), 0,
                      kTriangles16Bit | kTrianglesStrip | kTrianglesWholeMeshRange);
}

// Blends the four corner normals of the cell. On the far border x + 1 or y + 1 may leave the grid,
// and GetNormal clamps it. A blend of unit vectors can be shorter than 1, so it is normalised
// again.
Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const auto [x, y, tx, ty] = LocateCell(u, v);
    const Vector3f near = GetNormal(x, y) * (1 - tx) + GetNormal(x + 1, y) * tx;
    const Vector3f far = GetNormal(x, y + 1) * (1 - tx) + GetNormal(x + 1, y + 1) * tx;
    return Normalize(near * (1 - ty) + far * ty);
}

float Heightmap::GetSteepness(float u, float v) const
{
    // The y of a unit normal is the cosine of its angle from straight up, so 0.5 gives 60 degrees.
    // Rounding can push it just past 1, where acos would return NaN.
    const float up = std::clamp(GetInterpolatedNormal(u, v).y, -1.0f, 1.0f);
    return std::acos(up) * 180.0f / std::numbers::pi_v<float>;
}

float Heightmap::GetPatchError(int x, int y, int level) const
{
    return m_PrecomputedError[static_cast<std::size_t>(GetPatchIndex(x, y, level))];
}

// At level 1 with cells 2 units wide, patch 1 runs from 64 to 128 in x: centre 96, half-size 32.
// The stored range is 0 to 1 and gets the height scale here.
AABB Heightmap::GetPatchBounds(int x, int y, int level) const
{
    const float span = static_cast<float>(kPatchCells << level);
    const float x0 = static_cast<float>(x) * span * m_Scale.x;
    const float x1 = static_cast<float>(x + 1) * span * m_Scale.x;
    const float z0 = static_cast<float>(y) * span * m_Scale.z;
    const float z1 = static_cast<float>(y + 1) * span * m_Scale.z;
    const std::size_t index = static_cast<std::size_t>(GetPatchIndex(x, y, level));
    const float low = m_MinMaxPatchHeights[2 * index] * m_Scale.y;
    const float high = m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y;
    return AABB(Vector3f((x0 + x1) / 2, (low + high) / 2, (z0 + z1) / 2),
                Vector3f((x1 - x0) / 2, (high - low) / 2, (z1 - z0) / 2));
}

int Heightmap::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Resolve();
    return material != nullptr && material->GetMaterialIndex() >= 0 ? material->GetMaterialIndex() : 0;
}

// The largest world height difference between the full grid and the patch at this level. Each
// full-resolution sample is compared with the bilinear blend of the coarse samples around it:
// heights 0, 3, 2 in a row at level 1 blend to 1 in the middle, an error of 2. A level 5 patch
// reads 513 x 513 samples, the kind of work delayLod puts off.
float Heightmap::ComputePatchError(int x, int y, int level) const
{
    if (level == 0)
        return 0.0f;
    const int step = 1 << level;
    const int ox = x * kPatchCells * step;
    const int oy = y * kPatchCells * step;
    float coarse[kPatchSamples][kPatchSamples];
    for (int i = 0; i < kPatchSamples; ++i)
        for (int j = 0; j < kPatchSamples; ++j)
            coarse[i][j] = GetHeight(ox + i * step, oy + j * step);
    float error = 0.0f;
    for (int a = 0; a <= kPatchCells * step; ++a)
    {
        const int i0 = a / step;
        // On the last sample i0 is 16 and i1 would leave the array; fa is 0 there, so the limit
        // changes no result.
        const int i1 = std::min(i0 + 1, kPatchCells);
        const float fa = static_cast<float>(a % step) / static_cast<float>(step);
        for (int b = 0; b <= kPatchCells * step; ++b)
        {
            const int j0 = b / step;
            const int j1 = std::min(j0 + 1, kPatchCells);
            const float fb = static_cast<float>(b % step) / static_cast<float>(step);
            const float near = coarse[i0][j0] + (coarse[i1][j0] - coarse[i0][j0]) * fa;
            const float far = coarse[i0][j1] + (coarse[i1][j1] - coarse[i0][j1]) * fa;
            const float interpolated = near + (far - near) * fb;
            error = std::max(error, std::abs(GetHeight(ox + a, oy + b) - interpolated));
        }
    }
    return error;
}

// Takes in only the samples the patch has at its own level, so the range fits the vertices it is
// drawn with and not the heights skipped between them.
void Heightmap::UpdatePatchRange(int x, int y, int level)
{
    const int step = 1 << level;
    const int ox = x * kPatchCells * step;
    const int oy = y * kPatchCells * step;
    // Raw samples over 32766 equal world heights over the height scale, and
    // stay defined when that scale is 0.
    int low = std::numeric_limits<int>::max();
    int high = std::numeric_limits<int>::min();
    for (int i = 0; i < kPatchSamples; ++i)
    {
        for (int j = 0; j < kPatchSamples; ++j)
        {
            const int sx = std::min(ox + i * step, m_Width - 1);
            const int sy = std::min(oy + j * step, m_Height - 1);
            const int sample = m_Heights[static_cast<std::size_t>(sx) * m_Height + sy];
            low = std::min(low, sample);
            high = std::max(high, sample);
        }
    }
    const std::size_t index = static_cast<std::size_t>(GetPatchIndex(x, y, level));
    m_MinMaxPatchHeights[2 * index] = static_cast<float>(low) / kMaxHeight;
    m_MinMaxPatchHeights[2 * index + 1] = static_cast<float>(high) / kMaxHeight;
}

// Each level has patches over the written samples, so all levels are redone: a one-sample write at
// 100 in both axes reaches patch 6 at level 0 and patch 3 at level 1. An infinite error is the
// mark that ComputeDelayedLod looks for.
void Heightmap::UpdatePatchesTouching(int xBase, int yBase, int width, int height, bool delayLod)
{
    // A heightmap that never had a grid has no patches.
    if (m_Heights.empty())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int step = 1 << level;
        const int perSide = GetPatchCountPerSide(level);
        const auto [firstX, lastX] = TouchedPatches(xBase, width, step, perSide);
        const auto [firstY, lastY] = TouchedPatches(yBase, height, step, perSide);
        for (int y = firstY; y <= lastY; ++y)
        {
            for (int x = firstX; x <= lastX; ++x)
            {
                m_PrecomputedError[static_cast<std::size_t>(GetPatchIndex(x, y, level))] =
                    delayLod ? std::numeric_limits<float>::infinity() : ComputePatchError(x, y, level);
                UpdatePatchRange(x, y, level);
            }
        }
    }
}

void Heightmap::RecomputeAllPatches() { UpdatePatchesTouching(0, 0, m_Width, m_Height, false); }

// Finishes what writes with delayLod left open and returns the indices of the patches it computed,
// numbered as in GetPatchIndex and rising. A second call with no write between returns an empty
// list. Users are not notified here.
std::vector<int> Heightmap::ComputeDelayedLod()
{
    std::vector<int> computed;
    if (m_Heights.empty())
        return computed;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int perSide = GetPatchCountPerSide(level);
        for (int y = 0; y < perSide; ++y)
        {
            for (int x = 0; x < perSide; ++x)
            {
                const int index = GetPatchIndex(x, y, level);
                if (!std::isinf(m_PrecomputedError[static_cast<std::size_t>(index)]))
                    continue;
                m_PrecomputedError[static_cast<std::size_t>(index)] = ComputePatchError(x, y, level);
                UpdatePatchRange(x, y, level);
                computed.push_back(index);
            }
        }
    }
    return computed;
}

// Until the first call here, writes to the heights skip physics. The result is still null when
// there is no SDK, and the next call tries again.
physicskit::HeightField* Heightmap::GetPhysicsHeightField()
{
    if (m_HeightField == nullptr)
        CreatePhysicsHeightField();
    return m_HeightField;
}

namespace
{
// Every sample of the grid, rows along x; sample (x, y) at x * height + y.
std::vector<physicskit::HeightFieldSample> AllPhysicsSamples(const dynamic_array<std::int16_t>& heights,
                                                             int materialIndex)
{
    std::vector<physicskit::HeightFieldSample> samples(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i)
        samples[i] = PhysicsSample(heights[i], materialIndex);
    return samples;
}

// The description points into samples without copying them, so the vector must live until the kit
// has read it. Grid x becomes the kit's rows and y its columns.
physicskit::HeightFieldDesc DescribeHeightField(int width, int height,
                                                const std::vector<physicskit::HeightFieldSample>& samples)
{
    physicskit::HeightFieldDesc desc;
    desc.nbRows = static_cast<std::uint32_t>(width);
    desc.nbColumns = static_cast<std::uint32_t>(height);
    desc.format = physicskit::HeightFieldFormatS16TriangleMaterials;
    desc.sampleStride = sizeof(physicskit::HeightFieldSample);
    desc.samples = samples.data();
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = kConvexEdgeThreshold;
    desc.flags = 0;
    return desc;
}
} // namespace

void Heightmap::CreatePhysicsHeightField()
{
    if (m_HeightField != nullptr)
    {
        UpdatePhysicsHeightField();
        return;
    }
    physicskit::SDK* sdk = GetDynamicsSDK();
    if (sdk == nullptr)
        return;
    const std::vector<physicskit::HeightFieldSample> samples = AllPhysicsSamples(m_Heights, GetMaterialIndex());
    m_HeightField = sdk->createHeightField(DescribeHeightField(m_Width, m_Height, samples));
}

// Loads the whole grid, with any new size or material index, into the existing field, so
// m_HeightField stays the same object. Before there is one nothing is lost, as creation takes the
// current heights.
void Heightmap::UpdatePhysicsHeightField()
{
    if (m_HeightField == nullptr)
        return;
    const std::vector<physicskit::HeightFieldSample> samples = AllPhysicsSamples(m_Heights, GetMaterialIndex());
    m_HeightField->loadFromDesc(DescribeHeightField(m_Width, m_Height, samples));
}

void Heightmap::ReleasePhysicsHeightField()
{
    if (m_HeightField == nullptr)
        return;
    // Gone with the SDK when physics shut down first.
    if (physicskit::SDK* sdk = GetDynamicsSDK())
        sdk->releaseHeightField(*m_HeightField);
    m_HeightField = nullptr;
}

void Heightmap::RecreateColliders()
{
    // Recreation moves a collider to the front, so the successor is read first
    // and every collider is visited once.
    const IntrusiveListNode<TerrainCollider>* end = m_Colliders.end();
    for (IntrusiveListNode<TerrainCollider>* node = m_Colliders.front(); node != nullptr && node != end;)
    {
        IntrusiveListNode<TerrainCollider>* next = node->GetNext();
        node->GetData()->Create(nullptr);
        node = next;
    }
}

// New colliders go to the front. At the back, RecreateColliders would come upon each one it had
// just recreated and never reach the end.
void Heightmap::LinkCollider(IntrusiveListNode<TerrainCollider>& node)
{
    if (IntrusiveListNode<TerrainCollider>* first = m_Colliders.front())
        IntrusiveList<TerrainCollider>::InsertBefore(*first, node);
    else
        m_Colliders.PushBack(node);
}

// A grid that does not fit is replaced by a flat one of the side LevelsFor picks for m_Width. A
// grid that fits keeps its heights, and patch arrays of the wrong size are rebuilt from them.
void Heightmap::RepairStoredArrays()
{
    // The level range is tested before SideFor shifts by it, which keeps the shift defined.
    const bool gridMatches = m_Levels >= 1 && m_Levels <= kMaxLevels && m_Width == SideFor(m_Levels) &&
                             m_Height == m_Width &&
                             m_Heights.size() == static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
    if (!gridMatches)
    {
        QUORVA_OBJECT_ERROR("The terrain's stored heights do not fit its grid size; the heightmap is reset to a flat grid.",
                            m_TerrainData);
        Resize(m_Width);
        return;
    }
    const std::size_t patches = static_cast<std::size_t>(GetTotalPatchCount());
    if (m_PrecomputedError.size() == patches && m_MinMaxPatchHeights.size() == 2 * patches)
        return;
    m_PrecomputedError.SetSize(patches);
    m_MinMaxPatchHeights.SetSize(2 * patches);
    RecomputeAllPatches();
}
