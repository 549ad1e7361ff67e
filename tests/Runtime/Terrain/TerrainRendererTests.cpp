/*
 * Checks TerrainRenderer on small terrains whose errors and switch distances can be worked out by
 * hand. A frame has three steps: step 1 selects patches for a camera, step 2 settles level
 * differences, also across linked terrains, and step 3 builds or drops meshes and queues the
 * draws. The fixture makes terrains and renderers, runs these steps and reads back the drawn
 * patches, which the tests compare along with meshes, queued renderers and border heights. Where
 * terrains are neighbours, a step has to run on both before the next one starts.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Heightmap/PatchIndexList.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Terrain/TerrainShaders.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
using PatchKey = std::tuple<int, int, int>; // level, x, y

// Owns the renderers a test makes, so tests can work with plain references and need no cleanup of
// their own.
class TerrainRendererTest : public TerrainCameraTest
{
protected:
    // 33 x 33 over 32 x 32 m, flat but for one sample of height 1 m in the
    // middle, which only the root does not sample: root error 1.
    TerrainData& MakeBumpTerrain()
    {
        TerrainData& terrain = MakeTerrain();
        terrain.GetHeightmap().SetSize(Vector3f(32, 32.766f, 32));
        // Heights are passed as fractions of the vertical size, here 32.766 m, so 1000 / 32766 *
        // 32.766 gives the 1 m bump.
        const float bump = 1000.0f / 32766.0f;
        // The root takes every second of the 33 samples along a side. Both coordinates are odd, so
        // it steps over this one and sees flat ground.
        EXPECT_TRUE(terrain.GetHeightmap().SetHeights(17, 17, 1, 1, &bump, false));
        return terrain;
    }
    // (65 x 65 samples over 64 x 64 m) with heights from height(x, y) in metres.
    TerrainData& MakeTerrain65(const std::function<float(int, int)>& height)
    {
        TerrainData& terrain = MakeTerrain();
        terrain.GetHeightmap().SetResolution(65);
        terrain.GetHeightmap().SetSize(Vector3f(64, 10, 64));
        // Callers give metres, and dividing by the vertical size of 10 m yields the fraction to
        // store. Samples lie 1 m apart, so a sample index is also a position in metres.
        FillHeights(terrain, [&](int x, int y) { return height(x, y) / 10.0f; });
        return terrain;
    }

    // The returned reference stays valid when more renderers are added, because the vector moves
    // only the pointers. It ends with renderers.clear().
    TerrainRenderer& MakeRenderer(TerrainData& terrain, const Vector3f& position = Vector3f::zero, int lightmap = -1)
    {
        renderers.push_back(std::make_unique<TerrainRenderer>(&terrain, position, lightmap));
        return *renderers.back();
    }

    static void Step1(TerrainRenderer& renderer, Camera& camera, int maxLod = 0, float basemapDistance = 1000)
    {
        renderer.RenderStep1(&camera, maxLod, 5, basemapDistance);
    }
    // Runs the steps in their required order for a single terrain. Linked terrains can't use this,
    // as their steps have to be interleaved.
    static void Frame(TerrainRenderer& renderer, Camera& camera, int maxLod = 0, float basemapDistance = 1000)
    {
        Step1(renderer, camera, maxLod, basemapDistance);
        renderer.RenderStep2();
        renderer.RenderStep3(&camera, 0, false);
    }
    static std::vector<PatchKey> Drawn(const TerrainRenderer& renderer)
    {
        std::vector<PatchKey> drawn;
        for (const TerrainRenderer::Patch& patch : renderer.GetPatches())
            if (patch.state == TerrainRenderer::kDrawn)
                drawn.emplace_back(patch.level, patch.x, patch.y);
        // Sorting by level, then x, then y makes the result independent of the order in which the
        // renderer stores its patches, so it can be compared whole with a list written in that
        // order.
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }
    // Takes x, y, level, whereas PatchKey puts the level first. The result of the lookup is
    // dereferenced at once, so the patch has to exist, whether or not it is drawn.
    static const TerrainRenderer::Patch& PatchAt(const TerrainRenderer& renderer, int x, int y, int level)
    {
        return *renderer.FindPatch(x, y, level);
    }

    void TearDown() override
    {
        // Destroying the renderers releases their meshes, and this has to happen before the base
        // class takes down its own state.
        renderers.clear();
        TerrainCameraTest::TearDown();
    }

    std::vector<std::unique_ptr<TerrainRenderer>> renderers;
};

// The two possible selections on a 33 x 33 terrain: the level 1 root, or the four level 0 patches
// below it, in the order that Drawn returns.
const std::vector<PatchKey> kRootOnly = {{1, 0, 0}};
const std::vector<PatchKey> kFourFine = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}};
} // namespace

TEST_F(TerrainRendererTest, SelectsTheCoarsestPatchWithinThePixelError)
{
    TerrainRenderer& renderer = MakeRenderer(MakeBumpTerrain());
    Camera& camera = MakeCamera(Vector3f(16, 100, 16));
    Step1(renderer, camera);
    // With a root error of 1 m this factor puts the switch at about 83 m, between the heights of
    // 50 m and 100 m used below.
    EXPECT_NEAR(renderer.GetLodFactor(), 83.14f, 0.01f);
    struct Case
    {
        float height;
        int maxLod;
        std::vector<PatchKey> drawn;
    };
    // At 100 m the root is good enough, at 50 m it splits. A maximum LOD of 1 stops the split even
    // at 0.5 m, below the top of the bump. One renderer runs all cases in turn, so the last one
    // also checks the way back from a forced or split state to the plain root.
    const Case cases[] = {{100, 0, kRootOnly}, {50, 0, kFourFine}, {50, 1, kRootOnly}, {0.5f, 1, kRootOnly},
                          {100, 0, kRootOnly}};
    for (const Case& c : cases)
    {
        MoveCamera(camera, Vector3f(16, c.height, 16));
        Step1(renderer, camera, c.maxLod);
        EXPECT_EQ(Drawn(renderer), c.drawn) << c.height << ", max LOD " << c.maxLod;
    }
}

TEST_F(TerrainRendererTest, QueuesTheBaseMapFarAndOneDrawPerPassNear)
{
    ScopedTerrainShaders shaders;
    TerrainData& terrain = MakeBumpTerrain();
    // Five layers at four per pass need two passes, the second of them for a single layer.
    std::vector<SplatPrototype> layers(5);
    for (SplatPrototype& layer : layers)
        layer.texture = SolidTexture(ColorRGBA32(10, 20, 30, 255));
    terrain.GetSplatDatabase().SetSplatPrototypes(layers);
    TerrainRenderer& renderer = MakeRenderer(terrain, Vector3f(100, 0, 200), 7);
    Camera& camera = MakeCamera(Vector3f(116, 100, 216));

    // The camera is 100 m above the middle of the terrain and the base map starts at 40 m, so the
    // root is drawn with the base map in a single draw, however many layers there are.
    Step1(renderer, camera, 0, 40);
    renderer.RenderStep2();
    renderer.RenderStep3(&camera, 9, true);
    ASSERT_EQ(camera.GetFrameRenderers().size(), 1u);
    const auto* far = static_cast<const IntermediateRenderer*>(camera.GetFrameRenderers()[0]);
    Material* basemap = far->GetMaterial(0).Resolve();
    ASSERT_NE(basemap, nullptr);
    EXPECT_STREQ(basemap->GetShader()->GetName(), "Diffuse");
    EXPECT_EQ(basemap->GetTexture(FastPropertyName("_MainTex").index), terrain.GetSplatDatabase().GetBasemap());
    EXPECT_EQ(far->GetMesh(), PatchAt(renderer, 0, 0, 1).mesh);
    // The terrain's position reaches the draw through the world matrix.
    EXPECT_EQ(far->GetTransformInfo().worldMatrix.GetPosition(), Vector3f(100, 0, 200));

    MoveCamera(camera, Vector3f(116, 50, 216));
    // Now the camera is at 50 m and the base map starts only at 60 m, so the root splits and its
    // four patches use the splat passes.
    Step1(renderer, camera, 0, 60);
    renderer.RenderStep2();
    renderer.RenderStep3(&camera, 9, true);
    // Eight and not nine: the base map draw of the earlier frame is no longer queued.
    ASSERT_EQ(camera.GetFrameRenderers().size(), 8u) << "four patches, two passes each";
    std::vector<std::string> shadersUsed;
    for (BaseRenderer* queued : camera.GetFrameRenderers())
    {
        const auto* near = static_cast<const IntermediateRenderer*>(queued);
        shadersUsed.push_back(near->GetMaterial(0)->GetShader()->GetName());
        EXPECT_EQ(near->GetLayer(), 9);
        EXPECT_TRUE(near->GetCastShadows());
        EXPECT_TRUE(near->GetReceiveShadows());
        EXPECT_EQ(near->GetLightmapIndex(), 7);
        EXPECT_EQ(near->GetSubmeshIndex(), 0);
    }
    // Each of the four patches has one first pass and one add pass. The total of eight alone would
    // not show that split.
    EXPECT_EQ(std::count(shadersUsed.begin(), shadersUsed.end(), TerrainShaders::kFirstPassName), 4);
    EXPECT_EQ(std::count(shadersUsed.begin(), shadersUsed.end(), TerrainShaders::kAddPassName), 4);

    // Without a camera the draws go to the scene.
    MoveCamera(camera, Vector3f(116, 50, 216));
    // Steps 1 and 2 are not run again, so this step 3 works from the patches they selected before.
    renderer.RenderStep3(nullptr, 0, false);
    EXPECT_TRUE(camera.GetFrameRenderers().empty());
}

TEST_F(TerrainRendererTest, ALightmapIndexOf256IsReportedByTheQueuedRenderers)
{
    ScopedTerrainShaders shaders;
    TerrainRenderer& renderer = MakeRenderer(MakeBumpTerrain());
    // The renderer stores the index unchanged, and the complaint comes only when a frame queues
    // draws with it. 255 would be the largest index the message allows.
    renderer.SetLightmapIndex(256);
    EXPECT_EQ(renderer.GetLightmapIndex(), 256);
    Camera& camera = MakeCamera(Vector3f(16, 100, 16));
    // The capture has to exist before the frame runs, as the message is logged during it.
    LogCapture log;
    Frame(renderer, camera);
    EXPECT_TRUE(log.Contains("Lightmap index must be less than 256"));
}

TEST_F(TerrainRendererTest, APatchMeshHoldsThePatchSamplesAsOneStrip)
{
    // Ridges every fourth sample along x: errors 1 at level 2, 0.5 at level 1.
    TerrainData& terrain = MakeTerrain65([](int x, int y) { return x % 4 == 2 ? 1.0f - static_cast<float>(y) / 128 : 0.0f; });
    // Level 2 takes every fourth sample and misses the ridges at x = 2, 6, 10 and so on, hence the
    // error of 1. Level 1 hits them but draws 0.5 m at x = 1, where the ground is 0. With a factor
    // of about 83 these errors allow level 2 from 83 m and level 1 from 42 m, so from 60 m level 1
    // is drawn. The fall along y makes a mix-up of the axes show.
    TerrainRenderer& renderer = MakeRenderer(terrain);
    Camera& camera = MakeCamera(Vector3f(32, 60, 32));
    Frame(renderer, camera);
    ASSERT_EQ(Drawn(renderer), (std::vector<PatchKey>{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));
    // Patch (1, 0) of level 1 starts at sample (32, 0), every second sample.
    const Mesh& mesh = *PatchAt(renderer, 1, 0, 1).mesh;
    // A patch has 17 x 17 vertices at every level; only the sample spacing changes, here to 2.
    ASSERT_EQ(mesh.GetVertexCount(), 289u);
    EXPECT_EQ(mesh.GetHideFlags(), 4);
    std::vector<Vector3f> positions(289);
    std::vector<Vector2f> uvs(289);
    mesh.GetVertices(positions.data());
    mesh.GetUV(0, uvs.data());
    const Heightmap& heightmap = terrain.GetHeightmap();
    for (int t : {0, 5, 16})
    {
        for (int i : {0, 7, 16})
        {
            const int X = 32 + 2 * t;
            const int Y = 2 * i;
            // Vertices run along y first, then x. For t = 5 and i = 7 the sample is (42, 14) and
            // the vertex 17 * 5 + 7 = 92. Sample column 42 lies on a ridge, so its height is not
            // 0.
            const std::size_t vertex = static_cast<std::size_t>(17 * t + i);
            EXPECT_EQ(positions[vertex], Vector3f(static_cast<float>(X), heightmap.GetHeight(X, Y), static_cast<float>(Y)));
            // Texture coordinates span the whole terrain, not the patch: x = 42 gives 42 / 64 =
            // 0.65625.
            EXPECT_EQ(uvs[vertex], Vector2f(static_cast<float>(X) / 64, static_cast<float>(Y) / 64));
        }
    }
    ASSERT_EQ(mesh.GetSubMeshCount(), 1u);
    const SubMesh& submesh = mesh.GetSubMesh(0);
    EXPECT_TRUE(submesh.isTriStrip);
    EXPECT_EQ(submesh.vertexCount, 289u);
    // All drawn patches have the same level, so no edge needs stitching and the strip is the one
    // for four full edges.
    EXPECT_EQ(submesh.indexCount, static_cast<std::uint32_t>(GetPatchIndexList(kPatchEdgeAll).count));
    const AABB box = heightmap.GetPatchBounds(1, 0, 1);
    EXPECT_EQ(mesh.GetBounds().m_Center, box.m_Center);
    EXPECT_EQ(mesh.GetBounds().m_Extent, box.m_Extent);
}

TEST_F(TerrainRendererTest, MeshesLiveExactlyWhileTheirPatchIsDrawn)
{
    TerrainRenderer& renderer = MakeRenderer(MakeBumpTerrain());
    Camera& camera = MakeCamera(Vector3f(16, 100, 16));
    Frame(renderer, camera);
    const Mesh* rootMesh = PatchAt(renderer, 0, 0, 1).mesh;
    ASSERT_NE(rootMesh, nullptr);
    // The instance ID is kept because the mesh is about to be destroyed: the pointer could not be
    // used afterwards, but an ID can still be looked up.
    const int rootID = rootMesh->GetInstanceID();

    // Drawn to split: the root's mesh goes in the same step 3.
    MoveCamera(camera, Vector3f(16, 50, 16));
    Frame(renderer, camera);
    EXPECT_EQ(LookUpLoadedObject(rootID), nullptr);
    EXPECT_EQ(PatchAt(renderer, 0, 0, 1).mesh, nullptr);
    std::vector<int> childIDs;
    for (int which = 0; which < 4; ++which)
    {
        // The low bit of the counter is x and the high bit y, giving (0, 0), (1, 0), (0, 1) and
        // (1, 1).
        const Mesh* mesh = PatchAt(renderer, which & 1, which >> 1, 0).mesh;
        ASSERT_NE(mesh, nullptr);
        childIDs.push_back(mesh->GetInstanceID());
    }
    // A patch drawn again keeps its mesh.
    MoveCamera(camera, Vector3f(16, 51, 16));
    Frame(renderer, camera);
    // The same ID means the same object, not a new mesh with equal contents.
    EXPECT_EQ(PatchAt(renderer, 0, 0, 0).mesh->GetInstanceID(), childIDs[0]);

    // Split to drawn: the meshes below go.
    MoveCamera(camera, Vector3f(16, 100, 16));
    Frame(renderer, camera);
    for (int id : childIDs)
        EXPECT_EQ(LookUpLoadedObject(id), nullptr);
    ASSERT_NE(PatchAt(renderer, 0, 0, 1).mesh, nullptr);

    // Reloading and deleting release every mesh.
    const int newRootID = PatchAt(renderer, 0, 0, 1).mesh->GetInstanceID();
    renderer.ReloadAll();
    EXPECT_EQ(LookUpLoadedObject(newRootID), nullptr);
    // After the reload this frame has to build the root's mesh anew, which gives the deletion
    // below something to release.
    Frame(renderer, camera);
    const int lastID = PatchAt(renderer, 0, 0, 1).mesh->GetInstanceID();
    // This destroys the renderer, so the reference to it must not be used from here on.
    renderers.clear();
    EXPECT_EQ(LookUpLoadedObject(lastID), nullptr);
}

TEST_F(TerrainRendererTest, DelayedPatchesSplitToTheMaximumLodAndRefillTheirVertices)
{
    TerrainData& terrain = MakeBumpTerrain();
    TerrainRenderer& renderer = MakeRenderer(terrain);
    Camera& camera = MakeCamera(Vector3f(16, 100, 16));
    Frame(renderer, camera);
    ASSERT_EQ(Drawn(renderer), kRootOnly);

    const float high = 0.5f;
    ASSERT_TRUE(terrain.GetHeightmap().SetHeights(0, 0, 1, 1, &high, true));
    // The renderer works from errors and bounds it loaded earlier, so the changed heightmap has to
    // be reloaded for the delayed state to reach it.
    renderer.ReloadPrecomputedError();
    renderer.ReloadBounds();
    Frame(renderer, camera);
    EXPECT_EQ(Drawn(renderer), kFourFine) << "an error of +infinity always splits";

    // Drawn at the maximum LOD, the delayed root refills its vertices every step 3.
    Frame(renderer, camera, 1);
    const Mesh* mesh = PatchAt(renderer, 0, 0, 1).mesh;
    ASSERT_NE(mesh, nullptr);
    const float higher = 0.75f;
    ASSERT_TRUE(terrain.GetHeightmap().SetHeights(0, 0, 1, 1, &higher, true));
    Frame(renderer, camera, 1);
    // The same pointer shows that the vertices are rewritten in place. No reload came after the
    // second height change.
    ASSERT_EQ(PatchAt(renderer, 0, 0, 1).mesh, mesh);
    Vector3f corner[289];
    mesh->GetVertices(corner);
    // Vertex 0 is sample (0, 0), now at 0.75 * 32.766 = 24.57 m.
    EXPECT_NEAR(corner[0].y, 0.75f * 32.766f, 1e-3f);

    // Once computed and reloaded the vertices stay as they are.
    terrain.GetHeightmap().ComputeDelayedLod();
    renderer.ReloadPrecomputedError();
    const float low = 0.0f;
    ASSERT_TRUE(terrain.GetHeightmap().SetHeights(0, 0, 1, 1, &low, true));
    // The heightmap holds 0 at the corner now, but the error was not reloaded after this change.
    // The renderer still has the computed one, so it keeps the old vertices.
    Frame(renderer, camera, 1);
    mesh->GetVertices(corner);
    EXPECT_NEAR(corner[0].y, 0.75f * 32.766f, 1e-3f);
}

TEST_F(TerrainRendererTest, ARegionTwoLevelsCoarserIsForcedOneLevelFinerAcrossTerrains)
{
    // A: rough, split to level 0 near the camera; B, east of it: flat, drawn whole.
    TerrainData& rough = MakeTerrain65([](int x, int y) { return static_cast<float>((x * 7 + y * 13) % 5); });
    TerrainData& flat = MakeTerrain65([](int, int) { return 0.0f; });
    TerrainRenderer& west = MakeRenderer(rough);
    TerrainRenderer& east = MakeRenderer(flat, Vector3f(64, 0, 0));
    // The first argument is the neighbour towards lower x and the third the one towards higher x.
    // Each terrain has to be told about the other.
    west.SetNeighbors(nullptr, nullptr, &east, nullptr);
    east.SetNeighbors(&west, nullptr, nullptr, nullptr);
    Camera& camera = MakeCamera(Vector3f(60, 5, 32));

    // Both selections have to be complete before either step 2, which compares levels across the
    // border.
    Step1(west, camera);
    Step1(east, camera);
    EXPECT_EQ(Drawn(east), (std::vector<PatchKey>{{2, 0, 0}}));
    // This patch touches the border at level 0 while the east is drawn at level 2, a gap of two
    // levels. Splitting the east's root brings it down to one.
    ASSERT_EQ(PatchAt(west, 3, 0, 0).state, TerrainRenderer::kDrawn);
    west.RenderStep2();
    east.RenderStep2();
    EXPECT_EQ(PatchAt(east, 0, 0, 2).state, TerrainRenderer::kSplit);
    EXPECT_EQ(Drawn(east), (std::vector<PatchKey>{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));

    // The west's border patches stitch their east edge to the coarser patches across.
    west.RenderStep3(&camera, 0, false);
    east.RenderStep3(&camera, 0, false);
    // A cleared bit marks an edge with a coarser patch across it. The finer side does the
    // stitching, so the east's level 1 patch keeps all its bits, as does the west's inner patch
    // between equals.
    EXPECT_EQ(PatchAt(west, 3, 0, 0).edgeMask, kPatchEdgeAll & ~kPatchEdgeRight);
    EXPECT_EQ(PatchAt(west, 2, 0, 0).edgeMask, kPatchEdgeAll);
    EXPECT_EQ(PatchAt(east, 0, 0, 1).edgeMask, kPatchEdgeAll);
}

TEST_F(TerrainRendererTest, NeighbouringTerrainsShareBorderHeightsAndNormals)
{
    // One surface cut in two along x = 64: the east terrain's sample x is the west's x + 64.
    const auto surface = [](int x, int y) { return std::sin(static_cast<float>(x) * 0.3f) + 0.1f * static_cast<float>(y % 3); };
    TerrainData& westData = MakeTerrain65(surface);
    TerrainData& eastData = MakeTerrain65([&](int x, int y) { return surface(x + 64, y); });
    TerrainRenderer& west = MakeRenderer(westData);
    TerrainRenderer& east = MakeRenderer(eastData, Vector3f(64, 0, 0));
    const Heightmap& westMap = westData.GetHeightmap();
    const Heightmap& eastMap = eastData.GetHeightmap();
    // Taken before the terrains are linked, to show further down that the link does change the
    // normal at the border.
    const Vector3f alone = westMap.GetNormalAcrossNeighbours(64, 10, &west);

    west.SetNeighbors(nullptr, nullptr, &east, nullptr);
    east.SetNeighbors(&west, nullptr, nullptr, nullptr);
    // Sample 64 of the west and sample 0 of the east are the same point, so one step past the
    // border, 65, is the east's sample 1. Going the other way, -1 is the west's 63.
    EXPECT_EQ(westMap.GetHeightAcrossNeighbours(65, 10, &west), eastMap.GetHeight(1, 10));
    EXPECT_EQ(eastMap.GetHeightAcrossNeighbours(-1, 10, &east), westMap.GetHeight(63, 10));
    // Both ends of the border and a point between: at y = 0 and y = 64 there is no neighbour to
    // the side along y.
    for (int y : {0, 10, 64})
    {
        const Vector3f fromWest = westMap.GetNormalAcrossNeighbours(64, y, &west);
        const Vector3f fromEast = eastMap.GetNormalAcrossNeighbours(0, y, &east);
        EXPECT_NEAR(fromWest.x, fromEast.x, 1e-5f) << y;
        EXPECT_NEAR(fromWest.y, fromEast.y, 1e-5f) << y;
        EXPECT_NEAR(fromWest.z, fromEast.z, 1e-5f) << y;
    }
    EXPECT_GT(std::abs(alone.x - westMap.GetNormalAcrossNeighbours(64, 10, &west).x), 1e-3f);

    // A neighbour whose terrain data does not resolve counts as absent.
    east.SetTerrainData(PPtr<TerrainData>());
    // The link to the east renderer is still set, but the lookup falls back to the west's own last
    // sample.
    EXPECT_EQ(westMap.GetHeightAcrossNeighbours(65, 10, &west), westMap.GetHeight(64, 10));
}
