/*
 * Merges several meshes into one target, either with skins and submeshes in CombineMeshes, or for
 * static batching in two calls, vertices first and indices second. The vertex paths add up counts
 * and channels, refuse a total above the mesh limit, gather the sources into temporary arrays at a
 * running vertex offset, and only then clear and fill the target. Indices are moved by the vertex
 * offset of their source and must reach the target after its vertices, because the mesh validates
 * them against its vertex count. Null source meshes add no vertices.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Logged as the place of an error. The line constants are fixed numbers that do not follow edits
// here, unlike the __LINE__ in CheckVertexTotal.
const char* const kSourcePath = "Runtime/Filters/Mesh/MeshCombiner";
constexpr int kSameMeshLine = 345;
constexpr int kFirstPassRangeLine = 365;
constexpr int kSecondPassRangeLine = 402;

void LogCombineError(const std::string& message, int line, const Mesh& target)
{
    LogConsoleMessageString(message, 0, kSourcePath, line, kLogError, target.GetInstanceID());
}

// Indices are 16-bit: a combination past the mesh limit would wrap them.
bool CheckVertexTotal(std::uint64_t total, const Mesh& target)
{
    // The total comes in 64 bits so that adding up large counts does not wrap before this test;
    // callers narrow it to 32 bits only afterwards. 40000 + 30000 = 70000 is refused, while 65535
    // passes with 65534 as its highest index.
    if (total <= Mesh::kMaxVertexCount)
        return true;
    LogCombineError(FormatString("Combined mesh would have %llu vertices; a mesh holds at most %u.",
                                 static_cast<unsigned long long>(total), Mesh::kMaxVertexCount),
                    __LINE__, target);
    return false;
}

bool HasChannel(const Mesh& mesh, int channel)
{
    return mesh.GetVertexData().HasChannel(channel);
}

// Every combined vertex in each channel the result has, filled source by
// source and handed to the target in one go.
struct CombinedVertices
{
    // An array whose channel bit is clear stays empty, so each access to an optional one is
    // guarded by Has.
    std::uint32_t channels = 0;
    dynamic_array<Vector3f> positions {kMemGeometryTemp};
    dynamic_array<Vector3f> normals {kMemGeometryTemp};
    dynamic_array<Vector4f> tangents {kMemGeometryTemp};
    dynamic_array<Vector2f> uv {kMemGeometryTemp};
    dynamic_array<Vector2f> uv2 {kMemGeometryTemp};
    dynamic_array<ColorRGBA32> colors {kMemGeometryTemp};

    bool Has(int channel) const { return (channels & ChannelBit(channel)) != 0; }

    bool Allocate(std::uint32_t count, std::uint32_t channelMask)
    {
        // Positions are added whatever the mask says, since Read and WriteTo use them without
        // asking.
        channels = channelMask | ChannelBit(kShaderChannelVertex);
        return positions.SetSize(count) && (!Has(kShaderChannelNormal) || normals.SetSize(count)) &&
               (!Has(kShaderChannelTangent) || tangents.SetSize(count)) &&
               (!Has(kShaderChannelTexCoord0) || uv.SetSize(count)) &&
               (!Has(kShaderChannelTexCoord1) || uv2.SetSize(count)) &&
               (!Has(kShaderChannelColor) || colors.SetSize(count));
    }

    // Channels the source lacks get fallback values; positions are read as they are.
    void Read(const Mesh& mesh, std::uint32_t offset, const Vector3f& normal, const Vector4f& tangent)
    {
        // Allocate must have sized the arrays for at least offset + count vertices.
        const std::uint32_t count = mesh.GetVertexCount();
        mesh.GetVertices(Place(positions, offset));
        if (Has(kShaderChannelNormal))
            ReadOrFill(mesh, kShaderChannelNormal, Place(normals, offset), count, normal, &Mesh::GetNormals);
        if (Has(kShaderChannelTangent))
            ReadOrFill(mesh, kShaderChannelTangent, Place(tangents, offset), count, tangent, &Mesh::GetTangents);
        if (Has(kShaderChannelTexCoord0))
            ReadOrFill(mesh, kShaderChannelTexCoord0, Place(uv, offset), count, Vector2f(),
                       [](const Mesh& from, Vector2f* out) { from.GetUV(0, out); });
        if (Has(kShaderChannelTexCoord1))
            ReadOrFill(mesh, kShaderChannelTexCoord1, Place(uv2, offset), count, Vector2f(),
                       [](const Mesh& from, Vector2f* out) { from.GetUV(1, out); });
        if (Has(kShaderChannelColor))
            ReadOrFill(mesh, kShaderChannelColor, Place(colors, offset), count, ColorRGBA32(255, 255, 255, 255),
                       &Mesh::GetColors32);
    }

    void WriteTo(Mesh& target) const
    {
        // Sizing the target with the whole channel mask first makes room for each channel, and the
        // setters then bring exactly as many values as the mesh has vertices.
        const std::uint32_t count = static_cast<std::uint32_t>(positions.size());
        target.ResizeVertices(count, channels);
        target.SetVertices(positions.data(), count);
        if (Has(kShaderChannelNormal))
            target.SetNormals(normals.data(), count);
        if (Has(kShaderChannelTangent))
            target.SetTangents(tangents.data(), count);
        if (Has(kShaderChannelColor))
            target.SetColors32(colors.data(), count);
        if (Has(kShaderChannelTexCoord0))
            target.SetUV(0, uv.data(), count);
        if (Has(kShaderChannelTexCoord1))
            target.SetUV(1, uv2.data(), count);
    }

private:
    template <class T> static T* Place(dynamic_array<T>& values, std::uint32_t offset)
    {
        return values.data() + offset;
    }
    template <class T, class ReadChannel>
    static void ReadOrFill(const Mesh& mesh, int channel, T* out, std::uint32_t count, const T& fallback,
                           ReadChannel read)
    {
        // std::invoke accepts both a member function such as &Mesh::GetNormals and the lambdas
        // that fix the uv set.
        if (HasChannel(mesh, channel))
            std::invoke(read, mesh, out);
        else
            std::fill(out, out + count, fallback);
    }
};

// The 3 x 3 part with unit columns: rotates normals and tangents without the
// scale's length change (but with its change of direction).
Matrix3x3f ColumnNormalizedRotation(const Matrix4x4f& transform)
{
    // For a rotation times a scale, the columns are the rotation's axes stretched by the scale, so
    // unit columns give the rotation back. A pure scale of (2, 3, 4) becomes the identity, and a
    // negative factor keeps its sign and so still mirrors.
    Matrix3x3f rotation = Matrix3x3FromMatrix4x4(transform);
    for (int column = 0; column < 3; ++column)
    {
        const Vector3f axis = NormalizeSafe(Vector3f(rotation.Get(0, column), rotation.Get(1, column),
                                                     rotation.Get(2, column)));
        rotation.Get(0, column) = axis.x;
        rotation.Get(1, column) = axis.y;
        rotation.Get(2, column) = axis.z;
    }
    return rotation;
}

Vector4f RotateTangent(const Matrix3x3f& rotation, const Vector4f& tangent, bool normalize)
{
    // Only x, y and z are a direction; w holds the handedness of the bitangent and passes through
    // unchanged.
    Vector3f xyz = rotation.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
    if (normalize)
        xyz = NormalizeSafe(xyz);
    return Vector4f(xyz.x, xyz.y, xyz.z, tangent.w);
}

// Positions of the source's vertices at offset through transform; its own
// normals and tangents through rotation (the fallbacks of a source without
// them stay as they are).
void TransformSource(CombinedVertices& vertices, const Mesh& mesh, std::uint32_t offset,
                     const Matrix4x4f& transform, const Matrix3x3f& rotation, bool normalize)
{
    // The second test matters where another source brought the channel in: this source's range
    // then holds fallback values, which are not to be rotated.
    const bool normals = vertices.Has(kShaderChannelNormal) && HasChannel(mesh, kShaderChannelNormal);
    const bool tangents = vertices.Has(kShaderChannelTangent) && HasChannel(mesh, kShaderChannelTangent);
    for (std::uint32_t i = offset; i < offset + mesh.GetVertexCount(); ++i)
    {
        // Works in place on what Read stored, so it must run once per source, after Read with the
        // same offset.
        vertices.positions[i] = transform.MultiplyPoint3(vertices.positions[i]);
        if (normals)
        {
            const Vector3f normal = rotation.MultiplyVector3(vertices.normals[i]);
            vertices.normals[i] = normalize ? NormalizeSafe(normal) : normal;
        }
        if (tangents)
            vertices.tangents[i] = RotateTangent(rotation, vertices.tangents[i], normalize);
    }
}

// One submesh of the result: a run of the combined indices.
struct IndexRun
{
    // Both are counted in indices, not bytes.
    std::size_t start = 0;
    std::size_t count = 0;
};

void SetSubMeshes(Mesh& target, const dynamic_array<std::uint32_t>& indices, const std::vector<IndexRun>& runs,
                  bool strips)
{
    // The submeshes must exist before SetTriangles can fill them by number. The 16-bit flag is
    // left out because the combined indices are 32-bit here.
    target.SetSubMeshCount(static_cast<std::uint32_t>(runs.size()));
    for (std::size_t k = 0; k < runs.size(); ++k)
        target.SetTriangles(indices.data() + runs[k].start, static_cast<std::uint32_t>(runs[k].count),
                            static_cast<std::uint32_t>(k), strips ? kTrianglesStrip : 0u);
}

bool IsValidSubMesh(const Mesh& mesh, std::int32_t subMeshIndex)
{
    return subMeshIndex >= 0 && static_cast<std::uint32_t>(subMeshIndex) < mesh.GetSubMeshCount();
}

// What the two checking passes of CombineMeshes learn about the entries.
struct CombinePlan
{
    // Holds until a source submesh turns out to be a list; a single list makes the whole result
    // lists.
    bool allStrips = true;
    std::uint32_t channels = 0;
    bool hasSkin = false;
    // Counts only poses of meshes that also have a skin, the same meshes whose poses CombineSkin
    // appends.
    std::size_t bindPoseTotal = 0;
    std::uint64_t vertexTotal = 0;
    std::uint32_t used = 0;
    // Each entry's submesh as a triangle list, when lists are produced.
    std::vector<LabelledUInt32Vector> lists;
};

bool PlanCombine(std::span<const CombineInstance> instances, const Mesh& target, CombinePlan& plan)
{
    for (const CombineInstance& entry : instances)
    {
        const Mesh* mesh = entry.mesh;
        if (mesh == nullptr)
            continue;
        // The target is cleared before CombineSkin reads the sources' skins, so a source that is
        // also the target would have lost its data by then.
        if (mesh == &target)
        {
            LogCombineError("Output mesh can't be the same as one of the input meshes!", kSameMeshLine, target);
            return false;
        }
        plan.channels |= mesh->GetChannelMask();
        if (!mesh->GetSkin().empty() && !mesh->GetBindPoses().empty())
        {
            plan.hasSkin = true;
            plan.bindPoseTotal += mesh->GetBindPoses().size();
        }
        plan.vertexTotal += mesh->GetVertexCount();
        ++plan.used;
        // After the first list, this pass only adds up totals. The second pass then checks the
        // submesh index of each entry, including those not looked at here: with strip, list,
        // strip, the third is first checked there.
        if (!plan.allStrips)
            continue;
        if (!IsValidSubMesh(*mesh, entry.subMeshIndex))
        {
            LogCombineError(FormatString("Submesh index out of range: %d!", entry.subMeshIndex), kFirstPassRangeLine,
                            target);
            return false;
        }
        if (mesh->GetSubMesh(static_cast<std::uint32_t>(entry.subMeshIndex)).isTriStrip == 0)
            plan.allStrips = false;
    }
    if (!plan.allStrips)
    {
        for (const CombineInstance& entry : instances)
        {
            if (entry.mesh == nullptr)
                continue;
            if (!IsValidSubMesh(*entry.mesh, entry.subMeshIndex))
            {
                LogCombineError("Submesh index out of range!", kSecondPassRangeLine, target);
                return false;
            }
            // Null meshes get no list, so lists are numbered by the entries in use and not by
            // position in instances.
            plan.lists.emplace_back(kMemGeometryTemp);
            entry.mesh->GetSubMeshTriangles(plan.lists.back(), static_cast<std::uint32_t>(entry.subMeshIndex));
        }
    }
    return CheckVertexTotal(plan.vertexTotal, target);
}

// Appends a strip, each index moved by offset, joined to what is there by
// repeating the last index and the strip's first one (once more when the
// count so far is odd, so the winding carries on).
void AppendStrip(dynamic_array<std::uint32_t>& indices, const std::uint16_t* strip, std::size_t count,
                 std::uint32_t offset)
{
    if (count > 0 && !indices.empty())
    {
        // The strip must begin at an even position to keep its winding. With 0 1 2 present and a
        // strip 0 1 2 at offset 3, the stitch adds 2 3 3 and the result is 0 1 2 2 3 3 3 4 5, the
        // strip starting at position 6. After four indices, two extra ones reach 6 as well.
        // Triangles that touch the stitch repeat an index and draw nothing.
        const bool odd = indices.size() % 2 != 0;
        indices.push_back(indices.back());
        indices.push_back(strip[0] + offset);
        if (odd)
            indices.push_back(strip[0] + offset);
    }
    for (std::size_t i = 0; i < count; ++i)
        indices.push_back(strip[i] + offset);
}

void AppendList(dynamic_array<std::uint32_t>& indices, const LabelledUInt32Vector& list, std::uint32_t offset)
{
    // Lists need no stitch, since each group of three indices stands alone.
    for (std::uint32_t index : list)
        indices.push_back(index + offset);
}

// Builds one influence per combined vertex and one run of bind poses, walking the entries in the
// same order as CombineMeshes so that both arrive at the same vertex offsets.
void CombineSkin(std::span<const CombineInstance> instances, const CombinePlan& plan, Mesh& target)
{
    dynamic_array<BoneInfluence> skin(kMemGeometryTemp);
    dynamic_array<Matrix4x4f> bindPoses(kMemGeometryTemp);
    // Filling with default influences covers the vertices of sources without a skin, which the
    // loop below passes over.
    if (!skin.SetSizeFilled(static_cast<std::size_t>(plan.vertexTotal), BoneInfluence()) ||
        !bindPoses.Reserve(plan.bindPoseTotal))
        return;
    std::size_t offset = 0;
    for (const CombineInstance& entry : instances)
    {
        if (entry.mesh == nullptr)
            continue;
        const dynamic_array<BoneInfluence>& source = entry.mesh->GetSkin();
        if (!source.empty())
        {
            // Taken before this source's poses are appended, so it is the place of its first pose.
            // If an earlier source brought 3 poses, bone 1 of this one becomes 4. Each index of an
            // influence is moved, whatever its weight.
            const std::int32_t bindPoseBase = static_cast<std::int32_t>(bindPoses.size());
            for (std::size_t i = 0; i < source.size(); ++i)
            {
                skin[offset + i] = source[i];
                for (std::int32_t& bone : skin[offset + i].boneIndex)
                    bone += bindPoseBase;
            }
            for (const Matrix4x4f& pose : entry.mesh->GetBindPoses())
                bindPoses.push_back(pose);
        }
        // Moves on for sources without a skin too; otherwise later influences would land on the
        // wrong vertices.
        offset += entry.mesh->GetVertexCount();
    }
    // There is one influence per target vertex, so the combined vertices must already be in place.
    target.SetBoneWeights(skin.data(), static_cast<std::uint32_t>(skin.size()));
    target.SetBindPoses(bindPoses.data(), static_cast<std::uint32_t>(bindPoses.size()));
}
} // namespace

void CombineMeshes(std::span<const CombineInstance> instances, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    target.ClearSkinCache();
    CombinePlan plan;
    // A refusal here, or a failed allocation below, leaves the target's geometry as it was; only
    // its skin cache is gone.
    if (!PlanCombine(instances, target, plan))
        return;

    CombinedVertices vertices;
    dynamic_array<std::uint32_t> indices(kMemGeometryTemp);
    std::vector<IndexRun> runs;
    if (!vertices.Allocate(static_cast<std::uint32_t>(plan.vertexTotal), plan.channels))
        return;
    // The first combined vertex of the current source. Sources of 4 and 3 vertices with a null
    // mesh between them get offsets 0 and 4.
    std::uint32_t offset = 0;
    std::size_t listIndex = 0;
    for (const CombineInstance& entry : instances)
    {
        const Mesh* mesh = entry.mesh;
        if (mesh == nullptr)
            continue;
        // The fallback normal points along y and the fallback tangent along x, so the two are
        // perpendicular.
        vertices.Read(*mesh, offset, Vector3f(0.0f, 1.0f, 0.0f), Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
        if (useMatrices)
            TransformSource(vertices, *mesh, offset, entry.transform, ColumnNormalizedRotation(entry.transform),
                            false);

        // An unmerged strip's submesh starts after the stitch that joins it.
        const std::uint32_t submesh = static_cast<std::uint32_t>(entry.subMeshIndex);
        // The length of the source submesh alone, without the stitch indices AppendStrip may add.
        const std::size_t sourceCount =
            plan.allStrips ? mesh->GetSubMesh(submesh).indexCount : plan.lists[listIndex].size();
        if (plan.allStrips)
            AppendStrip(indices, mesh->GetSubMeshIndices(submesh), sourceCount, offset);
        else
            AppendList(indices, plan.lists[listIndex++], offset);
        // Counting back from the end skips the stitch: after 0 1 2 2 3 3 3 4 5 the second run is
        // {6, 3}.
        runs.push_back({indices.size() - sourceCount, sourceCount});
        offset += mesh->GetVertexCount();
    }
    // The single run takes in the stitches as well, which join the strips into one. Without
    // entries it is an empty run.
    if (mergeSubMeshes)
        runs.assign(1, IndexRun {0, indices.size()});

    // All vertices and indices have been gathered by now. From here the order matters: vertices
    // first, then the skin and the submeshes that refer to them, and the bounds last.
    target.Clear(true);
    vertices.WriteTo(target);
    if (plan.hasSkin)
        CombineSkin(instances, plan, target);
    SetSubMeshes(target, indices, runs, plan.allStrips);
    target.RecalculateBounds();
}

void CombineMeshVerticesForStaticBatching(std::span<const MeshInstance> instances, const std::string& name,
                                          Mesh& target)
{
    // Scale 1 and offset 0, the tiling that leaves coordinates unchanged.
    const Vector4f noTiling(1.0f, 1.0f, 0.0f, 0.0f);
    std::uint64_t total = 0;
    std::uint32_t channels = 0;
    for (const MeshInstance& instance : instances)
    {
        if (instance.mesh == nullptr)
            continue;
        total += instance.mesh->GetVertexCount();
        channels |= instance.mesh->GetChannelMask();
        // A single instance with its own tiling is enough to give the combined mesh uv2, which is
        // then filled for the other instances too.
        const Vector4f& tiling = instance.lightmapTilingOffset;
        if (tiling.x != noTiling.x || tiling.y != noTiling.y || tiling.z != noTiling.z || tiling.w != noTiling.w)
            channels |= ChannelBit(kShaderChannelTexCoord1);
    }
    if (!CheckVertexTotal(total, target))
        return;
    CombinedVertices vertices;
    if (!vertices.Allocate(static_cast<std::uint32_t>(total), channels))
        return;

    std::uint32_t offset = 0;
    for (const MeshInstance& instance : instances)
    {
        const Mesh* mesh = instance.mesh;
        if (mesh == nullptr)
            continue;
        const std::uint32_t count = mesh->GetVertexCount();
        vertices.Read(*mesh, offset, Vector3f(0.0f, 1.0f, 0.0f), Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        // Directions follow the inverse transpose, so a non-uniform scale
        // keeps normals perpendicular to their surface.
        Matrix4x4f normalMatrix;
        // With a scale of (2, 1, 1), the surface direction (1, -1, 0) becomes (2, -1, 0) and the
        // normal (1, 1, 0) becomes (0.5, 1, 0); their dot product is 1 - 1 = 0. The lengths
        // change, hence the normalising in TransformSource. The transpose moves the translation
        // out of the 3 x 3 part, so it does not affect directions.
        InvertAffineMatrix4x4(instance.transform, normalMatrix);
        normalMatrix.Transpose();
        TransformSource(vertices, *mesh, offset, instance.transform, Matrix3x3FromMatrix4x4(normalMatrix), true);

        if (vertices.Has(kShaderChannelTexCoord1))
        {
            // Lightmap coordinates come from uv2, else from uv.
            Vector2f* lightmapUV = vertices.uv2.data() + offset;
            // A source with neither set keeps the fallback that Read has put there, and the tiling
            // below applies to that.
            if (HasChannel(*mesh, kShaderChannelTexCoord1))
                mesh->GetUV(1, lightmapUV);
            else if (HasChannel(*mesh, kShaderChannelTexCoord0))
                mesh->GetUV(0, lightmapUV);
            // x and y scale, z and w shift: a tiling of (0.5, 0.5, 0.25, 0) takes (1, 1) to (0.75,
            // 0.5).
            const Vector4f& tiling = instance.lightmapTilingOffset;
            for (std::uint32_t i = 0; i < count; ++i)
                lightmapUV[i] = Vector2f(tiling.x * lightmapUV[i].x + tiling.z, tiling.y * lightmapUV[i].y + tiling.w);
        }
        offset += count;
    }

    // Clearing leaves no indices; CombineMeshIndicesForStaticBatching supplies them in a later
    // call.
    target.Clear(true);
    target.SetName(name.c_str());
    vertices.WriteTo(target);
}

// Turns each instance into one submesh of a target that already holds the combined vertices. The
// caller's vertexOffset must be the place where the vertices of that instance's mesh start in the
// target.
void CombineMeshIndicesForStaticBatching(std::span<const SubMeshInstance> instances, bool generateStrips,
                                         Mesh& target)
{
    const auto isStrip = [](const SubMeshInstance& instance) {
        return instance.mesh != nullptr && IsValidSubMesh(*instance.mesh, instance.subMeshIndex) &&
               instance.mesh->GetSubMesh(static_cast<std::uint32_t>(instance.subMeshIndex)).isTriStrip != 0;
    };
    // One null mesh, invalid submesh index or list submesh is enough to turn the whole result into
    // lists.
    const bool strips = generateStrips && std::all_of(instances.begin(), instances.end(), isStrip);

    dynamic_array<std::uint32_t> indices(kMemGeometryTemp);
    std::vector<IndexRun> runs;
    LabelledUInt32Vector source(kMemGeometryTemp);
    for (const SubMeshInstance& instance : instances)
    {
        // A null mesh leaves this empty and yields an empty run, so that submesh k still belongs
        // to instance k. CombineMeshes, in contrast, skips such entries.
        source.clear();
        if (instance.mesh != nullptr && strips)
            instance.mesh->GetTriangleStrip(source, static_cast<std::uint32_t>(instance.subMeshIndex));
        else if (instance.mesh != nullptr)
            instance.mesh->GetSubMeshTriangles(source, static_cast<std::uint32_t>(instance.subMeshIndex));
        // Taken before the extra index of a flipped strip, which therefore belongs to the run.
        // Strip 0 1 2 3 becomes 0 0 1 2 3: the first triangle is empty, and 0 1 2 moves to an odd
        // position, where the winding is opposite.
        const std::size_t start = indices.size();
        // Reversing a list turns every triangle round; a strip starts one
        // index later, which swaps the winding of all its triangles.
        if (instance.flipWinding && strips && !source.empty())
            indices.push_back(source[0] + static_cast<std::uint32_t>(instance.vertexOffset));
        // 0 1 2 3 4 5 becomes 5 4 3 2 1 0, which reverses the order of the triangles as well as
        // the winding of each.
        if (instance.flipWinding && !strips)
            std::reverse(source.begin(), source.end());
        for (std::uint32_t index : source)
            indices.push_back(index + static_cast<std::uint32_t>(instance.vertexOffset));
        // Runs are not stitched to each other, because each one becomes a submesh of its own.
        runs.push_back({start, indices.size() - start});
    }
    SetSubMeshes(target, indices, runs, strips);
}
