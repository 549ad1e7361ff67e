#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class TerrainData;
class TerrainCollider;
class TerrainRenderer;
namespace physicskit {
class HeightField;
}

// The height part of a terrain: a square grid of 16-bit samples (0 to 32766
// for heights 0 to m_Scale.y), a quadtree of 17 x 17-sample patches with a
// geometric error and a height range each, and the physics kit's height
// field made from the same samples. Sample (x, y), y running along world z,
// is m_Heights[x * m_Height + y]. Patch level 0 is the finest; level
// m_Levels is the single root. Sample coordinates outside the grid are
// clamped by every query.
class Heightmap
{
public:
    static const char* GetTypeString() { return "Heightmap"; }
    static constexpr int kMaxHeight = 32766;

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    // ((width - 1) x scale.x, scale.y, (height - 1) x scale.z).
    Vector3f GetSize() const;
    int GetTotalPatchCount() const;
    int GetPatchCountPerSide(int level) const { return 1 << (m_Levels - level); }
    int GetPatchIndex(int x, int y, int level) const;
    const dynamic_array<std::int16_t>& GetRawHeights() const { return m_Heights; }
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material) { m_DefaultPhysicMaterial = material; }

    // The resolution SetResolution chooses for size: 16 x 2^levels + 1, at least 33.
    static int GetAdjustedSize(int size);
    // A flat grid of that resolution; every error and range 0.
    void SetResolution(int resolution);
    void SetSize(const Vector3f& size);
    // Writes normalised heights, values[j * width + i] at (xBase + i, yBase + j),
    // rounded and clamped to 0..1. delayLod leaves the touched patches' errors
    // at +infinity for ComputeDelayedLod. A rectangle with a negative size or
    // outside the grid is refused with an error and changes nothing.
    bool SetHeights(int xBase, int yBase, int width, int height, const float* values, bool delayLod);
    // out[j * width + i] = normalised height of (xBase + i, yBase + j); refused like SetHeights.
    bool GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    // Computes every delayed patch, level by level; their indices.
    std::vector<int> ComputeDelayedLod();

    // World height above the terrain's origin; 0 before the grid has a size.
    float GetHeight(int x, int y) const;
    // At normalised (u, v), on the cell's triangles split from (x, y) to (x + 1, y + 1).
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetNormal(int x, int y) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees from the vertical.
    float GetSteepness(float u, float v) const;
    float GetPatchError(int x, int y, int level) const;
    // In the terrain's local space.
    AABB GetPatchBounds(int x, int y, int level) const;
    // Of the default physic material; 0 when it does not resolve.
    int GetMaterialIndex() const;

    // Patch meshes of the terrain renderer. The 289 vertices of patch (x, y,
    // level) in the terrain's local space, with normals that take heights
    // beyond the border from the renderer's neighbours (none without one).
    void FillPatchVertices(Mesh& mesh, int x, int y, int level, const TerrainRenderer* renderer) const;
    // The shared strip for the edge mask, as the mesh's one submesh.
    static void SetPatchIndices(Mesh& mesh, int edgeMask);
    // A sample beyond the grid is read from the neighbouring terrain on that
    // side when there is one; otherwise clamped.
    float GetHeightAcrossNeighbours(int x, int y, const TerrainRenderer* renderer) const;
    Vector3f GetNormalAcrossNeighbours(int x, int y, const TerrainRenderer* renderer) const;

    // The physics height field, made first when there is none; null when the kit refuses it.
    physicskit::HeightField* GetPhysicsHeightField();
    // Makes the height field, or reloads the existing one.
    void CreatePhysicsHeightField();
    void UpdatePhysicsHeightField();
    void ReleasePhysicsHeightField();
    // Every terrain collider with a shape on this heightmap builds it anew, each once.
    void RecreateColliders();
    // A collider with a shape on this heightmap joins at the front.
    void LinkCollider(IntrusiveListNode<TerrainCollider>& node);
    std::size_t GetColliderCount() const { return m_Colliders.Size(); }

    // Mends stored arrays that disagree with the grid size: heights of the
    // wrong count or a size that is no 16 x 2^levels + 1 make a flat grid
    // (with an error); errors and ranges of the wrong length are recomputed.
    void RepairStoredArrays();

private:
    // A grid coordinate at or beyond the grid's ends reads the end; NaN reads 0.
    static float ClampToGrid(float f, int side)
    {
        // In this form the compiler picks without branching.
        const float above = f > 0.0f ? f : 0.0f;
        const float last = static_cast<float>(side - 1);
        return above < last ? above : last;
    }

    // The grid cell under normalised (u, v) and the point's fractions within it.
    struct CellPoint
    {
        int x;
        int y;
        float tx;
        float ty;
    };
    CellPoint LocateCell(float u, float v) const
    {
        const float fx = ClampToGrid(u * static_cast<float>(m_Width - 1), m_Width);
        const float fy = ClampToGrid(v * static_cast<float>(m_Height - 1), m_Height);
        const int x = static_cast<int>(fx);
        const int y = static_cast<int>(fy);
        return CellPoint{x, y, fx - static_cast<float>(x), fy - static_cast<float>(y)};
    }

    // a where mask is all ones, b where it is zero.
    static float PickByMask(std::uint32_t mask, float a, float b)
    {
        return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) | (std::bit_cast<std::uint32_t>(b) & ~mask));
    }

    // The normal filter over heights read by heightAt(x, y).
    template <class HeightAt> Vector3f FilterNormal(int x, int y, const HeightAt& heightAt) const;
    void Resize(int resolution);
    bool IsInsideGrid(int xBase, int yBase, int width, int height) const;
    float ComputePatchError(int x, int y, int level) const;
    void UpdatePatchRange(int x, int y, int level);
    void UpdatePatchesTouching(int xBase, int yBase, int width, int height, bool delayLod);
    void RecomputeAllPatches();

    TerrainData* m_TerrainData;
    dynamic_array<std::int16_t> m_Heights{kMemTerrain};
    dynamic_array<float> m_PrecomputedError{kMemTerrain};
    dynamic_array<float> m_MinMaxPatchHeights{kMemTerrain};
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    IntrusiveList<TerrainCollider> m_Colliders;
    physicskit::HeightField* m_HeightField = nullptr;
};

// Inline: navigation, trees and details sample it in bulk.
inline float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    if (m_Heights.empty()) [[unlikely]]
        return 0.0f;
    const auto [x, y, tx, ty] = LocateCell(u, v);
    // The corners straight from the samples, neighbours clamped to the last
    // row and column. Below the diagonal the cell's third corner is
    // (x + 1, y) and tx leads; above it (x, y + 1) and ty. Random points
    // would mispredict a branch on the side half of the time, so the side
    // picks its values by mask.
    const std::int16_t* row = m_Heights.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(m_Height);
    const std::ptrdiff_t nextRow = static_cast<std::ptrdiff_t>(x + 1 < m_Width) * m_Height;
    const std::ptrdiff_t nextColumn = y + 1 < m_Height;
    const float h00 = row[y];
    const float h10 = row[nextRow + y];
    const float h01 = row[y + nextColumn];
    const float h11 = row[nextRow + y + nextColumn];
    const std::uint32_t belowDiagonal = 0u - static_cast<std::uint32_t>(tx > ty);
    const float side = PickByMask(belowDiagonal, h10, h01);
    const float lead = PickByMask(belowDiagonal, tx, ty);
    const float follow = PickByMask(belowDiagonal, ty, tx);
    const float raw = h00 + lead * (side - h00) + follow * (h11 - side);
    return raw * (m_Scale.y / kMaxHeight);
}

template <class TransferFunction> void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
}
