// The mesh of one detail patch and render mode: every instance of the
// patch's cells baked in with its own place, size, rotation and colour.
// Every cell reseeds the generator, so a patch comes out the same whichever
// patches were made before it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/StrideIterator.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/PerlinNoise.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
constexpr float kTwoPi = 6.2831850f;
constexpr std::uint32_t kMeshChannels = 0x1F;      // position, normal, colour, uv0, uv1
constexpr std::uint32_t kBillboardChannels = 0x3F; // and the corner offsets in the tangents

// Turns fractional instance counts into whole ones, cell by cell.
constexpr float kDetailDitherMatrix[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22}};

// The channels are multiplied as int, so the product, at most 255 * 255, cannot overflow before
// the division brings it back into a byte. A channel of 255 leaves the other colour's unchanged,
// and fractions are cut off: 200 * 128 / 255 gives 100.
ColorRGBA32 Tinted(const ColorRGBA32& vertex, const ColorRGBA32& instance)
{
    return ColorRGBA32(static_cast<std::uint8_t>(vertex.r * instance.r / 255),
                       static_cast<std::uint8_t>(vertex.g * instance.g / 255),
                       static_cast<std::uint8_t>(vertex.b * instance.b / 255),
                       static_cast<std::uint8_t>(vertex.a * instance.a / 255));
}

// Noise 0 gives the dry colour and 1 the healthy one. Noise isn't clamped here, so the caller must
// pass a value within 0..1.
ColorRGBAf Blend(const ColorRGBAf& dry, const ColorRGBAf& healthy, float noise)
{
    return ColorRGBAf((1 - noise) * dry.r + noise * healthy.r, (1 - noise) * dry.g + noise * healthy.g,
                      (1 - noise) * dry.b + noise * healthy.b, (1 - noise) * dry.a + noise * healthy.a);
}

} // namespace

// CountPatchGeometry and GeneratePatchMesh both choose their slots through this filter. Any change
// to it reaches the two passes together, which keeps the counted size equal to what is written.
const DetailPrototype* DetailDatabase::SlotPrototype(const DetailPatch& patch, std::size_t slot, int renderMode) const
{
    // A stored layer index past the prototypes (from a file, or after fewer
    // prototypes were set) names nothing.
    const std::size_t layer = patch.layerIndices[slot];
    if (layer >= m_DetailPrototypes.size())
        return nullptr;
    const DetailPrototype& prototype = m_DetailPrototypes[layer];
    // Turning away a prototype without vertices also protects CellInstances, which divides by the
    // vertex count.
    if (prototype.renderMode != renderMode || prototype.vertices.empty())
        return nullptr;
    return &prototype;
}

// Caps the count by the vertices still free in the mesh, scales it by density, then adds a
// per-cell offset between 1/128 and 127/128 before truncating. With count 5 and density 0.5, cell
// (0,0) gets 2.5 + 0.5/64 and gives 2, while cell (0,1) gets 2.5 + 48.5/64 and gives 3, so the
// average over many cells follows the density. At density 1 the offset never adds an instance.
// Density must not exceed 1, or the result could pass the cap.
int DetailDatabase::CellInstances(int count, int cx, int cy, float density, int vertexTotal, int prototypeVertices) const
{
    const int fitting = std::min(count, (kMaxMeshVertices - vertexTotal) / prototypeVertices);
    // The mask repeats the matrix every 8 cells, so patches with more samples per side than 8
    // still index inside it.
    return static_cast<int>(static_cast<float>(fitting) * density + (kDetailDitherMatrix[cx & 7][cy & 7] - 0.5f) / 64);
}

