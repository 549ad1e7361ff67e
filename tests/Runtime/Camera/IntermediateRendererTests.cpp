/*
 * Exercises renderers built directly from a matrix, a mesh and a material: how constructor
 * arguments are sanitised, how transform info is derived once from the matrix, what reaches the
 * graphics device, and how lists of such renderers are emptied. Drawing is observed by swapping in
 * a device that adds property blocks to the base class's log of call strings. Meshes come from one
 * helper and belong to the test, which destroys them itself. The last test works through a scene
 * and the pass-end hook instead of a device.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// A mesh of one triangle per submesh, with bounds of half-size 1 around the origin.
Mesh* MakeMesh(std::uint32_t submeshes)
{
    Mesh* mesh = NewTestObject<Mesh>();
    // The triangle indexes only the first three positions; the fourth is a vertex that no submesh
    // uses.
    const Vector3f positions[] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(submeshes);
    const std::uint16_t triangle[] = {0, 1, 2};
    for (std::uint32_t i = 0; i < submeshes; ++i)
        mesh->SetTriangles(triangle, 3, i, kTriangles16Bit);
    // Set by hand because the vertices span only 0 to 1 in z, while the transform test relies on a
    // box with half-size 1 on each axis, so that the world extent equals the scale.
    mesh->SetBounds(AABB(Vector3f::zero, Vector3f(1, 1, 1)));
    return mesh;
}

class DrawRecordingDevice final : public RecordingGfxDevice
{
public:
    void SetMaterialProperties(const MaterialPropertyBlock& block) override
    {
        // Logs the size of the block, so a test can tell which block arrived by counting a string
        // such as "properties 1".
        calls.push_back("properties " + std::to_string(block.GetProperties().size()));
    }
};
} // namespace

TEST(IntermediateRendererTest, OutOfRangeLayersAndSubmeshesBecomeZero)
{
    Mesh* mesh = MakeMesh(2);
    struct Case
    {
        int layer;
        int submesh;
        bool withMesh;
        int expectedLayer;
        int expectedSubmesh;
    };
    // Layers run from 0 to 31, so 40 and -3 fall back to 0 while 31 is kept. With two submeshes, 5
    // and -1 become 0 and 1 stays. Without a mesh there is no submesh count to check against, so 5
    // is kept.
    const Case cases[] = {{40, 5, true, 0, 0},  {-3, -1, true, 0, 0}, {31, 1, true, 31, 1},
                          {7, 5, false, 7, 5}};
    for (const Case& c : cases)
    {
        IntermediateRenderer renderer(Matrix4x4f::identity, c.withMesh ? mesh : nullptr, PPtr<Material>(), c.layer,
                                      c.submesh, false, true);
        EXPECT_EQ(renderer.GetLayer(), c.expectedLayer) << c.layer;
        EXPECT_EQ(renderer.GetLayerMask(), 1u << c.expectedLayer) << c.layer;
        EXPECT_EQ(renderer.GetSubmeshIndex(), c.expectedSubmesh) << c.submesh;
        EXPECT_EQ(renderer.GetRendererType(), kRendererIntermediate);
        EXPECT_FALSE(renderer.GetCastShadows());
        EXPECT_TRUE(renderer.GetIsVisible());
        EXPECT_FALSE(renderer.IsTransformInfoDirty());
    }
    DestroySingleObject(mesh);
}

TEST(IntermediateRendererTest, TransformInfoIsFixedFromTheMatrix)
{
    Mesh* mesh = MakeMesh(1);
    struct Case
    {
        Vector3f scale;
        std::uint32_t type;
        float invScale;
    };
    // The expected type differs for unit, uniform and non-uniform scale. Only the uniform scale of
    // 2 yields a reciprocal, 1 / 2 = 0.5; the non-uniform one leaves invScale at 1.
    const Case cases[] = {{{1, 1, 1}, 1, 1.0f}, {{2, 2, 2}, 3, 0.5f}, {{1, 2, 1}, 5, 1.0f}};
    for (const Case& c : cases)
    {
        Matrix4x4f matrix;
        matrix.SetTRS(Vector3f(10, 0, 0), Quaternionf::identity, c.scale);
        IntermediateRenderer renderer(matrix, mesh, PPtr<Material>(), 0, 0, true, true);
        const TransformInfo& info = renderer.GetTransformInfo();
        EXPECT_EQ(info.transformType, c.type) << c.scale.y;
        EXPECT_FLOAT_EQ(info.invScale, c.invScale) << c.scale.y;
        EXPECT_EQ(info.worldAABB.m_Center, Vector3f(10, 0, 0));
        EXPECT_EQ(info.worldAABB.m_Extent, c.scale);
        EXPECT_EQ(renderer.GetWorldState().m_Center, Vector3f(10, 0, 0)) << "no update moves it";
    }
    // A box passed as the last argument takes the place of the mesh's bounds as the local box.
    const AABB own(Vector3f(0, 5, 0), Vector3f(2, 2, 2));
    IntermediateRenderer tree(Matrix4x4f::identity, mesh, PPtr<Material>(), 0, 0, true, true, own);
    EXPECT_EQ(tree.GetTransformInfo().localAABB.m_Center, own.m_Center);
    // With neither a mesh nor a box of its own, the renderer falls back to an empty box.
    IntermediateRenderer empty(Matrix4x4f::identity, nullptr, PPtr<Material>(), 0, 0, true, true);
    EXPECT_EQ(empty.GetTransformInfo().worldAABB.m_Extent, Vector3f::zero);
    DestroySingleObject(mesh);
}

TEST(IntermediateRendererTest, DrawsItsSubmeshWithItsBlockAndNothingOnceTheMeshIsGone)
{
    DrawRecordingDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    // The device lives on the stack, so the previous one has to be put back before the test
    // returns.
    SetGfxDevice(&device);
    Mesh* mesh = MakeMesh(2);
    mesh->FinishLoad(0);
    IntermediateRenderer renderer(Matrix4x4f::identity, mesh, PPtr<Material>(), 0, 1, true, true);
    MaterialPropertyBlock block;
    block.AddFloat(1, 2.0f);
    renderer.SetPropertyBlock(block);
    // Emptying the source after handing it over shows that the renderer does not read from the
    // caller's block.
    block.Clear();
    ASSERT_NE(renderer.GetCustomProperties(), nullptr);
    EXPECT_EQ(renderer.GetCustomProperties()->GetProperties().size(), 1u) << "a copy of the block";

    const ChannelBindings channels;
    // Drops whatever the setup logged, so the counts below cover this one Render call.
    device.calls.clear();
    renderer.Render(0, channels);
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "properties 1"), 1);
    // Submesh 1 holds one triangle, hence a single draw of three indices.
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "DrawVBO 3"), 1);

    // The renderer must notice that its mesh was destroyed: GetMesh turns null and Render issues
    // no call at all, not even the one for the property block.
    DestroySingleObject(mesh);
    EXPECT_EQ(renderer.GetMesh(), nullptr);
    device.calls.clear();
    renderer.Render(0, channels);
    EXPECT_TRUE(device.calls.empty());
    SetGfxDevice(previous);
}

TEST(IntermediateRendererTest, TheScenesRenderersGoAtTheEndOfThePassAndListsShrinkToTheirFirstIndex)
{
    SceneFixture fixture;
    // A null mesh still adds a renderer to the scene, which is enough to test the clean-up.
    DrawMeshIntermediate(Matrix4x4f::identity, nullptr, PPtr<Material>(), 0, nullptr, 0, nullptr, true, true);
    ASSERT_EQ(fixture.scene->GetIntermediateRenderers().size(), 1u);
    InstalledHooks<CameraHooks>::Get().EndPass();
    EXPECT_TRUE(fixture.scene->GetIntermediateRenderers().empty());

    // Enough to need more than one chunk of the pool.
    std::vector<BaseRenderer*> renderers;
    // The modulo keeps the layers within 0 to 31.
    for (int i = 0; i < 1000; ++i)
        renderers.push_back(new IntermediateRenderer(Matrix4x4f::identity, nullptr, PPtr<Material>(), i % 32, 0,
                                                     true, true));
    // The second argument is the first index to destroy: 10 leaves the first ten, 20 lies past the
    // end and changes nothing, and 0 empties the list. The renderers made with new above are
    // handed over here, so nothing else may delete them.
    DestroyIntermediateRenderers(renderers, 10);
    EXPECT_EQ(renderers.size(), 10u);
    DestroyIntermediateRenderers(renderers, 20);
    EXPECT_EQ(renderers.size(), 10u);
    DestroyIntermediateRenderers(renderers, 0);
    EXPECT_TRUE(renderers.empty());
}
