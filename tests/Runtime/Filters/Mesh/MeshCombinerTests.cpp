/*
 * Checks how several meshes are joined into one, through the general combine call and through the
 * separate vertex and index steps of static batching. The fixture builds small meshes whose
 * positions and indices are easy to predict, combines them into a target and compares the indices,
 * submesh ranges and vertex data with values worked out by hand. Indices of later sources have to
 * move up by the number of vertices before them, and strips need extra indices where they meet.
 * Combinations that are refused have to log a message and leave the target unchanged.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// The default for strip lets a triangle list be written as just its indices in braces.
struct SubMeshIndices
{
    std::vector<std::uint16_t> indices;
    bool strip = false;
};

class MeshCombinerTest : public MeshFixture
{
protected:
    // Vertices along x, one per index they need.
    Mesh& MakeMesh(std::uint32_t vertexCount, const std::vector<SubMeshIndices>& submeshes)
    {
        std::vector<Vector3f> positions;
        // The y coordinate alternates between 0 and 1 so that neighbouring vertices don't all lie
        // on one line. Vertex 3 is at (3, 1, 0), a position that several tests follow through a
        // matrix.
        for (std::uint32_t i = 0; i < vertexCount; ++i)
            positions.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
        Mesh& mesh = *NewMesh();
        mesh.SetVertices(positions.data(), vertexCount);
        // The submesh count is set first, so that each k in the loop names a submesh that exists.
        mesh.SetSubMeshCount(static_cast<std::uint32_t>(submeshes.size()));
        for (std::size_t k = 0; k < submeshes.size(); ++k)
            mesh.SetTriangles(submeshes[k].indices.data(), static_cast<std::uint32_t>(submeshes[k].indices.size()),
                              static_cast<std::uint32_t>(k),
                              kTriangles16Bit | (submeshes[k].strip ? kTrianglesStrip : 0u));
        return mesh;
    }
    // These are the triangles that a strip of the vertices 0 to 3 describes, so a converted strip
    // of four can be expected to give the same list.
    Mesh& MakeQuad() { return MakeMesh(4, {{{0, 1, 2, 2, 1, 3}}}); }
    Mesh& MakeStrip(std::uint32_t count)
    {
        std::vector<std::uint16_t> strip;
        for (std::uint16_t i = 0; i < count; ++i)
            strip.push_back(i);
        return MakeMesh(count, {{strip, true}});
    }

    // The indices are copied out, so the result doesn't depend on the mesh's buffer afterwards.
    // They number vertices of the whole mesh and don't start again at 0 for each submesh.
    static std::vector<std::uint16_t> Indices(const Mesh& mesh, std::uint32_t submesh)
    {
        const std::uint16_t* first = mesh.GetSubMeshIndices(submesh);
        return std::vector<std::uint16_t>(first, first + mesh.GetSubMesh(submesh).indexCount);
    }
    static std::vector<Vector3f> Normals(const Mesh& mesh)
    {
        std::vector<Vector3f> normals(mesh.GetVertexCount());
        mesh.GetNormals(normals.data());
        return normals;
    }
    static std::vector<Vector2f> UV(const Mesh& mesh, int set)
    {
        std::vector<Vector2f> uv(mesh.GetVertexCount());
        mesh.GetUV(set, uv.data());
        return uv;
    }
    // Taking the vector by value lets a test write its sources as a braced list.
    static void Combine(std::vector<CombineInstance> instances, Mesh& target, bool merge, bool useMatrices = false)
    {
        CombineMeshes(instances, target, merge, useMatrices);
    }
};

TEST_F(MeshCombinerTest, ListsMergeIntoOneSubmeshOrKeepOneEach)
{
    Mesh& a = MakeQuad();
    Mesh& b = MakeQuad();
    Mesh& merged = *NewMesh();
    Combine({{&a}, {&b}}, merged, true);
    ASSERT_EQ(merged.GetSubMeshCount(), 1u);
    // The second quad's indices are moved up by 4, the vertex count of the first.
    EXPECT_EQ(Indices(merged, 0), (std::vector<std::uint16_t> {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(merged.GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(merged.GetSubMesh(0).triangleCount, 4u);
    EXPECT_EQ(merged.GetSubMesh(0).vertexCount, 8u);
    EXPECT_EQ(merged.GetVertexCount(), 8u);

    Mesh& separate = *NewMesh();
    // The null entry is skipped: it takes up no submesh and no vertices, so b becomes submesh 1
    // and starts at vertex 4.
    Combine({{&a}, {nullptr}, {&b}}, separate, false);
    ASSERT_EQ(separate.GetSubMeshCount(), 2u);
    EXPECT_EQ(separate.GetSubMesh(0).firstByte, 0u);
    // Six 16-bit indices of the first quad come before it, which is 12 bytes.
    EXPECT_EQ(separate.GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(separate.GetSubMesh(0).firstVertex, 0u);
    EXPECT_EQ(separate.GetSubMesh(1).firstVertex, 4u);
    EXPECT_EQ(Indices(separate, 1), (std::vector<std::uint16_t> {4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(separate.GetVertexCount(), 8u);
}

// Strips are joined by repeating the last index of one and the first of the next, which gives
// triangles without area. A strip's winding alternates with position, so the next strip has to
// start at an even one. After four indices, two repeats put it at position 6; after three, two
// would put it at 5 and turn its triangles over, so a third is added.
TEST_F(MeshCombinerTest, StripsAreStitchedIntoOneStripAndMixedEntriesBecomeLists)
{
    struct Case
    {
        const char* name;
        std::vector<Mesh*> meshes;
        bool merge;
        std::vector<std::uint16_t> indices;
        bool strip;
    };
    Mesh& four = MakeStrip(4);
    Mesh& three = MakeStrip(3);
    Mesh& quad = MakeQuad();
    const Case cases[] = {
        {"an even count repeats two indices", {&four, &four}, true, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}, true},
        {"an odd count repeats three", {&three, &four}, true, {0, 1, 2, 2, 3, 3, 3, 4, 5, 6}, true},
        {"a strip with a list", {&four, &quad}, true, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}, false},
        {"unmerged strips start after their stitch", {&three, &four}, false, {3, 4, 5, 6}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CombineInstance> instances;
        for (Mesh* mesh : c.meshes)
            instances.push_back({mesh});
        Mesh& target = *NewMesh();
        Combine(instances, target, c.merge);
        // When merged this is the only submesh, otherwise that of the second source.
        const std::uint32_t last = target.GetSubMeshCount() - 1;
        EXPECT_EQ(Indices(target, last), c.indices);
        EXPECT_EQ(target.GetSubMesh(last).isTriStrip != 0, c.strip);
    }
}

// One source has normals and the other doesn't, so the target needs the channel and the second
// source's part takes the default (0, 1, 0). Doubling the size moves the positions but has to
// leave the normals at unit length.
TEST_F(MeshCombinerTest, MissingChannelsTakeDefaultsAndMatricesKeepNormalLengths)
{
    Mesh& plain = MakeQuad();
    Mesh& lit = MakeQuad();
    const std::vector<Vector3f> normals(4, Vector3f(0.0f, 0.0f, 1.0f));
    lit.SetNormals(normals.data(), 4);
    Matrix4x4f doubled;
    doubled.SetScale(Vector3f(2.0f, 2.0f, 2.0f));

    Mesh& target = *NewMesh();
    Combine({{&lit, 0, doubled}, {&plain, 0, doubled}}, target, true, true);
    const std::vector<Vector3f> combined = Normals(target);
    EXPECT_EQ(combined[0], Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(combined[4], Vector3f(0.0f, 1.0f, 0.0f));
    std::vector<Vector3f> positions(8);
    target.GetVertices(positions.data());
    // Vertex 3 starts at (3, 1, 0) and is doubled by the matrix.
    EXPECT_EQ(positions[3], Vector3f(6.0f, 2.0f, 0.0f));
    EXPECT_EQ(target.GetChannelMask(), kPosition | kNormal);
}

// Bind poses are appended source by source, so the bone indices of a later source move up by the
// number of poses before it. The first mesh has two, so bone 1 of the second becomes bone 3, and
// the target ends up with four poses.
TEST_F(MeshCombinerTest, SkinnedSourcesShiftTheirBonesPastTheBindPosesBefore)
{
    Mesh& first = MakeQuad();
    Mesh& second = MakeQuad();
    std::vector<BoneInfluence> skin(4);
    for (BoneInfluence& influence : skin)
    {
        influence.weight[0] = 1.0f;
        influence.boneIndex[0] = 1;
    }
    const std::vector<Matrix4x4f> poses(2, Matrix4x4f::identity);
    for (Mesh* mesh : {&first, &second})
    {
        mesh->SetBoneWeights(skin.data(), 4);
        mesh->SetBindPoses(poses.data(), 2);
    }
    Mesh& target = *NewMesh();
    Combine({{&first}, {&second}}, target, true);
    ASSERT_EQ(target.GetSkin().size(), 8u);
    EXPECT_EQ(target.GetSkin()[0].boneIndex[0], 1);
    EXPECT_EQ(target.GetSkin()[4].boneIndex[0], 3);
    EXPECT_EQ(target.GetBindPoses().size(), 4u);
}

TEST_F(MeshCombinerTest, RefusedCombinationsLeaveTheTargetAsItWas)
{
    Mesh& quad = MakeQuad();
    Mesh& twoSubmeshes = MakeMesh(4, {{{0, 1, 2}}, {{2, 1, 3}}});
    // 40000 vertices fit in one mesh, but two such sources make 80000.
    Mesh& large = MakeMesh(40000, {{{0, 1, 2}}});
    struct Case
    {
        const char* name;
        // The target is created inside the loop, so the table can't point at it; this flag makes
        // the loop build the source list instead.
        bool targetAsSource;
        std::vector<CombineInstance> instances;
        std::string message;
    };
    const Case cases[] = {
        {"the target among the sources", true, {}, "Output mesh can't be the same as one of the input meshes!"},
        {"a bad index while every submesh so far is a strip", false, {{&quad, 5}}, "Submesh index out of range: 5!"},
        {"a bad index after a list", false, {{&quad}, {&twoSubmeshes, -1}}, "Submesh index out of range!"},
        {"more vertices than a mesh holds", false, {{&large}, {&large}},
         "Combined mesh would have 80000 vertices; a mesh holds at most 65535."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh target for each case, with three vertices and one triangle, so that even a
        // partial write would change what is compared below.
        Mesh& target = MakeMesh(3, {{{0, 1, 2}}});
        std::vector<CombineInstance> instances = c.instances;
        if (c.targetAsSource)
            instances = {{&quad}, {&target}};
        LogCapture log;
        CombineMeshes(instances, target, true, false);
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(target.GetVertexCount(), 3u);
        EXPECT_EQ(Indices(target, 0), (std::vector<std::uint16_t> {0, 1, 2}));
    }
}

// Each instance brings a matrix and a lightmap rectangle. Positions and normals are transformed by
// the matrix, and the second coordinate set is made from the first by the rectangle's scale in x
// and y and its offset in z and w. The null entry adds no vertices, so the two quads give 8.
TEST_F(MeshCombinerTest, StaticBatchVerticesGoToWorldSpaceWithLightmapCoordinates)
{
    Mesh& quad = MakeQuad();
    const std::vector<Vector2f> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    quad.SetUV(0, uv.data(), 4);
    const std::vector<Vector3f> normals(4, Vector3f(1.0f, 1.0f, 0.0f) * std::sqrt(0.5f));
    quad.SetNormals(normals.data(), 4);
    Mesh& bare = MakeQuad();
    Matrix4x4f stretched;
    stretched.SetScale(Vector3f(2.0f, 1.0f, 1.0f));

    Mesh& target = *NewMesh();
    const MeshInstance instances[] = {{&quad, nullptr, stretched, Vector4f(0.5f, 0.5f, 0.25f, 0.0f)},
                                      {nullptr},
                                      {&bare, nullptr, Matrix4x4f::identity, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)}};
    CombineMeshVerticesForStaticBatching(instances, "Combined Mesh", target);
    EXPECT_EQ(target.GetName(), std::string("Combined Mesh"));
    ASSERT_EQ(target.GetVertexCount(), 8u);
    EXPECT_EQ(target.GetChannelMask(), kPosition | kNormal | kUV | kUV2);
    const std::vector<Vector2f> lightmap = UV(target, 1);
    // The coordinate (1, 1) times 0.5 plus the offset (0.25, 0) is (0.75, 0.5).
    EXPECT_EQ(lightmap[3], Vector2f(0.75f, 0.5f));
    // The second quad has no coordinates, so its part of the lightmap set is zero.
    EXPECT_EQ(lightmap[7], Vector2f(0.0f, 0.0f));
    // The inverse transpose of a stretch along x tips normals away from x, renormalised.
    const std::vector<Vector3f> combined = Normals(target);
    // The inverse of the stretch turns the direction (1, 1) into (0.5, 1), with a length of
    // sqrt(1.25). Dividing by it gives about 0.447 and 0.894.
    EXPECT_NEAR(combined[0].x, 1.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(combined[0].y, 2.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_EQ(combined[4], Vector3f(0.0f, 1.0f, 0.0f));
    std::vector<Vector3f> positions(8);
    target.GetVertices(positions.data());
    EXPECT_EQ(positions[3], Vector3f(6.0f, 1.0f, 0.0f));

    Mesh& untiled = *NewMesh();
    // Neither instance has normals, coordinates or a lightmap rectangle set, so the target gets
    // positions alone.
    const MeshInstance plain[] = {{&bare}, {&bare}};
    CombineMeshVerticesForStaticBatching(plain, "Plain", untiled);
    EXPECT_EQ(untiled.GetChannelMask(), kPosition);

    Mesh& large = MakeMesh(40000, {{{0, 1, 2}}});
    const MeshInstance tooMany[] = {{&large}, {&large}};
    LogCapture log;
    CombineMeshVerticesForStaticBatching(tooMany, "Large", untiled);
    EXPECT_EQ(log.Count(), 1u);
    // The 8 vertices are those of the two plain quads combined before; the refused call left them
    // in place.
    EXPECT_EQ(untiled.GetVertexCount(), 8u);
}

// The target keeps its vertices and gets new submeshes, one per instance, with the instance's
// offset added to each index. A list is flipped by reversing its whole order: 0 1 2 2 1 3 becomes
// 3 1 2 2 1 0, and with the offset 13 11 12 12 11 10. A strip is flipped by doubling its first
// index, which moves each triangle by one position and so swaps its winding.
TEST_F(MeshCombinerTest, StaticBatchIndicesMoveByTheOffsetAndFlipTheirWinding)
{
    Mesh& quad = MakeQuad();
    Mesh& strip = MakeStrip(4);
    // Sixteen vertices cover the highest index the cases write, 10 + 3 = 13.
    Mesh& target = MakeMesh(16, {{{0, 1, 2}}});
    struct Case
    {
        const char* name;
        Mesh* mesh;
        bool generateStrips;
        bool flip;
        std::vector<std::uint16_t> indices;
        bool strip;
    };
    const Case cases[] = {
        {"a list as it is", &quad, false, false, {10, 11, 12, 12, 11, 13}, false},
        {"a reversed list", &quad, false, true, {13, 11, 12, 12, 11, 10}, false},
        {"a strip with its first index doubled", &strip, true, true, {10, 10, 11, 12, 13}, true},
        {"a strip becomes a list unless strips are asked for", &strip, false, false, {10, 11, 12, 12, 11, 13}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second instance is neither moved nor flipped, so each target gets two submeshes and
        // the first has to be right on its own.
        const SubMeshInstance instances[] = {{c.mesh, 10, nullptr, 0, c.flip}, {c.mesh, 0, nullptr, 0, false}};
        CombineMeshIndicesForStaticBatching(instances, c.generateStrips, target);
        ASSERT_EQ(target.GetSubMeshCount(), 2u);
        EXPECT_EQ(Indices(target, 0), c.indices);
        EXPECT_EQ(target.GetSubMesh(0).isTriStrip != 0, c.strip);
    }
    // One list among strips makes lists of all.
    const SubMeshInstance mixed[] = {{&strip, 0, nullptr, 0, false}, {&quad, 4, nullptr, 0, false}};
    // Strips are asked for here, but the quad is a list, so the strip is converted as well.
    CombineMeshIndicesForStaticBatching(mixed, true, target);
    EXPECT_EQ(target.GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(Indices(target, 0), (std::vector<std::uint16_t> {0, 1, 2, 2, 1, 3}));
}
} // namespace
