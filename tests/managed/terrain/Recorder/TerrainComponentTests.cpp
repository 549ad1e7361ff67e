/*
 * Drives managed terrain components through culls and compares, as text, the calls they make on
 * their renderer handles. The native side of those handles is replaced by recorders, while the
 * terrain asset, the camera and the game objects are real. A test usually makes terrains, culls
 * once so that their renderer sets exist and get names, changes something, and then looks at the
 * calls made since the last look. Looking empties the shared list, so the order of looks matters.
 * Scripted results are also shared by the whole program and are put back at teardown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/SavedGlobalManager.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/managed/terrain/Recorder/TerrainCallRecording.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Terrain components on game objects culled for a camera the test makes
// current, their renderer handles recording; the heightmap renderers of the
// first two terrains show as "first" and "second" once they are made.
class TerrainComponentTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        // Must come before any terrain member is called, because a call is bound to its native
        // side on first use.
        RecordTerrainCalls();
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_RenderManager = NewTestObject<RenderManager>();
        // The slot's earlier manager was saved when the fixture was constructed, before this line
        // replaces it.
        SetGlobalManager(kRenderManagerSlot, m_RenderManager);
        // Time comes from the manual clock from here on, so frames pass only when a test advances
        // them.
        m_Time->SetClock(&m_Clock);
        m_Time->ResetTime();
        m_Time->Update();
        m_Data = TerrainData::CreateFromScript(nullptr);
        // Needs the render manager made above, which is told to use the new camera.
        m_Camera = AddCamera();
        // The renderers answer with a live asset: their sets stay.
        ScriptRecordedResult("MirunEngine.TerrainRenderer::get_terrainData", Pin(WrapNativeObject(m_Data)));
        // Drops what the setup itself caused, so a test's first look starts empty.
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // Runs while the asset, the render manager and the device are still there, since
        // components may use them as they go; the calls this makes are thrown away next.
        MonoBehaviourTest::TearDown();
        TakeRecordedCalls();
        // Results stay scripted beyond the fixture. Left alone, this one would hand later tests
        // the address of a wrapper whose pin is about to be freed.
        ScriptRecordedResult("MirunEngine.TerrainRenderer::get_terrainData", std::uint64_t{0});
        ScriptRecordedResult("MirunEngine.TerrainData::INTERNAL_CALL_RemoveTrees", std::uint64_t{0});
        for (std::uint32_t handle : m_Pins)
            mono_gchandle_free(handle);
        DestroySingleObject(m_Data);
        m_Time->SetClock(nullptr);
        // The slot is restored before the manager is destroyed, so it does not point at a dead
        // object.
        m_PreviousRenderManager.Restore();
        DestroySingleObject(m_RenderManager);
        SetGfxDevice(m_PreviousDevice);
    }

    Camera* AddCamera()
    {
        GameObject& holder = MakeGameObject();
        AddComponentsByName(holder, {"Camera"});
        Camera* camera = holder.QueryComponent<Camera>();
        // The newest camera becomes the current one; a test that adds a second must switch back
        // itself.
        m_RenderManager->SetCurrentCamera(camera);
        return camera;
    }

    // Held still, so the recorded address stays the object's.
    MonoObject* Pin(MonoObject* object)
    {
        // The handle also keeps the object alive, which a bare address in a scripted result would
        // not. TearDown frees the handles.
        m_Pins.push_back(mono_gchandle_new(object, 1));
        return object;
    }

    static MonoObject* Call(const char* method, std::initializer_list<void*> arguments)
    {
        MonoObject* result = nullptr;
        EXPECT_EQ(CallManagedStatic(Cases(), method, arguments, &result), "") << method;
        return result;
    }
    static void Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        EXPECT_EQ(RunManagedCase(Cases(), method, arguments), "") << method;
    }
    static MonoClass* Cases() { return GetTestMonoManager().FindClassInAssemblies("TerrainComponentCases", ""); }
    // Takes a boxed int, not null: the unboxed pointer leads into the object and is read at once.
    static int Int(MonoObject* boxed) { return *static_cast<int*>(mono_object_unbox(boxed)); }

    MonoObject* MakeTerrain()
    {
        GameObject& holder = MakeGameObject();
        // Kept in order of creation, so front() is the first terrain's object and back() the
        // latest one's. The terrains made here share one asset.
        m_Holders.push_back(&holder);
        return Pin(Call("Make", {WrapNativeObject(&holder), WrapNativeObject(m_Data)}));
    }

    // Culls everything once so the sets exist, and names the first two
    // terrains' heightmap renderers.
    void CullAndName(MonoObject* first, MonoObject* second = nullptr)
    {
        // Names are addresses of the renderers that exist now. When a set is released and made
        // again, the new renderer shows as "other" until this is called again.
        Run("CullEverything");
        m_Receivers.first = Pin(Call("Heightmap", {first}));
        if (second != nullptr)
            m_Receivers.second = Pin(Call("Heightmap", {second}));
        TakeRecordedCalls();
    }

    // The handle calls since the last look, the renderers' asset checks left out.
    std::string HandleCalls()
    {
        // Takes the whole list, so calls on the asset, such as TerrainData::get_heightmapWidth,
        // are dropped for good and not kept for a later look.
        std::vector<RecordedCall> kept;
        for (RecordedCall& call : TakeRecordedCalls())
            if (call.name.find("Renderer::") != std::string::npos &&
                call.name.find("::get_terrainData") == std::string::npos)
                kept.push_back(std::move(call));
        return DescribeRecordedCalls(kept, m_Receivers);
    }
    std::string CullCalls(int mask = -1)
    {
        int given = mask;
        Run("Cull", {&given});
        // The text covers everything since the last look, including calls made before this cull.
        // The default mask of -1 has every layer's bit set.
        return HandleCalls();
    }

    void AdvanceFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The clock moves before the update, so each update sees a new time and counts as a
            // frame of its own.
            m_Clock.now += 0.02;
            m_Time->Update();
        }
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    SavedGlobalManager m_PreviousRenderManager{kRenderManagerSlot};
    RenderManager* m_RenderManager = nullptr;
    ManualClock m_Clock;
    ScopedTimeManager m_Time;
    TerrainData* m_Data = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<std::uint32_t> m_Pins;
    std::vector<GameObject*> m_Holders;
    Receivers m_Receivers{nullptr, nullptr};
};

// The values a terrain from MakeTerrain passes on; no test here sets them. 5 shows as 0x40A00000
// and 1000 as 0x447A0000.
const std::string kPixelError = FloatHex(5);
const std::string kBasemapDistance = FloatHex(1000);

// The end of one terrain's draw with everything on: the heightmap's last step, then details, then
// trees. The details get distance 80 and density 1. The trees get mesh distance 50, draw distance
// 5000, fade length 5, at most 0x32 (50) mesh trees and layer 0.
std::string Draws(const char* heightmap)
{
    return std::string("RenderStep3(") + heightmap + ", other, 0x0, 0x1); Render(other, other, " + FloatHex(80) +
           ", 0x0, " + FloatHex(1) + "); Render(other, other, other, " + FloatHex(50) + ", " + FloatHex(5000) + ", " +
           FloatHex(5) + ", 0x32, 0x0)";
}

TEST_F(TerrainComponentTest, TwoNeighboursAreDrawnStepByStepAcrossBoth)
{
    MonoObject* left = MakeTerrain();
    MonoObject* right = MakeTerrain();
    Run("Neighbours", {left, right});
    CullAndName(left, right);
    // Both terrains finish a step before either starts the next, up to RenderStep2; after that
    // each is completed in turn. Of the four neighbour places, the right-hand terrain shows in the
    // third of the left one, and the left-hand terrain in the first of the right one.
    EXPECT_EQ(CullCalls(), "Internal_RenderStep1(first, other, 0x0, " + kPixelError + ", " + kBasemapDistance +
                               ", 0x0); Internal_RenderStep1(second, other, 0x0, " + kPixelError + ", " +
                               kBasemapDistance + ", 0x0); SetNeighbors(first, null, null, second, null); "
                               "SetNeighbors(second, first, null, null, null); RenderStep2(first); "
                               "RenderStep2(second); " + Draws("first") + "; " + Draws("second"));
    const ScriptRenderArguments& trees = LastRenderArguments();
    // The text can say no more than "other" for the camera, so its identity is checked on the kept
    // record.
    EXPECT_EQ(trees.camera, WrapNativeObject(m_Camera));
    // With no lights the record still carries an array, an empty one, and not null.
    ASSERT_NE(trees.lights, nullptr);
    EXPECT_EQ(mono_array_length(trees.lights), 0u) << "no directional light lights the layer";
}

TEST_F(TerrainComponentTest, TheCullingMaskAndTheDrawnPartsChooseWhatIsDrawn)
{
    MonoObject* terrain = MakeTerrain();
    // ~1 clears bit 0 and leaves the other layers on. The terrain is skipped before any renderer
    // is made, which the set count of 0 confirms.
    EXPECT_EQ(CullCalls(~1), "") << "layer 0 is not culled";
    EXPECT_EQ(Int(Call("SetCount", {terrain})), 0);

    CullAndName(terrain);
    const std::string inf = FloatHex(std::numeric_limits<float>::infinity());
    struct Row
    {
        const char* what;
        int parts;
        float detailDistance;
        float treeDistance;
        std::string expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string heightmapOnly = "RenderStep2(first); RenderStep3(first, other, 0x0, 0x1)";
    // Parts 1 is the heightmap alone and 7 is everything. The infinite basemap distance belongs to
    // the first row only: in the last row details and trees are still asked for, so the distance
    // stays 1000 although neither is drawn. A distance of 0.001 and one that is not a number both
    // switch their part off.
    const Row rows[] = {
        {"heightmap only: splats at every distance", 1, 80, 5000,
         "Internal_RenderStep1(first, other, 0x0, " + kPixelError + ", " + inf + ", 0x0); SetNeighbors(first, null, "
         "null, null, null); " + heightmapOnly},
        {"nothing", 0, 80, 5000, ""},
        {"details and trees off by distance", 7, 0.001f, nan,
         "Internal_RenderStep1(first, other, 0x0, " + kPixelError + ", " + kBasemapDistance + ", 0x0); "
         "SetNeighbors(first, null, null, null, null); " + heightmapOnly},
    };
    for (const Row& row : rows)
    {
        int parts = row.parts;
        float detail = row.detailDistance;
        float tree = row.treeDistance;
        Run("SetParts", {terrain, &parts});
        Run("SetDistances", {terrain, &detail, &tree});
        EXPECT_EQ(CullCalls(), row.expected) << row.what;
    }
    // Parts and distances go back to full before the next case, so what is missing from the draw
    // comes from that case alone.
    int all = 7;
    float detail = 80;
    float tree = 5000;
    Run("SetParts", {terrain, &all});
    Run("SetDistances", {terrain, &detail, &tree});
    Run("NoTreesOrDetails", {terrain});
    EXPECT_EQ(CullCalls(), "Internal_RenderStep1(first, other, 0x0, " + kPixelError + ", " + kBasemapDistance +
                               ", 0x0); SetNeighbors(first, null, null, null, null); " + heightmapOnly);
    MonoObject* light = nullptr;
    Run("CastShadows", {light});
    EXPECT_EQ(HandleCalls(), "") << "no tree shadows either";
}

TEST_F(TerrainComponentTest, DensityAndLightmapSizeReachEverySet)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    Run("Densities", {terrain});
    // Equal values cause no reload: the stored density did not change, so the detail renderer is
    // left alone.
    EXPECT_EQ(HandleCalls(), "") << "2 is stored as the 1 already there";
    float half = 0.5f;
    Run("Density", {terrain, &half});
    EXPECT_EQ(HandleCalls(), "ReloadAllDetails(other)");
    Run("LightmapSizes", {terrain});
    // One call comes out of the whole case, and it goes to the heightmap renderer alone.
    EXPECT_EQ(HandleCalls(), "SetLightmapSize(first, 0x1)");
}

TEST_F(TerrainComponentTest, SetsGoWhenTheTerrainMovesOrTheirCameraIdlesOrDies)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    Run("Move", {terrain});
    const std::string moved = CullCalls();
    // Finding the text at position 0 means that the calls start with it. The old set is released
    // before a new one is made, and the new heightmap renderer is "other" because the name still
    // belongs to the released one.
    EXPECT_EQ(moved.rfind("Cleanup(other); Dispose(first); Dispose(other); INTERNAL_CALL_TerrainRenderer(other, ", 0), 0u)
        << moved;
    // The new renderer gets the position 10, 0, 20 and lightmap index -1. Four bytes of an int are
    // copied over zeroed bits, so -1 shows as 0xFFFFFFFF. The size 0x400 is 1024.
    EXPECT_NE(moved.find(", [" + FloatHex(10) + " 0x0 " + FloatHex(20) + "], 0xFFFFFFFF); SetLightmapSize(other, 0x400)"),
              std::string::npos)
        << moved;

    // The move replaced the renderers, so they are named again before "first" can be expected.
    CullAndName(terrain);
    AdvanceFrames(100);
    // This cull uses the set and so starts its idle time anew; the 101 frames below are counted
    // from here, not added to the 100.
    EXPECT_EQ(CullCalls().find("Dispose"), std::string::npos) << "100 frames idle";
    AdvanceFrames(101);
    EXPECT_EQ(CullCalls().rfind("Cleanup(other); Dispose(first); Dispose(other); ", 0), 0u) << "101 frames idle";

    CullAndName(terrain);
    // Adding it makes it current, so the next cull gives the terrain a second set, one per camera.
    Camera* second = AddCamera();
    Run("CullEverything");
    EXPECT_EQ(Int(Call("SetCount", {terrain})), 2);
    DestroyObjectImmediately(second->GetGameObject());
    // The destroyed camera was the current one; the next cull needs a live one.
    m_RenderManager->SetCurrentCamera(m_Camera);
    TakeRecordedCalls();
    // Only the first camera's heightmap renderer has a name, so a released "other" in its place
    // shows that the dead camera's set went.
    EXPECT_EQ(CullCalls().rfind("Cleanup(other); Dispose(other); Dispose(other); ", 0), 0u);
    EXPECT_EQ(Int(Call("SetCount", {terrain})), 1);
}

// The asset tells its users as it does when it changes.
TEST_F(TerrainComponentTest, ChangesOfTheAssetReloadAtOnceOrAtTheNextCull)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    m_Data->NotifyUsers(kDetailLayersChanged);
    EXPECT_EQ(HandleCalls(), "ReloadDirtyDetails(other)");
    // The dirty details are reloaded at once, yet the change also stays pending as 16, for a full
    // reload at the next cull.
    EXPECT_EQ(Int(Call("Pending", {terrain})), 16);
    m_Data->NotifyUsers(kHeightmapChangedLodDelayed);
    m_Data->NotifyUsers(kHeightmapChanged | kTreeInstancesChanged);
    // These changes are only collected. The next cull works them off together, before its first
    // render step, with one reload of each sort.
    EXPECT_EQ(HandleCalls(), "");
    const std::string flushed = CullCalls();
    EXPECT_EQ(flushed.rfind("ReloadPrecomputedError(first); ReloadTrees(other); ReloadAllDetails(other); "
                            "ReloadAll(first); Internal_RenderStep1(first",
                            0),
              0u)
        << flushed;
    EXPECT_EQ(Int(Call("Pending", {terrain})), 0);

    m_Data->NotifyUsers(kPrototypesChanged);
    // New prototypes release the set right away, and nothing is left pending, because the next set
    // is built from the asset as it then is.
    EXPECT_EQ(HandleCalls(), "Cleanup(other); Dispose(first); Dispose(other)");
    EXPECT_EQ(Int(Call("Pending", {terrain})), 0);
}

TEST_F(TerrainComponentTest, TreesPlantedAndRemovedKeepTheTreeRenderersInStep)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    Run("Plant", {terrain});
    EXPECT_EQ(HandleCalls().rfind("Cleanup(other); INTERNAL_CALL_TreeRenderer(other, other, ", 0), 0u)
        << "the first tree needs a fresh renderer";
    Run("Plant", {terrain});
    // From the second tree on, the existing renderer takes the tree in. Only the start is
    // compared, not the tree's 36 bytes.
    EXPECT_EQ(HandleCalls().rfind("InjectTree(other, [", 0), 0u);

    Run("RemoveTrees", {terrain});
    EXPECT_EQ(HandleCalls(), "") << "none removed";
    // The recorder removes nothing; it just answers 2, and a count above zero is what makes the
    // terrain tell its tree renderer.
    ScriptRecordedResult("MirunEngine.TerrainData::INTERNAL_CALL_RemoveTrees", std::uint64_t{2});
    Run("RemoveTrees", {terrain});
    // The asset's call takes a position of two floats and the renderer's takes three: 0.25 and
    // 0.75 go on with a 0 behind them.
    EXPECT_EQ(HandleCalls(), "INTERNAL_CALL_RemoveTrees(other, [" + FloatHex(0.25f) + " " + FloatHex(0.75f) +
                                 " 0x0], " + FloatHex(0.5f) + ", 0x1)");

    Run("Deferred", {terrain});
    EXPECT_EQ(HandleCalls(), "") << "no delayed heights pending";
    const float block[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Written natively with the delay flag set, a 2 by 2 block from the corner. That leaves
    // delayed heights pending, which the same case then finds and works off.
    ASSERT_TRUE(m_Data->GetHeightmap().SetHeights(0, 0, 2, 2, block, true));
    Run("Deferred", {terrain});
    EXPECT_EQ(HandleCalls(), "ReloadPrecomputedError(first); ReloadBounds(first); ReloadAllDetails(other)");
}

TEST_F(TerrainComponentTest, EnablingListsOnceAndDisablingReleases)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    // The asset's users are game objects, not components, so the terrain's holder is what gets
    // registered.
    EXPECT_TRUE(m_Data->HasUser(m_Holders.back()));
    Run("EnableTwice", {terrain});
    int once = 1;
    Run("Listing", {terrain, &once});
    Run("Disable", {terrain});
    // The look covers the second enabling as well, so it also shows that enabling again makes no
    // renderer calls.
    EXPECT_EQ(HandleCalls(), "Cleanup(other); Dispose(first); Dispose(other)");
    int none = 0;
    Run("Listing", {terrain, &none});
    EXPECT_FALSE(m_Data->HasUser(m_Holders.back()));
}

TEST_F(TerrainComponentTest, LightmapIndicesReachEveryRendererAndShiftOnlyRealOnes)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    Run("Lightmaps", {terrain});
    // The heightmap, detail and tree renderers each get the index; the last two have no names and
    // show as "other".
    EXPECT_EQ(HandleCalls(), "set_lightmapIndex(first, 0x3); set_lightmapIndex(other, 0x3); "
                             "set_lightmapIndex(other, 0x3)");
    struct Row
    {
        int index;
        int shifted;
    };
    // With an offset of 2, index 3 becomes 5 and 0 becomes 2, so 0 counts as a real index. -1
    // stays -1 instead of becoming 1.
    for (const Row& row : {Row{3, 5}, Row{0, 2}, Row{-1, -1}})
    {
        int index = row.index;
        int offset = 2;
        Run("SetIndex", {terrain, &index});
        // Setting the index does reach the renderers. Those calls are dropped here, so that the
        // empty look below speaks of the shift alone.
        TakeRecordedCalls();
        EXPECT_EQ(Int(Call("ShiftedBy", {terrain, &offset})), row.shifted) << row.index;
        EXPECT_EQ(HandleCalls(), "") << "the renderers are not told";
    }
}

TEST_F(TerrainComponentTest, AnAssetTakenAwayReleasesTheSetsAndOthersStillDraw)
{
    MonoObject* first = MakeTerrain();
    MonoObject* second = MakeTerrain();
    CullAndName(first, second);
    Run("DropData", {first});
    const std::string calls = CullCalls();
    // Both terrains used the same asset, and only the first lost it. Its set is released before
    // the second starts drawing, and the first makes no draw call of its own in between.
    EXPECT_EQ(calls.rfind("Cleanup(other); Dispose(first); Dispose(other); Internal_RenderStep1(second", 0), 0u)
        << calls;
    EXPECT_NE(calls.find(Draws("second")), std::string::npos) << calls;
    EXPECT_EQ(Int(Call("SetCount", {first})), 0);
}
TEST_F(TerrainComponentTest, TreeShadowsAreCastWithTheNearerTreeDistance)
{
    MonoObject* terrain = MakeTerrain();
    CullAndName(terrain);
    MonoObject* light = nullptr;
    Run("CastShadows", {light});
    // 50 is the smaller of the two tree distances in the ordinary draw, 50 for meshes and 5000 for
    // drawing. The null light is passed on as it is.
    EXPECT_EQ(HandleCalls(), "RenderShadowCasters(other, null, other, " + FloatHex(50) + ", 0x32, 0x0)");
}

TEST_F(TerrainComponentTest, ReattachingRegistersAgainOrDisablesTerrainsWithoutAnAsset)
{
    MonoObject* kept = MakeTerrain();
    MonoObject* bare = MakeTerrain();
    CullAndName(kept, bare);
    // Takes the registration away behind the terrain's back, so finding the user again afterwards
    // is the work of the reattaching.
    m_Data->RemoveUser(m_Holders.front());
    Run("DropData", {bare});
    Run("Reattach");
    EXPECT_TRUE(m_Data->HasUser(m_Holders.front()));
    // Both terrains lose their sets, the one that keeps its asset too; it gets new ones at a later
    // cull.
    EXPECT_EQ(HandleCalls(), "Cleanup(other); Dispose(first); Dispose(other); Cleanup(other); Dispose(second); "
                             "Dispose(other)");
    int once = 1;
    int none = 0;
    // The terrain with an asset is listed once, not a second time, and the one without is off the
    // list.
    Run("Listing", {kept, &once});
    Run("Listing", {bare, &none});
}

// The host logs what the cull throws and goes on.
TEST_F(TerrainComponentTest, AWrongElementInTheListIsLoggedByTheHost)
{
    MakeTerrain();
    Run("Spoil");
    // Checked first, because the host needs this method to reach the managed cull at all.
    ASSERT_NE(GetCommonScriptingMethod(kCommonCullAllTerrains), nullptr);
    // Opened after the preparations, so the single message counted is the cull's.
    LogCapture log;
    GetManagedRuntimeAccess().CullAllTerrains(-1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages().front().rfind("InvalidCastException: Specified cast is not valid.", 0), 0u);
    // The list is managed state that outlasts this test's objects, so the wrong element has to be
    // taken out again for the tests that follow.
    Run("Unspoil");
}
} // namespace