// A dry run of the loops in GeneratePatchMesh. The vertex cap makes each cell's result depend on
// all cells before it, so both passes must go through slots, rows and columns in the same order
// and with the same density.
DetailDatabase::PatchGeometryCount DetailDatabase::CountPatchGeometry(const DetailPatch& patch, int renderMode,
                                                                    float density) const
{
    PatchGeometryCount total;
    const int S = m_PatchSamples;
    for (std::size_t slot = 0; slot < patch.layerIndices.size(); ++slot)
    {
        const DetailPrototype* prototype = SlotPrototype(patch, slot, renderMode);
        if (prototype == nullptr)
            continue;
        const int vertices = static_cast<int>(prototype->vertices.size());
        const int indices = static_cast<int>(prototype->triangles.size());
        // The counts lie slot after slot, each slot a block of S * S bytes in row order. With S =
        // 8, slot 2 starts at byte 128 and its cell cx = 3, cy = 1 is byte 139.
        const std::uint8_t* counts = patch.numberOfObjects.data() + slot * static_cast<std::size_t>(S * S);
        for (int cy = 0; cy < S; ++cy)
        {
            for (int cx = 0; cx < S; ++cx)
            {
                const int count = counts[cy * S + cx];
                if (count == 0)
                    continue;
                // The running total goes in, so once the mesh is nearly full the later cells get
                // fewer instances or none.
                const int instances = CellInstances(count, cx, cy, density, total.vertices, vertices);
                total.vertices += instances * vertices;
                total.indices += instances * indices;
            }
        }
    }
    return total;
}

// Returns null when the patch has nothing to draw in this mode; otherwise the caller owns the new
// mesh and must destroy it. The unnamed parameter has no effect on the result.
Mesh* DetailDatabase::CreatePatchMesh(int x, int y, const Vector3f& terrainSize, int, int renderMode, float density)
{
    const DetailPatch& patch = m_Patches[static_cast<std::size_t>(y * m_PatchCount + x)];
    const PatchGeometryCount count = CountPatchGeometry(patch, renderMode, density);
    // Beyond a patch without matching layers, this also catches a density that truncates every
    // cell to zero and prototypes that have vertices but no triangles.
    if (count.vertices == 0 || count.indices == 0)
        return nullptr;
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetHideFlags(kHiddenAndNotSaved);
    GeneratePatchMesh(*mesh, x, y, terrainSize, renderMode, density, count);
    return mesh;
}

