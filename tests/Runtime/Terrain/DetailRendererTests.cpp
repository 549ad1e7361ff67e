/*
 * Renders terrain details through cameras and checks which patch meshes are cached, which are
 * queued for drawing, and with which material properties. Each Render call builds the patches in a
 * window around the camera, queues the visible ones and drops entries that left the window. Meshes
 * stay cached per mode until they are evicted or reloaded, so a new density or layer change has no
 * effect on them before that. Tests set prototypes, then the resolution, then the counts, and
 * create the renderer on top.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Terrain/TerrainShaders.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

namespace
{
// A 32 x 32 m terrain with 4 x 4 detail patches of 8 x 8 cells, one
// billboard in every cell.
class DetailRendererTest : public TerrainCameraTest
{
protected:
    void SetUp() override
    {
        TerrainCameraTest::SetUp();
        terrain = &MakeTerrain();
        terrain->GetHeightmap().SetSize(Vector3f(32, 10, 32));
        details = &terrain->GetDetailDatabase();
    }
    void TearDown() override
    {
        // The renderer destroys its materials when it goes, so it is released while the objects of
        // the base fixture still exist.
        renderer.reset();
        TerrainCameraTest::TearDown();
    }

    void MakeDetails(std::vector<DetailPrototype> prototypes, int count = 1)
    {
        // Prototypes and the resolution come before the counts, because SetLayers refuses unknown
        // layers and an empty grid. Each layer gets the same 32 x 32 map.
        details->SetDetailPrototypes(prototypes);
        details->SetDetailResolution(32, 8);
        const std::vector<int> map(32 * 32, count);
        for (int layer = 0; layer < static_cast<int>(prototypes.size()); ++layer)
            details->SetLayers(0, 0, 32, 32, layer, map.data());
    }
    DetailPrototype Billboard()
    {
        DetailPrototype prototype;
        prototype.renderMode = kDetailBillboard;
        prototype.prototypeTexture = SolidTexture(ColorRGBA32(40, 200, 40, 255));
        return prototype;
    }
    DetailPrototype FromPrefab(int mode)
    {
        DetailPrototype prototype;
        prototype.renderMode = mode;
        prototype.usePrototypeMesh = 1;
        prototype.prototype = &MakeDetailPrefab();
        return prototype;
    }
    DetailRenderer& MakeRenderer()
    {
        // The 3 comes back as the lightmap index of what is queued. A second call replaces the
        // renderer, so earlier references to it end there.
        renderer = std::make_unique<DetailRenderer>(terrain, Vector3f::zero, 3);
        return *renderer;
    }
    static std::vector<std::pair<int, int>> Cached(const DetailRenderer& renderer, int mode)
    {
        std::vector<std::pair<int, int>> patches;
        // Entries come in key order, which runs row by row: (1, 1), (2, 1), (3, 1), then (1, 2).
        // Patch (0, 0) has key 0, which other tests use directly.
        for (const auto& [key, entry] : renderer.GetCache(mode))
            patches.emplace_back(entry.x, entry.y);
        return patches;
    }
    static Vector4f PropertyOf(const BaseRenderer& queued, const char* name)
    {
        const MaterialPropertyBlock& block = *queued.GetCustomProperties();
        // Values are stored as one flat float array and each property knows where it starts.
        // Components beyond its columns are returned as 0, so a single float comes back in x.
        for (const MaterialPropertyBlock::Property& property : block.GetProperties())
            if (property.id == FastPropertyName(name).index)
            {
                const float* values = &block.GetFloats()[static_cast<std::size_t>(property.firstFloat)];
                return Vector4f(values[0], property.columns > 1 ? values[1] : 0, property.columns > 2 ? values[2] : 0,
                                property.columns > 3 ? values[3] : 0);
            }
        // A missing property fails the test but still returns zeros, so the remaining checks run.
        ADD_FAILURE() << name;
        return Vector4f();
    }

    TerrainData* terrain = nullptr;
    DetailDatabase* details = nullptr;
    std::unique_ptr<DetailRenderer> renderer;
};
} // namespace

TEST_F(DetailRendererTest, MakesItsThreeMaterialsWithTheCutoff)
{
    ScopedTerrainShaders shaders;
    DetailRenderer& made = MakeRenderer();
    // The order must match the mode numbers, since the mode is used as the index.
    const char* names[] = {TerrainShaders::kBillboardDetailName, TerrainShaders::kVertexLitDetailName,
                           TerrainShaders::kGrassDetailName};
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
    {
        Material* material = made.GetMaterial(mode);
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->GetShader()->GetName(), names[mode]);
        EXPECT_EQ(material->GetHideFlags(), 13);
        EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Cutoff").index), 0.375f);
    }
    // The id is taken before the reset because the material pointer is dead afterwards. A lookup
    // by id can still show that the object is gone.
    const int id = made.GetMaterial(0)->GetInstanceID();
    renderer.reset();
    EXPECT_EQ(LookUpLoadedObject(id), nullptr);
}

TEST_F(DetailRendererTest, AViewDistanceOfZeroKeepsAWindowOfOnePatchEachWay)
{
    ScopedTerrainShaders shaders;
    MakeDetails({Billboard()});
    DetailRenderer& made = MakeRenderer();
    // In patch (1, 1), under the billboards' tops.
    Camera& camera = MakeCamera(Vector3f(12, 0.5f, 12));
    // Distance 0 admits only bounds that contain the camera, which is why its height of 0.5
    // matters. The 5 must come back as the layer of the queued renderer.
    made.Render(camera, 0, 5, 1);
    // Patches are 8 m wide, so x = 12 lies at 1.5, and the expected window is 2 with one patch on
    // each side, 1 to 3. All nine meshes are built and cached although just one is drawn.
    EXPECT_EQ(Cached(made, kDetailBillboard),
              (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
    // Only the patch whose bounds hold the camera is drawn.
    ASSERT_EQ(camera.GetFrameRenderers().size(), 1u);
    const auto* queued = static_cast<const IntermediateRenderer*>(camera.GetFrameRenderers()[0]);
    EXPECT_EQ(queued->GetMesh(), made.GetCache(kDetailBillboard).begin()->second.mesh);
    EXPECT_EQ(queued->GetLayer(), 5);
    EXPECT_FALSE(queued->GetCastShadows());
    EXPECT_TRUE(queued->GetReceiveShadows());
    EXPECT_EQ(queued->GetLightmapIndex(), 3);
    EXPECT_EQ(queued->GetMaterial(0).Resolve(), made.GetMaterial(kDetailBillboard));
    EXPECT_EQ(made.GetMaterial(kDetailBillboard)->GetTexture(FastPropertyName("_MainTex").index),
              details->GetAtlasTexture());

    // Outside the terrain the window is clamped to the border patches.
    MoveCamera(camera, Vector3f(-100, 1, -100));
    // Both ends of the window lie below 0 and are clamped to 0, leaving one patch. The nine
    // entries from before are outside it and are gone when the call returns.
    made.Render(camera, 10, 0, 1);
    EXPECT_EQ(Cached(made, kDetailBillboard), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(DetailRendererTest, AnEntryThatLeftTheWindowIsDrawnOnceMoreThenEvicted)
{
    ScopedTerrainShaders shaders;
    MakeDetails({Billboard()});
    DetailRenderer& made = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(4, 1, -20));
    made.Render(camera, 40, 0, 1);
    const std::size_t drawn = camera.GetFrameRenderers().size();
    EXPECT_GT(drawn, 0u);
    // Kept as an id, because the mesh is destroyed during the next Render and its pointer must not
    // be used after that.
    const int meshID = made.GetCache(kDetailBillboard).at(0).mesh->GetInstanceID();

    // Far up in the other corner: (0, 0) leaves the window but was visible.
    MoveCamera(camera, Vector3f(31, 1, 31));
    // x = 31 lies at 31 / 8 = 3.9 and distance 0 adds one patch each way, so the window is far
    // from patch (0, 0). Eviction happens after drawing, which leaves the queued renderer with a
    // mesh that no longer resolves.
    made.Render(camera, 0, 0, 1);
    bool drewTheOldPatch = false;
    for (BaseRenderer* queued : camera.GetFrameRenderers())
        drewTheOldPatch |= static_cast<IntermediateRenderer*>(queued)->GetMesh() == nullptr;
    EXPECT_TRUE(drewTheOldPatch) << "its mesh is gone by the end of the call";
    EXPECT_EQ(made.GetCache(kDetailBillboard).count(0), 0u);
    EXPECT_EQ(LookUpLoadedObject(meshID), nullptr);
}

TEST_F(DetailRendererTest, TheDensityTakesEffectWhenThePatchesAreMadeAgain)
{
    ScopedTerrainShaders shaders;
    MakeDetails({Billboard()}, 4);
    DetailRenderer& made = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(4, 1, 4));
    made.Render(camera, 5, 0, 1);
    const Mesh* full = made.GetCache(kDetailBillboard).at(0).mesh;
    // 4 vertices per quad, 4 quads per cell and 64 cells make 1024. At density 0.25 each cell
    // keeps one quad, which gives 256.
    EXPECT_EQ(full->GetVertexCount(), 4u * 4 * 64);
    // The density is used when a mesh is built and does not invalidate the cache, so whoever
    // changes it must also call ReloadAllDetails.
    made.Render(camera, 5, 0, 0.25f);
    EXPECT_EQ(made.GetCache(kDetailBillboard).at(0).mesh, full);
    made.ReloadAllDetails();
    EXPECT_TRUE(made.GetCache(kDetailBillboard).empty());
    made.Render(camera, 5, 0, 0.25f);
    EXPECT_EQ(made.GetCache(kDetailBillboard).at(0).mesh->GetVertexCount(), 4u * 64);

    // A user told of a layer change drops the changed patch's meshes only.
    const std::size_t cached = made.GetCache(kDetailBillboard).size();
    MakeUser(*terrain);
    TerrainChangeProbe::OnMessage() = [&made] { made.ReloadDirtyDetails(); };
    const int none = 0;
    // Cell (2, 2) lies in patch (0, 0), key 0. The reload runs inside the message sent by
    // SetLayers, as the patch is marked dirty only then, and the other entries must survive.
    details->SetLayers(2, 2, 1, 1, 0, &none);
    EXPECT_EQ(made.GetCache(kDetailBillboard).count(0), 0u);
    EXPECT_EQ(made.GetCache(kDetailBillboard).size(), cached - 1);
}

TEST_F(DetailRendererTest, EachModeGetsItsOwnWaveAndDistance)
{
    ScopedTerrainShaders shaders;
    MakeDetails({Billboard(), FromPrefab(kDetailMeshLit), FromPrefab(kDetailMeshGrass)});
    DetailRenderer& made = MakeRenderer();
    // The camera stands 2 m in front of the terrain edge and looks along +z, so with a distance of
    // 4 the first row of patches is in reach for all three modes.
    Camera& camera = MakeCamera(Vector3f(4, 1, -2));
    made.Render(camera, 4, 0, 1);
    // The waving amount is 0.5: 3 for the waving modes.
    std::vector<float> amounts(3, -1.0f);
    // The amounts start at -1, so a mode that never gets queued fails the final comparison.
    // Starting at 0 would hide a missing vertex lit mesh, whose expected amount is 0.
    for (BaseRenderer* queued : camera.GetFrameRenderers())
    {
        const Material* material = queued->GetMaterial(0).Resolve();
        for (int mode = 0; mode < 3; ++mode)
            if (material == made.GetMaterial(mode))
                amounts[static_cast<std::size_t>(mode)] = PropertyOf(*queued, "_WaveAndDistance").z;
        EXPECT_FLOAT_EQ(PropertyOf(*queued, "_WaveAndDistance").w, 16.0f);
        EXPECT_FLOAT_EQ(PropertyOf(*queued, "_CameraPosition").w, 1.0f / 16);
        // The view distance of 4 is passed on squared: 16 here and in the wave property, and its
        // inverse 1 / 16 beside the camera position.
        EXPECT_FLOAT_EQ(PropertyOf(*queued, "_maxDistanceSqr").x, 16.0f);
        // A camera looking along +z: billboards face it upright.
        EXPECT_EQ(PropertyOf(*queued, "_CameraRight"), Vector4f(1, 0, 0, 0));
        EXPECT_EQ(PropertyOf(*queued, "_CameraUp"), Vector4f(0, 1, 0, 0));
        const Vector4f camera = PropertyOf(*queued, "_CameraPosition");
        EXPECT_EQ(Vector3f(camera.x, camera.y, camera.z), Vector3f(4, 1, -2));
    }
    EXPECT_EQ(amounts, (std::vector<float>{3.0f, 0.0f, 3.0f}));
}

TEST_F(DetailRendererTest, WaveTimeAdvancesOnlyWhilePlaying)
{
    ScopedTerrainShaders shaders;
    MakeDetails({Billboard()});
    DetailRenderer& made = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(4, 1, 4));
    ManualClock clock;
    TimeManager* time = NewTestObject<TimeManager>();
    time->SetClock(&clock);
    time->ResetTime();
    Object* previous = GetGlobalManager(kTimeManagerSlot);
    SetGlobalManager(kTimeManagerSlot, time);
    time->Update();
    // The renderer reads the frame time from the global time manager, so a test manager with a
    // manual clock takes its slot. The final check needs a delta above zero.
    time->Update();
    const bool wasPlaying = GetPlayingFlag();

    SetPlayingFlag(false);
    made.Render(camera, 5, 0, 1);
    // The first Render draws while not playing and must leave the wave time at 0, so the value
    // checked next comes from a single step.
    EXPECT_EQ(made.GetWaveTime(), 0.0f);
    SetPlayingFlag(true);
    made.Render(camera, 5, 0, 1);
    EXPECT_FLOAT_EQ(made.GetWaveTime(), 0.5f * time->GetDeltaTime() * 0.05f);
    EXPECT_GT(made.GetWaveTime(), 0.0f);

    // The playing flag and the manager slot are global and outlive the test, so both are put back.
    // The checks above are EXPECT and not ASSERT, as a fatal failure would return early and skip
    // this.
    SetPlayingFlag(wasPlaying);
    // The slot is switched back before the manager is destroyed, so it never points to a dead
    // object. The clock on the stack outlives the manager too.
    SetGlobalManager(kTimeManagerSlot, previous);
    DestroySingleObject(time);
}

TEST_F(DetailRendererTest, WithoutBillboardSupportTheMeshModesStillDraw)
{
    // The second argument turns billboard support off. The billboard mode must then build no
    // meshes at all, while the grass mesh, which shares the same cells, is cached and queued as
    // usual.
    ScopedTerrainShaders shaders(true, false);
    MakeDetails({Billboard(), FromPrefab(kDetailMeshGrass)});
    DetailRenderer& made = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(4, 1, -2));
    made.Render(camera, 8, 0, 1);
    EXPECT_TRUE(made.GetCache(kDetailBillboard).empty());
    EXPECT_FALSE(made.GetCache(kDetailMeshGrass).empty());
    EXPECT_FALSE(camera.GetFrameRenderers().empty());
}

TEST_F(DetailRendererTest, NothingIsDrawnWithoutDetailsOrTerrain)
{
    ScopedTerrainShaders shaders;
    DetailRenderer& made = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(4, 1, 4));
    // No resolution was set, so there are no patches even though the view distance of 50 would
    // cover the whole terrain.
    made.Render(camera, 50, 0, 1);
    EXPECT_TRUE(camera.GetFrameRenderers().empty());

    // A null terrain is allowed. Each call returns without work, and GetPatch gives back an entry
    // marked empty, so callers need no check of their own.
    DetailRenderer orphan(PPtr<TerrainData>(), Vector3f::zero, 0);
    orphan.Render(camera, 50, 0, 1);
    orphan.ReloadDirtyDetails();
    EXPECT_TRUE(orphan.GetPatch(0, 0, kDetailBillboard, 1).empty);
    EXPECT_TRUE(camera.GetFrameRenderers().empty());
}
