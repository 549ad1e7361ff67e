/*
 * Exercises the detail database of a 32 x 32 m terrain: setting the grid, writing and reading
 * layer counts, preparing prototypes with their texture atlas, and building patch meshes. A layer
 * is the index of a prototype and its counts live in square patches, so a valid write needs both
 * prototypes and a resolution first. Patch meshes are then built from the prototypes and the
 * counts, while TerrainChangeProbe and LogCapture record what terrain users are told and what is
 * reported.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Gives each test a new terrain whose detail grid is still empty. The details pointer is borrowed
// from the terrain and must not be used after the base fixture has torn down.
class DetailDatabaseTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        terrain = &MakeTerrain();
        terrain->GetHeightmap().SetSize(Vector3f(32, 10, 32));
        details = &terrain->GetDetailDatabase();
    }

    DetailPrototype Billboard(bool withTexture = true)
    {
        DetailPrototype prototype;
        prototype.renderMode = kDetailBillboard;
        if (withTexture)
            prototype.prototypeTexture = SolidTexture(ColorRGBA32(40, 200, 40, 255));
        return prototype;
    }
    void SetPrototypes(std::vector<DetailPrototype> prototypes) { details->SetDetailPrototypes(prototypes); }

    // One layer's counts for every terrain cell, all the same value.
    void Fill(int layer, int value)
    {
        // The side is read from the database at call time, so SetDetailResolution must come first.
        // With 2 patches of 8 samples it is 16, and the map holds 256 counts.
        const int side = details->GetPatchCount() * details->GetPatchSamples();
        const std::vector<int> map(static_cast<std::size_t>(side * side), value);
        details->SetLayers(0, 0, side, side, layer, map.data());
    }
    void SetCell(int x, int y, int layer, int value) { details->SetLayers(x, y, 1, 1, layer, &value); }

    // CreatePatchMesh leaves its mesh to the caller, so meshes are collected here and TearDown
    // destroys them before the base fixture goes.
    std::vector<Mesh*> made;
    Mesh* PatchMesh(int x, int y, int mode, float density)
    {
        Mesh* mesh = details->CreatePatchMesh(x, y, terrain->GetHeightmap().GetSize(), 0, mode, density);
        // Null is a normal answer for a patch with nothing to draw in this mode. It goes back to
        // the test but is not kept for destruction.
        if (mesh != nullptr)
            made.push_back(mesh);
        return mesh;
    }
    void TearDown() override
    {
        for (Mesh* mesh : made)
            DestroySingleObject(mesh);
        TerrainTest::TearDown();
    }

    TerrainData* terrain = nullptr;
    DetailDatabase* details = nullptr;
};
} // namespace

TEST_F(DetailDatabaseTest, TheResolutionSetsPatchesAndCellsPerPatch)
{
    struct Case
    {
        int resolution;
        int perPatch;
        int patches;
        int samples;
        bool error;
    };
    // Patches are resolution / perPatch, taken before perPatch is raised to its minimum of 8: 1024
    // / 4 gives 256 patches, yet 8 samples each. A negative resolution counts as 0, a perPatch of
    // 0 is reported and gives no patches, and 4000000 / 8 = 500000 is held to 10000.
    const Case cases[] = {{1024, 16, 64, 16, false}, {1024, 4, 256, 8, false}, {-5, 16, 0, 16, false},
                          {100, 0, 0, 8, true},      {4000000, 8, 10000, 8, false}};
    for (const Case& c : cases)
    {
        LogCapture log;
        details->SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(details->GetPatchCount(), c.patches) << c.resolution << "/" << c.perPatch;
        EXPECT_EQ(details->GetPatchSamples(), c.samples) << c.resolution << "/" << c.perPatch;
        EXPECT_EQ(details->GetPatches().size(), static_cast<std::size_t>(c.patches) * c.patches);
        EXPECT_EQ(log.Count(), c.error ? 1u : 0u);
    }
    // The last case leaves 10000 x 10000 patches, so the grid is set back to none before teardown.
    details->SetDetailResolution(0, 8);
}

TEST_F(DetailDatabaseTest, LayersAreWrittenClampedAndEmptySlotsGo)
{
    SetPrototypes({Billboard(), Billboard(), Billboard(), Billboard()});
    details->SetDetailResolution(16, 8); // 2 x 2 patches of 8 x 8 cells
    // Cell (9, 3) is cell (1, 3) of patch (1, 0), stored at index 0 * 2 + 1 = 1. Counts are held
    // to one byte: 300 is kept as 255 and -5 as 0.
    SetCell(9, 3, 2, 300);
    SetCell(10, 3, 2, -5);
    SetCell(11, 3, 2, 7);
    std::vector<int> read(3, -1);
    details->GetLayer(9, 3, 3, 1, 2, read.data());
    EXPECT_EQ(read, (std::vector<int>{255, 0, 7}));
    EXPECT_EQ(details->GetPatches()[1].layerIndices, (std::vector<std::uint8_t>{2}));

    // Zeros into a layer the patch lacks: added and removed again.
    const std::vector<int> zeros(64, 0);
    // The block from (8, 0) covers exactly the 64 cells of patch (1, 0), so a slot left behind for
    // layer 0 would show in both checks below.
    details->SetLayers(8, 0, 8, 8, 0, zeros.data());
    EXPECT_EQ(details->GetPatches()[1].layerIndices, (std::vector<std::uint8_t>{2}));
    // One layer of 8 x 8 counts. With a leftover second slot there would be 128.
    EXPECT_EQ(details->GetPatches()[1].numberOfObjects.size(), 64u);
    // Emptying the last cells removes the slot.
    details->SetLayers(9, 3, 3, 1, 2, zeros.data());
    // The three zeros cover cells 9 to 11, which held the patch's last counts. IsPatchEmpty takes
    // patch coordinates, not cells.
    EXPECT_TRUE(details->IsPatchEmpty(1, 0));
    // Patches without the layer leave the map as it was.
    std::vector<int> untouched(4, 42);
    // Patch (0, 0) has no slot for layer 2 and is skipped rather than read as zeros, so a caller
    // that wants zeros must fill its map beforehand.
    details->GetLayer(0, 0, 2, 2, 2, untouched.data());
    EXPECT_EQ(untouched, (std::vector<int>(4, 42)));
}

// Blocks wholly outside the grid are refused, and never read from or written
// to, whatever the layer holds at the edge.
TEST_F(DetailDatabaseTest, BlocksPastTheGridTouchNothing)
{
    const std::string kOutside = "Detail layer block outside the detail grid in DetailDatabase.SetLayers";
    SetPrototypes({Billboard()});
    details->SetDetailResolution(16, 8);
    // With 9 in every cell a stray access would show: clamping a read to the border would return 9
    // instead of -1, and clamping a write would turn a border 9 into 1.
    Fill(0, 9);
    MakeUser(*terrain);
    // Messages from the setup are dropped here, so the check at the end sees just what the refused
    // writes might send.
    TerrainChangeProbe::Received().clear();
    const std::vector<int> ones(4, 1);
    // Valid cells run from 0 to 15. The block at 16 starts on the first cell outside, and the one
    // at -2 with width 2 covers -2 and -1, ending just before the grid.
    for (const auto& [x, y] : {std::pair{16, 0}, std::pair{0, 16}, std::pair{40, 40}, std::pair{-2, 0}})
    {
        LogCapture log;
        details->SetLayers(x, y, 2, 2, 0, ones.data());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{kOutside}) << x << ", " << y;
        std::vector<int> read(4, -1);
        details->GetLayer(x, y, 2, 2, 0, read.data());
        EXPECT_EQ(read, std::vector<int>(4, -1)) << x << ", " << y;
    }
    std::vector<int> edge(1, -1);
    details->GetLayer(15, 15, 1, 1, 0, edge.data());
    EXPECT_EQ(edge[0], 9);
    EXPECT_TRUE(TerrainChangeProbe::Received().empty());
}

TEST_F(DetailDatabaseTest, UsersSeeTheChangedPatchesDirtyWhileTold)
{
    SetPrototypes({Billboard()});
    details->SetDetailResolution(16, 8);
    MakeUser(*terrain);
    std::vector<bool> dirtySeen;
    TerrainChangeProbe::OnMessage() = [&] {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                dirtySeen.push_back(details->IsPatchDirty(x, y));
    };
    // 12 / 8 = 1 on both axes, so the write falls in patch (1, 1). The callback visits (0, 0), (1,
    // 0), (0, 1), (1, 1), which puts the one true last, and a second message would add four more
    // entries.
    SetCell(12, 12, 0, 3);
    EXPECT_EQ(TerrainChangeProbe::Received().back().second, 16);
    EXPECT_EQ(dirtySeen, (std::vector<bool>{false, false, false, true}));
    // The dirty flags last only while users are told. A user that wants to reload changed patches
    // must do it inside the message, since afterwards nothing marks them.
    EXPECT_FALSE(details->IsPatchDirty(1, 1));
}

TEST_F(DetailDatabaseTest, BadLayerRequestsAreReported)
{
    SetPrototypes({Billboard()});
    MakeUser(*terrain);
    TerrainChangeProbe::Received().clear();
    int value = 1;
    {
        // The grid is still 0 x 0 here, and each of the three calls reports that once. The capture
        // ends with this block, so these messages stay out of the second log.
        LogCapture log;
        details->SetLayers(0, 0, 1, 1, 0, &value);
        EXPECT_EQ(details->GetSupportedLayers(0, 0, 1, 1, nullptr), 0);
        details->GetLayer(0, 0, 1, 1, 0, &value);
        EXPECT_EQ(log.Messages(), std::vector<std::string>(3, "Terrain has zero detail resolution"));
    }
    details->SetDetailResolution(16, 8);
    LogCapture log;
    // With one prototype 0 is the only valid layer, so 1 tests the upper limit and -1 the lower
    // one. Neither may write a cell or tell a user.
    details->SetLayers(0, 0, 1, 1, 1, &value);
    details->SetLayers(0, 0, 1, 1, -1, &value);
    details->RemoveDetailPrototype(0);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Detail index out of bounds in DetailDatabase.SetLayers",
                                                        "Detail index out of bounds in DetailDatabase.SetLayers",
                                                        "only implemented in editor"}));
    EXPECT_TRUE(TerrainChangeProbe::Received().empty());
    EXPECT_TRUE(details->IsPatchEmpty(0, 0));
    EXPECT_EQ(details->GetDetailPrototypes().size(), 1u);
}

TEST_F(DetailDatabaseTest, SupportedLayersAreListedInOrderAndStaleIndicesIgnored)
{
    SetPrototypes({Billboard(), Billboard(), Billboard(), Billboard()});
    details->SetDetailResolution(16, 8);
    // Patches (0, 0) and (1, 0) both get layer 3 and patch (1, 1) gets layer 1. Layer 3 is counted
    // once, giving 2, and the list is sorted by index, not by the order of writing or of patches.
    // A null output asks for the count alone, so a caller can size its array first.
    SetCell(1, 1, 3, 1);
    SetCell(9, 9, 1, 1);
    SetCell(9, 1, 3, 1);
    ASSERT_EQ(details->GetSupportedLayers(0, 0, 16, 16, nullptr), 2);
    int out[2] = {};
    details->GetSupportedLayers(0, 0, 16, 16, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 3);
    // Fewer prototypes leave the patches as they are; their stale layer names nothing.
    SetPrototypes({Billboard(), Billboard()});
    // Layer 3 is still stored in two patches but is no longer below the prototype count of 2, so
    // just layer 1 is listed.
    EXPECT_EQ(details->GetSupportedLayers(0, 0, 16, 16, out), 1);
    EXPECT_EQ(out[0], 1);
    // The only layer in patch (0, 0) is the stale 3. Building a mesh must skip it instead of
    // indexing past the prototypes.
    EXPECT_EQ(PatchMesh(0, 0, kDetailBillboard, 1), nullptr);
}

TEST_F(DetailDatabaseTest, PrototypesArePreparedAndPackedIntoTheAtlas)
{
    DetailPrototype grass = Billboard();
    grass.prototypeTexture = SolidTexture(ColorRGBA32(200, 0, 0, 255));
    GameObject& twoMaterials = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
    auto* renderer = static_cast<Renderer*>(twoMaterials.QueryComponent(Renderer::kClassID));
    renderer->SetMaterialCount(2);
    DetailPrototype mesh;
    mesh.usePrototypeMesh = 1;
    mesh.renderMode = kDetailMeshLit;
    mesh.prototype = &twoMaterials;
    LogCapture log;
    // Entry 0 has no texture and entry 3 has two materials. Both stay in the list without geometry
    // and without a message, because removing them would shift the layer numbers of the entries
    // behind them.
    SetPrototypes({Billboard(false), Billboard(), grass, mesh});
    EXPECT_EQ(log.Count(), 0u);
    const std::vector<DetailPrototype>& prepared = details->GetDetailPrototypes();
    EXPECT_TRUE(prepared[0].vertices.empty());
    EXPECT_TRUE(prepared[3].vertices.empty());
    ASSERT_EQ(prepared[1].vertices.size(), 4u);
    // The bottom corners 0 and 3 are darker and have alpha 0, the top corners 1 and 2 are white
    // with alpha 255. The order must match the triangle list and the uvs, where 0 and 2 are
    // opposite corners.
    EXPECT_EQ(prepared[1].colors, (std::vector<ColorRGBA32>{{160, 160, 160, 0}, {255, 255, 255, 255},
                                                            {255, 255, 255, 255}, {160, 160, 160, 0}}));
    EXPECT_EQ(prepared[1].triangles, (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(prepared[1].vertices[2], Vector3f(0.5f, 1, 0));
    // The two textures share the atlas: each quad's uvs span its own part.
    Texture2D* atlas = details->GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    for (int i : {1, 2})
    {
        const Vector2f low = prepared[static_cast<std::size_t>(i)].uvs[0];
        const Vector2f high = prepared[static_cast<std::size_t>(i)].uvs[2];
        EXPECT_GE(low.x, 0.0f);
        EXPECT_LE(high.x, 1.0f);
        EXPECT_LT(low.x, high.x);
        EXPECT_LT(low.y, high.y);
        // An area below 1 means that neither quad covers the whole atlas, as it would with a
        // texture of its own.
        EXPECT_LT((high.x - low.x) * (high.y - low.y), 1.0f) << i;
    }
    EXPECT_NE(prepared[1].uvs[0], prepared[2].uvs[0]);
    EXPECT_FALSE(details->IsPrototypesDirty());
}

TEST_F(DetailDatabaseTest, PatchMeshInstancesByHand)
{
    const Vector3f size = terrain->GetHeightmap().GetSize();
    // Height rises three times as fast along x as along y, so a lookup with swapped axes would
    // give a different height below.
    FillHeights(*terrain, [](int x, int y) { return static_cast<float>(x * 3 + y) / 200.0f; });
    SetPrototypes({Billboard()});
    details->SetDetailResolution(8, 8); // one patch of 8 x 8 cells
    SetCell(1, 0, 0, 1);
    const Mesh* mesh = PatchMesh(0, 0, kDetailBillboard, 0.5f);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetChannelMask(), 0x3Fu);
    EXPECT_EQ(mesh->GetHideFlags(), 13);
    std::vector<Vector2f> terrainUV(4);
    std::vector<Vector3f> positions(4);
    mesh->GetUV(1, terrainUV.data());
    mesh->GetVertices(positions.data());
    // Cell (1, 0) spans 0.125 to 0.25 in u and 0 to 0.125 in v, and the instance lies inside it.
    // The exact values pin the placement sequence: a change in seed or in the order of draws moves
    // all detail and fails here.
    EXPECT_NEAR(terrainUV[0].x, 0.2499606f, 1e-6f);
    EXPECT_NEAR(terrainUV[0].y, 0.0967828f, 1e-6f);
    const float u = terrainUV[0].x;
    const float v = terrainUV[0].y;
    // A billboard vertex holds the instance's ground point and its corner offset is kept in the
    // tangent, so vertex 3 lies at the place given by the uv of vertex 0.
    EXPECT_EQ(positions[3], Vector3f(u * size.x, terrain->GetHeightmap().GetInterpolatedHeight(u, v), v * size.z));

    // Cell (0, 0) rounds its one instance away at half density.
    SetCell(1, 0, 0, 0);
    // The same count of 1 at density 0.5 gave an instance in cell (1, 0) but gives none here, so
    // rounding depends on the cell. With no instance left the result is null, not an empty mesh.
    SetCell(0, 0, 0, 1);
    EXPECT_EQ(PatchMesh(0, 0, kDetailBillboard, 0.5f), nullptr);

    // At full density every count is met, and the same patch comes out the same.
    const std::vector<int> counts = {3, 0, 5, 1, 2, 7, 0, 4};
    details->SetLayers(0, 2, 8, 1, 0, counts.data());
    const Mesh* first = PatchMesh(0, 0, kDetailBillboard, 1);
    const Mesh* second = PatchMesh(0, 0, kDetailBillboard, 1);
    // The leading 1 is cell (0, 0), still set from above, and the row adds 22, so 23 quads make 92
    // vertices.
    ASSERT_EQ(first->GetVertexCount(), 4u * (1 + 3 + 5 + 1 + 2 + 7 + 4));
    std::vector<Vector3f> a(first->GetVertexCount());
    std::vector<Vector3f> b(second->GetVertexCount());
    first->GetVertices(a.data());
    second->GetVertices(b.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(PatchMesh(0, 0, kDetailMeshGrass, 1), nullptr);
}

TEST_F(DetailDatabaseTest, GrassOnlyPatchesHaveNoBillboardOrLitMesh)
{
    GameObject& prefab = MakeDetailPrefab();
    DetailPrototype grass;
    grass.usePrototypeMesh = 1;
    grass.prototype = &prefab;
    grass.renderMode = kDetailMeshGrass;
    SetPrototypes({grass});
    ASSERT_EQ(details->GetDetailPrototypes()[0].vertices.size(), 3u);
    details->SetDetailResolution(8, 8);
    Fill(0, 2);
    EXPECT_EQ(PatchMesh(0, 0, kDetailBillboard, 1), nullptr);
    EXPECT_EQ(PatchMesh(0, 0, kDetailMeshLit, 1), nullptr);
    const Mesh* mesh = PatchMesh(0, 0, kDetailMeshGrass, 1);
    ASSERT_NE(mesh, nullptr);
    // 3 vertices per instance, 2 instances per cell and 8 x 8 cells make 384. The mask lacks the
    // 0x20 bit that the billboard mesh has.
    EXPECT_EQ(mesh->GetVertexCount(), 3u * 2 * 64);
    EXPECT_EQ(mesh->GetChannelMask(), 0x1Fu);
}

TEST_F(DetailDatabaseTest, ABillboardPatchStopsAtTheVertexBudgetAndItsBoundsHoldTheQuads)
{
    DetailPrototype tall = Billboard();
    tall.minWidth = 2;
    tall.maxWidth = 4;
    tall.minHeight = 3;
    tall.maxHeight = 5;
    SetPrototypes({tall});
    details->SetDetailResolution(16, 16); // one patch of 16 x 16 cells
    // 256 cells of 255 ask for 65,280 quads, far more than the 12,500 that fit into 50,000
    // vertices, so the budget and not the counts ends the mesh.
    Fill(0, 255);
    const Mesh* mesh = PatchMesh(0, 0, kDetailBillboard, 1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 50000u) << "12,500 instances";

    std::vector<Vector3f> positions(mesh->GetVertexCount());
    std::vector<Vector4f> corners(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    mesh->GetTangents(corners.data());
    const AABB& bounds = mesh->GetBounds();
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        // The quad's corner at its full size, turned to face any way about y.
        const float reach = std::abs(corners[i].x);
        // Positions alone lie on the ground, so bounds taken from them would cull quads whose tops
        // or sides are still in view. The sideways reach is tested along both x and z because the
        // quad turns with the camera.
        const Vector3f top = positions[i] + Vector3f(0, corners[i].y, 0);
        ASSERT_LE(top.y, bounds.GetMax().y + 1e-4f);
        ASSERT_LE(positions[i].x + reach, bounds.GetMax().x + 1e-4f);
        ASSERT_GE(positions[i].x - reach, bounds.GetMin().x - 1e-4f);
        ASSERT_LE(positions[i].z + reach, bounds.GetMax().z + 1e-4f);
        ASSERT_GE(positions[i].z - reach, bounds.GetMin().z - 1e-4f);
    }
}

TEST_F(DetailDatabaseTest, AStoredAtlasIsPackedWhileLoadingAndRegisteredByTheAwake)
{
    Texture2D* red = SolidTexture(ColorRGBA32(200, 0, 0, 255));
    Texture2D* green = SolidTexture(ColorRGBA32(0, 200, 0, 255));
    DetailPrototype first = Billboard();
    first.prototypeTexture = red;
    DetailPrototype second = Billboard();
    second.prototypeTexture = green;
    // Writing straight into the stored lists skips SetDetailPrototypes, so no atlas exists yet and
    // the load steps below have to make it.
    details->GetDetailPrototypes() = {first, second};
    details->GetPreloadTextureAtlasData() = {red, green};

    terrain->ThreadAwake();
    Texture2D* atlas = details->GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    // Packing happens in ThreadAwake, but the texture gets its id only in FinishLoad. The pointer
    // must stay the same between them, since the uvs already refer to this packing.
    EXPECT_EQ(atlas->GetInstanceID(), 0) << "not registered on the loading thread";
    terrain->FinishLoad(kDidLoadThreaded);
    EXPECT_EQ(details->GetAtlasTexture(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    EXPECT_FALSE(details->IsPrototypesDirty());
    // Each quad's uvs lie in its own packed rectangle.
    const Vector2f firstTop = details->GetDetailPrototypes()[0].uvs[2];
    const Vector2f secondBottom = details->GetDetailPrototypes()[1].uvs[0];
    EXPECT_LE(firstTop.x, 1.0f);
    // A top corner of (1, 1) or a second bottom corner of (0, 0) would mean that the uvs were
    // never moved into the packed rectangles.
    EXPECT_NE(firstTop, Vector2f(1, 1));
    EXPECT_NE(secondBottom, Vector2f(0, 0));
}

TEST_F(DetailDatabaseTest, AStoredAtlasWithAMissingTextureIsNotPreloaded)
{
    // One null entry refuses the whole preload. The stored list is not packed without it.
    details->GetPreloadTextureAtlasData() = {SolidTexture(ColorRGBA32(1, 2, 3, 255)), PPtr<Texture2D>()};
    details->SetupPreloadedAtlas();
    EXPECT_EQ(details->GetAtlasTexture(), nullptr);
}
