/*
 * Drives the tree renderer with a recording device and reads back what it queues on a camera.
 * Trees planted in the database are partitioned when the renderer is made; Render then draws near
 * trees as meshes, others as quads in one shared dynamic mesh, and far leaves as meshes of their
 * own. Planting and choosing the imposter device therefore come before making the renderer.
 * Renderers queued on the camera pile up until they are destroyed, so tests that render repeatedly
 * clear them in between.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Terrain/TreeTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// A 32 x 10 x 32 terrain at the origin; one prototype 5.7 wide and 10 high.
class TreeRendererTest : public TreeTest
{
protected:
    // The prototype is set here and the trees are left to the tests. A planted place (x, z) ends
    // up at world (32x, 0, 32z), so 0.5 means 16.
    void SetUp() override
    {
        TreeTest::SetUp();
        terrain = &MakeTerrain();
        terrain->GetHeightmap().SetSize(Vector3f(32, 10, 32));
        trees = &terrain->GetTreeDatabase();
        GameObject& fir = MakeTreePrefab({-2, 0, -3}, {2, 10, 3}, {treeMaterial}, "Fir");
        LogCapture quiet;
        trees->SetTreePrototypes({PrototypeOf(&fir)});
    }
    void TearDown() override
    {
        // The renderer's imposter texture gives its surfaces back to the
        // device that made them.
        renderer.reset();
        imposters.reset();
        TreeTest::TearDown();
    }
    // Has to be called before MakeRenderer: a renderer made without this device reports its
    // imposters as unsupported and draws nothing beyond the billboard distance.
    void UseImposterDevice() { imposters = std::make_unique<ScopedImposterDevice>(); }

    // The fixture owns the renderer, so a second call destroys the first one and leaves references
    // to it dangling.
    TreeRenderer& MakeRenderer()
    {
        renderer = std::make_unique<TreeRenderer>(*trees, Vector3f(0, 0, 0), -1);
        return *renderer;
    }
    // Trees at these (x, z) across the terrain.
    void Plant(const std::vector<Vector2f>& places)
    {
        // This changes the database alone. A renderer that already exists keeps its partition
        // until it reloads or injects.
        for (const Vector2f& place : places)
            trees->GetInstances().push_back(TreeAt({place.x, 0, place.y}));
    }
    // The cast is unchecked and holds because the tree renderer is what fills these cameras. The
    // pointers are good until the camera's frame renderers are destroyed.
    static std::vector<const IntermediateRenderer*> Queued(Camera& camera)
    {
        std::vector<const IntermediateRenderer*> queued;
        for (const BaseRenderer* each : camera.GetFrameRenderers())
            queued.push_back(static_cast<const IntermediateRenderer*>(each));
        return queued;
    }
    // The renderer must carry a property block, as it is dereferenced unchecked. Columns the
    // property lacks read as 0, so a plain float f comes back as (f, 0, 0, 0). A name that is not
    // in the block fails the test and gives a default vector, and the test runs on.
    static Vector4f PropertyOf(const BaseRenderer& queued, const char* name)
    {
        const MaterialPropertyBlock& block = *queued.GetCustomProperties();
        for (const MaterialPropertyBlock::Property& property : block.GetProperties())
            if (property.id == FastPropertyName(name).index)
            {
                const float* values = &block.GetFloats()[static_cast<std::size_t>(property.firstFloat)];
                return Vector4f(values[0], property.columns > 1 ? values[1] : 0, property.columns > 2 ? values[2] : 0,
                                property.columns > 3 ? values[3] : 0);
            }
        ADD_FAILURE() << name;
        return Vector4f();
    }

    TerrainData* terrain = nullptr;
    TreeDatabase* trees = nullptr;
    std::unique_ptr<ScopedImposterDevice> imposters;
    std::unique_ptr<TreeRenderer> renderer;
};
} // namespace

// With no prototypes there is no material to draw with. Although a tree is planted, neither
// injecting nor rendering builds a partition or queues anything.
TEST_F(TreeRendererTest, WithoutMaterialsItStaysInert)
{
    trees->SetTreePrototypes({});
    Plant({{0.5f, 0.5f}});
    TreeRenderer& inert = MakeRenderer();
    EXPECT_TRUE(inert.IsInert());
    EXPECT_EQ(inert.GetBillboardMaterial(), nullptr);
    inert.InjectTree(TreeAt({0.5f, 0, 0.5f}));
    EXPECT_EQ(inert.GetRoot(), nullptr);
    Camera& camera = MakeCamera({16, 5, -10});
    inert.Render(camera, {}, 50, 100, 10, 10, 0);
    EXPECT_TRUE(camera.GetFrameRenderers().empty());
}

TEST_F(TreeRendererTest, ItFindsTheBillboardShaderAndBuildsThePartition)
{
    Plant({{0.25f, 0.5f}, {0.75f, 0.5f}});
    TreeRenderer& made = MakeRenderer();
    ASSERT_NE(made.GetBillboardMaterial(), nullptr);
    EXPECT_EQ(made.GetBillboardMaterial()->GetShader(), billboardShader);
    ASSERT_NE(made.GetRoot(), nullptr);
    EXPECT_EQ(made.GetRoot()->instances.size(), 2u);
    // The farther tree stands at x = 0.75 * 32 = 24, and the mesh reaches 2 to its side. The
    // bounds follow the mesh, not the billboard's half width of 2.85.
    EXPECT_NEAR(made.GetRoot()->bounds.GetMax().x, 24 + 2, 1e-4f);

    // Injecting with no partition builds one from the database.
    trees->GetInstances().clear();
    made.ReloadTrees();
    EXPECT_EQ(made.GetRoot(), nullptr);
    Plant({{0.5f, 0.5f}});
    // The tree is already in the database, so building from there must not add it a second time:
    // the root holds one, not two.
    made.InjectTree(trees->GetInstances().back());
    ASSERT_NE(made.GetRoot(), nullptr);
    EXPECT_EQ(made.GetRoot()->instances.size(), 1u);
}

TEST_F(TreeRendererTest, AMissingBillboardShaderIsReported)
{
    Plant({{0.5f, 0.5f}});
    const std::string name = "Hidden/TerrainEngine/BillboardTree";
    // The shader has to be gone before the renderer is made, since that is when it is searched
    // for.
    Forget(billboardShader);
    LogModeCapture log;
    TreeRenderer& made = MakeRenderer();
    bool reported = false;
    // Other messages may be logged as well, so the expected one is looked for among them.
    for (const LoggedEntry& entry : log.entries())
        reported |= entry.message == "Unable to find " + name + " shader" && entry.mode == kLogLog;
    EXPECT_TRUE(reported);
    // A material exists even so, which means the renderer is not inert.
    ASSERT_NE(made.GetBillboardMaterial(), nullptr);
}

TEST_F(TreeRendererTest, DistancesAreLimitedByEachOther)
{
    Plant({{0.5f, 0.5f}});
    Camera& camera = MakeCamera({16, 5, -10});
    struct Case
    {
        bool imposters;
        float billboard, tree, crossFade;
        float sqrBillboard, sqrTree, crossFadeAfter;
    };
    // The billboard start is cut to the tree distance, and the cross-fade to the room between the
    // two and to no less than 0. So 800 against 500 gives 500 with no fade left, and 50 against 80
    // cuts a fade of 100 to 30.
    const Case cases[] = {{true, 800, 500, 100, 500 * 500, 500 * 500, 0},
                          {true, 50, 500, 100, 50 * 50, 500 * 500, 100},
                          {true, 50, 500, -5, 50 * 50, 500 * 500, 0},
                          {true, 50, 80, 100, 50 * 50, 80 * 80, 30},
                          // Without imposters nothing is drawn beyond the billboard distance.
                          {false, 50, 500, 100, 50 * 50, 50 * 50, 0}};
    for (const Case& c : cases)
    {
        if (c.imposters)
            UseImposterDevice();
        TreeRenderer& made = MakeRenderer();
        made.Render(camera, {}, c.billboard, c.tree, c.crossFade, 10, 0);
        EXPECT_FLOAT_EQ(made.GetSqrBillboardStart(), c.sqrBillboard);
        EXPECT_FLOAT_EQ(made.GetSqrTreeDistance(), c.sqrTree);
        EXPECT_FLOAT_EQ(made.GetCrossFadeLength(), c.crossFadeAfter);
        EXPECT_EQ(made.GetImposter()->IsSupported(), c.imposters);
        // The renderer goes before the device that made its imposter surfaces, in the same order
        // as in TearDown.
        renderer.reset();
        imposters.reset();
        camera.DestroyFrameRenderers(0);
    }
}

TEST_F(TreeRendererTest, NearTreesAreWholeMeshesAndTheRestScatteredQuads)
{
    UseImposterDevice();
    Plant({{0.5f, 0.2f}, {0.5f, 0.5f}, {0.5f, 0.8f}});
    // The last tree is 25.6 away along z, the others nearer.
    Camera& camera = MakeCamera({16, 5, 0});
    TreeRenderer& made = MakeRenderer();

    // All three trees are nearer than the billboard distance of 100 and the limit of 10 is not
    // reached, so each becomes a mesh.
    made.Render(camera, {}, 100, 200, 0, 10, 3);
    ASSERT_EQ(made.GetFullTrees().size(), 3u);
    const auto meshTrees = Queued(camera);
    ASSERT_EQ(meshTrees.size(), 3u);
    for (const IntermediateRenderer* tree : meshTrees)
    {
        EXPECT_FLOAT_EQ(PropertyOf(*tree, "_SquashAmount").x, 1.0f) << "no cross-fade: fade 1";
        EXPECT_TRUE(tree->GetCastShadows());
        EXPECT_EQ(tree->GetLightmapIndex(), -1);
        EXPECT_EQ(tree->GetLayer(), 3);
        EXPECT_FLOAT_EQ(PropertyOf(*tree, "_Cutoff").x, 0.25f);
        // With no wind zones the bend is the identity.
        EXPECT_FLOAT_EQ(PropertyOf(*tree, "_TerrainEngineBendTree").x, 1.0f);
    }
    // Farthest first.
    EXPECT_NEAR(made.GetFullTrees()[0].position.z, 0.8f, 1e-6f);

    // A negative limit counts as 0: no tree is drawn as a mesh, however near.
    for (int limit : {0, -3})
    {
        camera.DestroyFrameRenderers(0);
        made.Render(camera, {}, 100, 200, 0, limit, 3);
        EXPECT_TRUE(made.GetFullTrees().empty());
        ASSERT_NE(made.GetDynamicBillboardMesh(), nullptr);
        // Three trees with four vertices each, all in one mesh and so in one queued renderer.
        EXPECT_EQ(made.GetDynamicBillboardMesh()->GetVertexCount(), 12u);
        ASSERT_EQ(camera.GetFrameRenderers().size(), 1u);
        EXPECT_EQ(Queued(camera)[0]->GetMesh(), made.GetDynamicBillboardMesh());
    }

    // With one full tree allowed, the nearest stays a mesh.
    camera.DestroyFrameRenderers(0);
    made.Render(camera, {}, 100, 200, 0, 1, 3);
    ASSERT_EQ(made.GetFullTrees().size(), 1u);
    EXPECT_NEAR(made.GetFullTrees()[0].position.z, 0.2f, 1e-6f);
    // The two trees over the limit become quads: 2 * 4 vertices.
    EXPECT_EQ(made.GetDynamicBillboardMesh()->GetVertexCount(), 8u);
}

TEST_F(TreeRendererTest, CrossFadingTreesAreSquashedAndCastNoShadows)
{
    UseImposterDevice();
    Plant({{0.5f, 0.5f}});
    Camera& camera = MakeCamera({16, 5, 0});
    TreeRenderer& made = MakeRenderer();
    // The tree is 16 away: inside a band from 10 to 20.
    made.Render(camera, {}, 10, 200, 10, 10, 0);
    ASSERT_EQ(camera.GetFrameRenderers().size(), 1u);
    const IntermediateRenderer& tree = *Queued(camera)[0];
    // The band ends at 10 + 10 = 20, so t = 0.4 and the smoothed fade is 0.48 - 0.128 = 0.352. The
    // squash is then 0.352 + 0.648 * 0.04, about 0.378. It runs from 1 at the near end of the band
    // down to 0.04 at the far end, so a tree never becomes completely flat.
    const float t = (20.0f - 16.0f) / 10.0f;
    const float fade = 3 * t * t - 2 * t * t * t;
    EXPECT_NEAR(PropertyOf(tree, "_SquashAmount").x, fade + (1 - fade) * 0.04f, 1e-5f);
    EXPECT_FALSE(tree.GetCastShadows());
}

TEST_F(TreeRendererTest, FarLeavesAreDrawnWholeAndKeepTheirMeshWhileSeen)
{
    UseImposterDevice();
    Plant({{0.4f, 0.9f}, {0.6f, 0.95f}});
    Camera& camera = MakeCamera({16, 5, -40});
    TreeRenderer& made = MakeRenderer();
    // The trees are at z = 28.8 and 30.4, about 69 and 70 from the camera along z. That is past
    // the billboard start plus the fade, 20 + 5, so the leaf can be drawn as a whole.
    made.Render(camera, {}, 20, 500, 5, 10, 0);
    ASSERT_EQ(made.GetVisibleBillboardNodes().size(), 1u);
    // Two trees fit into one leaf, so the root is that leaf.
    const TreeBinaryTree& leaf = *made.GetRoot();
    ASSERT_NE(leaf.billboardMesh, nullptr);
    Mesh* kept = leaf.billboardMesh;
    EXPECT_EQ(leaf.sector, 1 + 3 * 2) << "inside the x range, below min z";
    EXPECT_EQ(leaf.sortSector, leaf.sector);
    ASSERT_EQ(camera.GetFrameRenderers().size(), 1u);
    EXPECT_EQ(Queued(camera)[0]->GetMesh(), kept);
    EXPECT_NE(Queued(camera)[0]->GetCustomProperties(), nullptr);
    // The shader gets the tree distance squared.
    EXPECT_EQ(PropertyOf(*Queued(camera)[0], "_TreeBillboardDistances").x, 500.0f * 500.0f);

    camera.DestroyFrameRenderers(0);
    made.Render(camera, {}, 20, 500, 5, 10, 0);
    EXPECT_EQ(made.GetRoot()->billboardMesh, kept) << "kept while drawn whole";

    // Near enough to draw the trees one by one: the leaf's mesh goes.
    const int keptID = kept->GetInstanceID();
    MoveCamera(camera, {16, 5, 20});
    // The trees are now 8.8 and 10.4 ahead, within the billboard distance of 20. The mesh is
    // destroyed during this call, so it is looked up by the ID taken before and the old pointer is
    // not followed.
    made.Render(camera, {}, 20, 500, 5, 10, 0);
    EXPECT_EQ(made.GetRoot()->billboardMesh, nullptr);
    EXPECT_EQ(LookUpLoadedObject(keptID), nullptr);
}

TEST_F(TreeRendererTest, SectorsAroundALeaf)
{
    const AABB box(Vector3f(10, 0, 10), Vector3f(5, 5, 5));
    struct Case
    {
        Vector3f camera;
        int sector;
    };
    // The box covers 5 to 15 on x and z. A sector is column + 3 * row: the column is 0 below min
    // x, 1 inside and 2 above max x, while the row runs the other way, 0 above max z and 2 below
    // min z. The camera at (20, 0, 0) is thus 2 + 3 * 2 = 8, and 4 means inside on both axes.
    // Height plays no part.
    const Case cases[] = {{{10, 0, 10}, 4}, {{20, 0, 0}, 8}, {{0, 0, 20}, 0}, {{20, 0, 20}, 2},
                          {{0, 0, 10}, 3},  {{10, 0, 0}, 7}, {{0, 0, 0}, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(TreeRenderer::SectorOf(box, c.camera), c.sector) << c.camera.x << ", " << c.camera.z;
}

TEST_F(TreeRendererTest, QuadsAreSortedFarSideFirstExceptFromInside)
{
    UseImposterDevice();
    Plant({{0.2f, 0.5f}, {0.9f, 0.5f}, {0.5f, 0.5f}});
    TreeRenderer& made = MakeRenderer();
    // The renderer hands out its partition as const; the test needs to put a mesh on the leaf
    // itself.
    TreeBinaryTree& leaf = const_cast<TreeBinaryTree&>(*made.GetRoot());
    leaf.billboardMesh = NewTestObject<Mesh>();
    made.BuildBillboardMesh(*leaf.billboardMesh, leaf.instances, false);
    // Each quad has six indices, and the first is its first vertex. With four vertices a quad, 0,
    // 4 and 8 are the trees in planting order, at x 0.2, 0.9 and 0.5.
    const auto firstVertices = [&] {
        LabelledUInt32Vector indices;
        leaf.billboardMesh->GetSubMeshTriangles(indices, 0);
        std::vector<std::uint32_t> first;
        for (std::size_t i = 0; i < indices.size(); i += 6)
            first.push_back(indices[i]);
        return first;
    };
    // Sector 4 is the inside, where no side is the far one, so the planting order stays.
    TreeRenderer::SortBillboardMesh(leaf, 4);
    EXPECT_EQ(firstVertices(), (std::vector<std::uint32_t>{0, 4, 8}));
    // From beyond max x the trees with low x are drawn first.
    TreeRenderer::SortBillboardMesh(leaf, 5);
    EXPECT_EQ(firstVertices(), (std::vector<std::uint32_t>{0, 8, 4}));
}

// The four vertices all lie on the tree's position, and the corners are carried in the second uv
// set: half the width of 5.7 to either side and 0 to 10 upwards. The first set takes its x from
// the prototype's area in the imposter texture and its y from minus to plus half the height.
TEST_F(TreeRendererTest, BillboardQuadsSpanTheTreeAroundItsPosition)
{
    UseImposterDevice();
    Plant({{0.5f, 0.25f}});
    TreeRenderer& made = MakeRenderer();
    Mesh* mesh = Keep(NewTestObject<Mesh>());
    made.BuildBillboardMesh(*mesh, trees->GetInstances(), true);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    std::vector<Vector2f> uv0(4);
    std::vector<Vector2f> uv1(4);
    std::vector<Vector3f> positions(4);
    mesh->GetUV(0, uv0.data());
    mesh->GetUV(1, uv1.data());
    mesh->GetVertices(positions.data());
    const Rectf area = made.GetImposter()->GetAreas()[0];
    const Vector2f expected1[] = {{-2.85f, 0}, {2.85f, 0}, {-2.85f, 10}, {2.85f, 10}};
    const Vector2f expected0[] = {{area.x, -5}, {area.x + area.width, -5}, {area.x, 5}, {area.x + area.width, 5}};
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_NEAR(uv1[v].x, expected1[v].x, 1e-5f);
        EXPECT_NEAR(uv1[v].y, expected1[v].y, 1e-5f);
        EXPECT_NEAR(uv0[v].x, expected0[v].x, 1e-5f);
        EXPECT_NEAR(uv0[v].y, expected0[v].y, 1e-5f);
        EXPECT_EQ(positions[v], Vector3f(16, 0, 8));
    }
    // Vertices that all coincide would give an empty box, so the bounds have to be set from the
    // tree's size: half of 5.7 sideways and half of 10 upwards.
    const AABB bounds = mesh->GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(16, 5, 8));
    EXPECT_NEAR(bounds.m_Extent.x, 2.85f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.y, 5.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.z, 2.85f, 1e-5f);
    LabelledUInt32Vector indices;
    mesh->GetSubMeshTriangles(indices, 0);
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.end()),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(TreeRendererTest, TheFirstFourLightsGoToTheTreeShaders)
{
    UseImposterDevice();
    Plant({{0.5f, 0.5f}});
    Glazier::PropertySheet& globals = *Glazier::GetGlobalProperties();
    const int direction2 = FastPropertyName("_TerrainTreeLightDirections2").index;
    // Values the renderer would not write itself, so that a slot left alone can be told from one
    // that was cleared.
    globals.SetVector(direction2, Vector4f(7, 8, 9, 1));
    globals.SetVector(FastPropertyName("_TerrainTreeLightColors3").index, Vector4f(1, 1, 1, 1));

    std::vector<Light*> lights;
    for (float yaw : {0.0f, 90.0f})
    {
        GameObject& gameObject = MakeObject({"Transform", "Light"});
        gameObject.QueryComponent<Transform>()->SetLocalRotation(
            EulerToQuaternion(Vector3f(0, yaw * 0.017453292f, 0)));
        Light& light = *gameObject.QueryComponent<Light>();
        light.SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
        light.SetIntensity(2);
        lights.push_back(&light);
    }
    Camera& camera = MakeCamera({16, 5, 0});
    // Two lights for four slots: the unused slots get black as their colour, which switches them
    // off, and so their directions need no update.
    MakeRenderer().Render(camera, lights, 100, 200, 0, 10, 0);

    const auto global = [&](const char* name) { return globals.GetVector(FastPropertyName(name).index); };
    const Vector4f first = global("_TerrainTreeLightDirections0");
    // The stored direction points against the light's own: yaw 0 shines along +z and gives z = -1,
    // yaw 90 shines along +x and gives x = -1.
    EXPECT_NEAR(first.z, -1.0f, 1e-5f);
    EXPECT_NEAR(global("_TerrainTreeLightDirections1").x, -1.0f, 1e-5f);
    // The colour times the intensity of 2, alpha included.
    EXPECT_EQ(global("_TerrainTreeLightColors0"), Vector4f(2, 1, 0.5f, 2));
    EXPECT_EQ(global("_TerrainTreeLightColors2"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(global("_TerrainTreeLightColors3"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(global("_TerrainTreeLightDirections2"), Vector4f(7, 8, 9, 1)) << "left as it was";
}

// With one prototype, indices -1 and 3 lead to no record. Those trees show up neither as meshes
// nor as quads, which would have queued a second renderer.
TEST_F(TreeRendererTest, TreesWithoutAPrototypeRecordAreSkipped)
{
    UseImposterDevice();
    Plant({{0.5f, 0.5f}});
    trees->GetInstances().push_back(TreeAt({0.5f, 0, 0.6f}, -1));
    trees->GetInstances().push_back(TreeAt({0.5f, 0, 0.7f}, 3));
    Camera& camera = MakeCamera({16, 5, 0});
    TreeRenderer& made = MakeRenderer();
    made.Render(camera, {}, 100, 200, 0, 10, 0);
    EXPECT_EQ(made.GetFullTrees().size(), 1u);
    EXPECT_EQ(camera.GetFrameRenderers().size(), 1u);
}

// With four vertices a quad, 16-bit indices reach 65536 / 4 = 16384 quads at most. The limit of 0
// full trees makes all trees quads; the six too many are dropped, and the highest index is that of
// the last vertex kept.
TEST_F(TreeRendererTest, ScatteredQuadsStopAtWhat16BitIndicesReach)
{
    UseImposterDevice();
    trees->GetInstances().assign(TreeRenderer::kMaxScatteredQuads + 6, TreeAt({0.5f, 0, 0.5f}));
    Camera& camera = MakeCamera({16, 5, 0});
    TreeRenderer& made = MakeRenderer();
    made.Render(camera, {}, 100, 200, 0, 0, 0);
    ASSERT_NE(made.GetDynamicBillboardMesh(), nullptr);
    EXPECT_EQ(made.GetDynamicBillboardMesh()->GetVertexCount(), 4u * TreeRenderer::kMaxScatteredQuads);
    LabelledUInt32Vector indices;
    made.GetDynamicBillboardMesh()->GetSubMeshTriangles(indices, 0);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 4u * TreeRenderer::kMaxScatteredQuads - 1);
}

TEST_F(TreeRendererTest, AFullLeafMakesInjectionRebuildThePartition)
{
    // Trees at one spot cannot be split, so they share a leaf beyond the usual size, one short of
    // the 1000 at which insertion fails.
    trees->GetInstances().assign(999, TreeAt({0.5f, 0, 0.5f}));
    TreeRenderer& made = MakeRenderer();
    ASSERT_TRUE(made.GetRoot()->IsLeaf());
    made.InjectTree(TreeAt({0.5f, 0, 0.5f}));
    EXPECT_EQ(made.GetRoot()->instances.size(), 1000u) << "the 1000th goes in";

    // The database holds trees the partition has not seen: a failed insertion
    // builds it again from them.
    trees->GetInstances().assign(1200, TreeAt({0.25f, 0, 0.5f}));
    // Every other tree moves to x = 0.75, which gives two groups of 600 that a plane can separate.
    for (int i = 0; i < 1200; i += 2)
        trees->GetInstances()[i].position.x = 0.75f;
    const TreeBinaryTree* before = made.GetRoot();
    made.InjectTree(TreeAt({0.5f, 0, 0.5f}));
    ASSERT_NE(made.GetRoot(), before);
    EXPECT_FALSE(made.GetRoot()->IsLeaf());
    // The injected tree was never put into the database, so the rebuilt partition holds 1200 trees
    // and not 1201. Both children stay leaves of 600, since the trees in each coincide.
    EXPECT_EQ(made.GetRoot()->left->instances.size() + made.GetRoot()->right->instances.size(), 1200u);
}