// The count must come from CountPatchGeometry for the same patch, mode and density. The vertex
// channels are sized from it and the writes below are not checked against it.
void DetailDatabase::GeneratePatchMesh(Mesh& mesh, int x, int y, const Vector3f& terrainSize, int renderMode,
                                       float density, const PatchGeometryCount& count)
{
    const DetailPatch& patch = m_Patches[static_cast<std::size_t>(y * m_PatchCount + x)];
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const int P = m_PatchCount;
    const int S = m_PatchSamples;
    // The side of one cell as a fraction of the whole terrain: 16 patches of 8 samples give 1/128.
    const float cellSize = 1.0f / static_cast<float>(P * S);
    const bool billboard = renderMode == kDetailBillboard;

    // The counts are exact, so instances go straight into the mesh's channels.
    mesh.Clear(false);
    const std::uint32_t channels = billboard ? kBillboardChannels : kMeshChannels;
    mesh.ResizeVertices(static_cast<std::uint32_t>(count.vertices), channels);
    const VertexData& data = mesh.GetVertexData();
    const StrideIterator<Vector3f> positions = data.GetChannelVector3f(kShaderChannelVertex);
    const StrideIterator<Vector3f> normals = data.GetChannelVector3f(kShaderChannelNormal);
    const StrideIterator<ColorRGBA32> colors = data.GetChannelColor32(kShaderChannelColor);
    const StrideIterator<Vector2f> uvs = data.GetChannelVector2f(kShaderChannelTexCoord0);
    const StrideIterator<Vector2f> terrainUVs = data.GetChannelVector2f(kShaderChannelTexCoord1);
    const StrideIterator<Vector4f> corners = data.GetChannelVector4f(kShaderChannelTangent);
    // The tangent channel is requested for billboards alone, so a null pointer there matters in
    // that mode only.
    if (positions.GetPointer() == nullptr || normals.GetPointer() == nullptr || colors.GetPointer() == nullptr ||
        uvs.GetPointer() == nullptr || terrainUVs.GetPointer() == nullptr || (billboard && corners.GetPointer() == nullptr))
        return;
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(count.indices));
    std::size_t written = 0;
    float widestHalf = 0;
    float tallest = 0;

    for (std::size_t slot = 0; slot < patch.layerIndices.size(); ++slot)
    {
        const DetailPrototype* prototype = SlotPrototype(patch, slot, renderMode);
        if (prototype == nullptr)
            continue;
        const int prototypeVertices = static_cast<int>(prototype->vertices.size());
        const std::uint8_t* counts = patch.numberOfObjects.data() + slot * static_cast<std::size_t>(S * S);
        for (int cy = 0; cy < S; ++cy)
        {
            for (int cx = 0; cx < S; ++cx)
            {
                // Skipping a cell cannot shift the random values of the others, because the seed
                // is set anew per cell from its slot, position and patch.
                const int cellCount = counts[cy * S + cx];
                if (cellCount == 0)
                    continue;
                // The patch term is x * P + y, the transpose of the storage index.
                m_Random.SetSeed(static_cast<std::uint32_t>(slot) * static_cast<std::uint32_t>(S * S) +
                                 static_cast<std::uint32_t>(cy * S + cx) +
                                 1013u * (static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(P) +
                                          static_cast<std::uint32_t>(y)));
                // The cell's lower corner in 0..1 terrain coordinates. For patch x = 2 of 4 with 8
                // samples, cx = 3 gives 0.5 + 3/32 = 0.59375.
                const float cellU = static_cast<float>(x) / static_cast<float>(P) + static_cast<float>(cx) * cellSize;
                const float cellV = static_cast<float>(y) / static_cast<float>(P) + static_cast<float>(cy) * cellSize;
                // The vertices written so far stand in for the running total of the counting pass,
                // so the cap falls on the same cells.
                const int instances =
                    CellInstances(cellCount, cx, cy, density, static_cast<int>(written), prototypeVertices);
                for (int instance = 0; instance < instances; ++instance)
                {
                    // The draws come in a fixed order: u, v, then the rotation for the mesh modes.
                    // Another order or an extra draw would move existing details. Since each
                    // instance of a mode takes the same number of draws, a lower density keeps a
                    // cell's first instances where they were.
                    const float u = cellU + m_Random.NextUnit() * cellSize;
                    const float v = cellV + m_Random.NextUnit() * cellSize;
                    // Positions are relative to the terrain's corner; DetailRenderer adds the
                    // terrain's position through the draw matrix.
                    const Vector3f base(u * terrainSize.x, heightmap.GetInterpolatedHeight(u, v), v * terrainSize.z);
                    // The noise is sampled at the ground position, so neighbours get similar
                    // values. The one value drives both colour and size: near 1 a detail is
                    // healthy and large, near 0 dry and small.
                    const float noise =
                        PerlinNoise::NoiseNormalized(prototype->noiseSpread * base.x, prototype->noiseSpread * base.z);
                    const ColorRGBA32 tint =
                        ColorRGBABytes::FromColorRGBA(Blend(prototype->dryColor, prototype->healthyColor, noise));
                    const std::size_t first = written;
                    for (std::size_t vertex = 0; vertex < prototype->vertices.size(); ++vertex)
                    {
                        // The prototype's colours and uvs are read by vertex index, so each must
                        // have at least as many entries as there are vertices.
                        colors[first + vertex] = Tinted(prototype->colors[vertex], tint);
                        uvs[first + vertex] = prototype->uvs[vertex];
                        // All vertices of an instance share the terrain coordinate of its base, so
                        // one ground point applies to the whole detail.
                        terrainUVs[first + vertex] = Vector2f(u, v);
                    }
                    if (billboard)
                    {
                        // Half the interpolated width, since the corners lie on both sides of the
                        // base. A width range of 1 to 3 at noise 0.5 gives 1, half of 2.
                        const float halfWidth = 0.5f * prototype->minWidth +
                                                0.5f * (prototype->maxWidth - prototype->minWidth) * noise;
                        const float height =
                            prototype->minHeight + (prototype->maxHeight - prototype->minHeight) * noise;
                        // The order is bottom left, top left, top right, bottom right. The
                        // prototype's first four vertices must follow it, or its uvs and triangles
                        // would not match the corners.
                        const Vector4f quad[4] = {
                            {-halfWidth, 0, 0, 0}, {-halfWidth, height, 0, 0}, {halfWidth, height, 0, 0}, {halfWidth, 0, 0, 0}};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                        for (std::size_t vertex = 0; vertex < prototype->vertices.size(); ++vertex)
                        {
                            positions[first + vertex] = base;
                            normals[first + vertex] = normal;
                            // A prefab mesh's further vertices stay at the base.
                            corners[first + vertex] = vertex < 4 ? quad[vertex] : Vector4f(0, 0, 0, 0);
                        }
                        widestHalf = std::max(widestHalf, halfWidth);
                        tallest = std::max(tallest, height);
                    }
                    else
                    {
                        // A random turn about the vertical axis keeps copies of one mesh from all
                        // facing the same way. Billboards skip this draw.
                        const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), m_Random.NextUnit() * kTwoPi);
                        const float width = noise * prototype->maxWidth + (1 - noise) * prototype->minWidth;
                        const float height = noise * prototype->maxHeight + (1 - noise) * prototype->minHeight;
                        Matrix4x4f placement;
                        // The width scales both x and z, so the footprint keeps its proportions
                        // while the height varies separately.
                        placement.SetTRS(base, rotation, Vector3f(width, height, width));
                        const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, v);
                        for (std::size_t vertex = 0; vertex < prototype->vertices.size(); ++vertex)
                        {
                            positions[first + vertex] = placement.MultiplyPoint3(prototype->vertices[vertex]);
                            // A prototype's own normals are used in the lit mode alone, and turn
                            // with the instance. The other mesh mode, and vertices past the end of
                            // the normals, take the ground's normal.
                            normals[first + vertex] = renderMode == kDetailMeshLit && vertex < prototype->normals.size()
                                                          ? RotateVector(rotation, prototype->normals[vertex])
                                                          : terrainNormal;
                        }
                    }
                    // The prototype's indices count from its own first vertex, so they are moved
                    // by the instance's start: with first = 8, triangle 0, 1, 2 becomes 8, 9, 10.
                    // The sum must fit in 16 bits, which relies on the vertex cap.
                    for (std::uint16_t index : prototype->triangles)
                        indices.push_back(static_cast<std::uint16_t>(first + index));
                    written += prototype->vertices.size();
                }
            }
        }
    }

    mesh.SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit);
    mesh.SetChannelsDirty(channels, true);
    // For billboards this covers just the base points, because the corner offsets are not part of
    // the positions. It must therefore run before the bounds are widened below.
    mesh.RecalculateBounds();
    if (billboard)
    {
        // The quads stand up from their base: the bounds must hold them whole.
        const float grow = std::max(widestHalf, tallest);
        AABB bounds = mesh.GetBounds();
        // Half the height goes to the extent and half to the centre, so the box grows upwards
        // only. Bases all at y = 10 with a tallest quad of 2 give a centre of 11 and an extent of
        // 1, which spans 10 to 12.
        bounds.m_Extent += Vector3f(grow, tallest / 2, grow);
        bounds.m_Center.y += tallest / 2;
        mesh.SetBounds(bounds);
    }
}
