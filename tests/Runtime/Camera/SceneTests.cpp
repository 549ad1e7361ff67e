/*
 * Checks how a scene keeps its nodes packed and its handles in step as renderers leave, as
 * removals wait behind a lock, and as baked occlusion data comes and goes. The removal tests
 * disable renderers and compare handles with nodes in both directions. The occlusion tests bake a
 * small block, load it, in some cases set the renderer or portal array, and then call the rebuild,
 * since loading alone creates no runtime object.
 */
#include "Runtime/Camera/MirunScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "External/occlusionkit/Baker.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/TestRenderer.h"

using ::testing::ElementsAre;

namespace
{
const int kRendererRegistered = AddTestClass<TestRenderer>();

// Each renderer's handle names the node that holds it.
void ExpectHandlesConsistent(Mirun::Scene& scene, const std::vector<TestRenderer*>& renderers)
{
    for (TestRenderer* renderer : renderers)
    {
        // -1 marks a renderer without a node. The range assertion comes before GetNode so a stale
        // handle isn't used as an index; when it fails it leaves this helper, not the calling
        // test.
        const int handle = renderer->GetSceneHandle();
        if (handle == -1)
            continue;
        ASSERT_LT(handle, scene.GetNodeCount());
        EXPECT_EQ(scene.GetNode(handle).renderer, static_cast<BaseRenderer*>(renderer)) << handle;
    }
}

// Data of one static object per entry, with those object indices.
std::vector<std::uint8_t> StaticObjectData(const std::vector<int>& objectIndices, int gateCount = 0)
{
    // Gates are numbered after the objects: with three objects and one gate, the gate gets index
    // 3.
    occlusionkit::BakeInput input;
    for (int index : objectIndices)
        input.objects.push_back({occlusionkit::Box {{0, 0, 0}, {1, 1, 1}}, index});
    for (int gate = 0; gate < gateCount; ++gate)
        input.gates.push_back({occlusionkit::Box {{0, 0, 0}, {1, 1, 1}}, static_cast<int>(objectIndices.size()) + gate});
    return occlusionkit::Bake(input);
}

class SceneTest : public ::testing::Test
{
protected:
    // Must stay declared ahead of scene, which is bound from this member's pointer during
    // construction.
    SceneFixture fixture;
    Mirun::Scene& scene = *fixture.scene;
};

// Removing handle 3 of ten brings node 9 down into it, along with its bounds and visibility. The
// bounds are changed before the move and refreshed after it, so the new centre shows up only if
// the dirty mark follows the node.
TEST_F(SceneTest, RemovingANodeMovesTheLastIntoTheHole)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(10);
    renderers[9]->SetLocalBounds(AABB(Vector3f(7, 7, 7), Vector3f(1, 1, 1)));
    scene.SetVisibility(9, 5);
    renderers[3]->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 9);
    EXPECT_EQ(renderers[9]->GetSceneHandle(), 3);
    EXPECT_EQ(scene.GetVisibility(3), 5) << "the visibility byte moves unchanged";
    scene.RefreshDirtyBounds();
    EXPECT_EQ(scene.GetBounds(3).m_Center, Vector3f(7, 7, 7)) << "the dirty node is queued again at its new handle";
    ExpectHandlesConsistent(scene, renderers);

    // Renderer 8 now holds the last handle, so the hole and the last node are the same one.
    renderers[8]->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 8);
    ExpectHandlesConsistent(scene, renderers);
}

// A locked removal just marks its node. Going downwards matters, because the node that fills a
// hole comes from the end, above the removals still waiting. Starting at 2 would leave renderer 9
// at handle 2 and renderer 8 at 7, the reverse of what is expected here.
TEST_F(SceneTest, LockedRemovalsWaitAndRunFromTheHighestHandle)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(10);
    scene.SetLocked(true);
    renderers[2]->SetEnabled(false);
    renderers[7]->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 10);
    EXPECT_TRUE(scene.GetNode(2).pendingRemoval);
    EXPECT_EQ(scene.AddRenderer(fixture.MakeRenderer()), -1) << "no joins while locked";
    scene.SetLocked(false);
    scene.ApplyPendingRemovals();
    EXPECT_EQ(scene.GetNodeCount(), 8);
    // 7 first (9 moves to 7), then 2 (8 moves to 2).
    EXPECT_EQ(renderers[9]->GetSceneHandle(), 7);
    EXPECT_EQ(renderers[8]->GetSceneHandle(), 2);
    ExpectHandlesConsistent(scene, renderers);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 0);
}

TEST_F(SceneTest, HandlesOutsideTheArraysAreReported)
{
    fixture.MakeRegistered(2);
    for (int handle : {-1, 2, 100})
    {
        // One capture per handle, so a message logged for an earlier handle can't satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(scene.RemoveRenderer(handle), nullptr);
        EXPECT_TRUE(log.Contains("Invalid SceneHandle"));
    }
    EXPECT_EQ(scene.GetNodeCount(), 2);
}

// Entry i of the objects array belongs at handle i, the index the baked data uses. Renderer 0
// therefore gives up handle 0 to renderer 5 and moves to 1.
TEST_F(SceneTest, StaticObjectsMoveToTheirOwnIndicesOnRebuild)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(10);
    const std::vector<std::uint8_t> data = StaticObjectData({0, 1, 2});
    scene.LoadPVSData(data.data(), data.size());
    scene.SetPVSObjectsArray({renderers[5], renderers[0], renderers[9]});
    scene.RebuildPVS();
    EXPECT_EQ(renderers[5]->GetSceneHandle(), 0);
    EXPECT_EQ(renderers[0]->GetSceneHandle(), 1);
    EXPECT_EQ(renderers[9]->GetSceneHandle(), 2);
    EXPECT_EQ(scene.GetNodeCount(), 10);
    ExpectHandlesConsistent(scene, renderers);
    EXPECT_NE(scene.GetRuntimeVisibility(), nullptr);

    // Handles 0 to 2 must go on matching the baked indices, so a static node that loses its
    // renderer is emptied rather than filled from the end.
    renderers[0]->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 10) << "a static slot keeps its place";
    EXPECT_EQ(scene.GetNode(1).renderer, nullptr);
    renderers[3]->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 9) << "dynamic nodes still move";
    ExpectHandlesConsistent(scene, renderers);

    scene.ClearPVSRuntime();
    EXPECT_EQ(scene.GetNodeCount(), 8) << "the renderer-less slot goes with the runtime object";
    EXPECT_EQ(scene.GetRuntimeVisibility(), nullptr);
    ExpectHandlesConsistent(scene, renderers);
}

// Three static slots and the three renderers absent from the array make six nodes out of four
// renderers. Placeholders keep their pvsIndex; dynamic nodes carry -1.
TEST_F(SceneTest, EveryStaticObjectGetsASlotEvenWithoutItsRenderer)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(4);
    // Object 1 names an index past the array, object 2 repeats object 0's
    // renderer: both get placeholders, so all three sit at their indices.
    const std::vector<std::uint8_t> data = StaticObjectData({0, 5, 0});
    scene.LoadPVSData(data.data(), data.size());
    scene.SetPVSObjectsArray({renderers[3]});
    scene.RebuildPVS();
    EXPECT_EQ(scene.GetNodeCount(), 6);
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 0);
    for (int handle = 0; handle < 3; ++handle)
        EXPECT_EQ(scene.GetNode(handle).pvsIndex, handle);
    EXPECT_EQ(scene.GetNode(1).renderer, nullptr);
    EXPECT_EQ(scene.GetNode(2).renderer, nullptr);
    for (int handle = 3; handle < 6; ++handle)
        EXPECT_EQ(scene.GetNode(handle).pvsIndex, -1);
    ExpectHandlesConsistent(scene, renderers);
}

// Gates are packed 32 to a word, so 33 need two. Opening the even ones sets bits 0, 2, 4 and so
// on, which is 0x55555555, and gate 32 becomes bit 0 of the second word.
TEST_F(SceneTest, GateBitsFollowThePortals)
{
    const std::vector<std::uint8_t> data = StaticObjectData({}, 33);
    scene.LoadPVSData(data.data(), data.size());
    std::vector<PPtr<OcclusionPortal>> portals;
    std::vector<GameObject*> portalObjects;
    for (int gate = 0; gate < 33; ++gate)
    {
        GameObject& object = CreateGameObject("Portal", {"Transform", "OcclusionPortal"});
        portalObjects.push_back(&object);
        OcclusionPortal* portal = object.QueryComponent<OcclusionPortal>();
        portal->SetOpen(gate % 2 == 0);
        portals.push_back(portal);
    }
    scene.SetPVSPortalsArray(portals);
    scene.RebuildPVS();
    ASSERT_EQ(scene.GetGateWordCount(), 2);
    EXPECT_EQ(scene.GetGateBits()[0], 0x55555555u);
    EXPECT_EQ(scene.GetGateBits()[1], 1u);
    EXPECT_EQ(portals[32]->GetGateIndex(), 32);

    scene.SetPortalOpen(32, false);
    EXPECT_EQ(scene.GetGateBits()[1], 0u);
    portals[32]->SetOpen(true);
    EXPECT_EQ(scene.GetGateBits()[1], 1u);
    LogCapture log;
    // One past the last gate, yet still inside the second word: a write without the range check
    // would turn its 1 into 3.
    scene.SetPortalOpen(33, true);
    EXPECT_TRUE(log.Contains("Invalid portal index"));
    EXPECT_EQ(scene.GetGateBits()[1], 1u);
    for (GameObject* object : portalObjects)
        DestroyObjectImmediately(object);
}

// With no portal array the rebuild creates no gate bits, and opening a portal is then ignored
// without a message, even for 7, which lies beyond the three gates.
TEST_F(SceneTest, WithoutPortalsEveryGateStaysClosed)
{
    const std::vector<std::uint8_t> data = StaticObjectData({}, 3);
    scene.LoadPVSData(data.data(), data.size());
    scene.RebuildPVS();
    EXPECT_NE(scene.GetRuntimeVisibility(), nullptr);
    EXPECT_EQ(scene.GetGateBits(), nullptr);
    LogCapture log;
    scene.SetPortalOpen(0, true);
    scene.SetPortalOpen(7, true);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(scene.GetGateBits(), nullptr);
}

TEST_F(SceneTest, RejectedOrMissingDataLeavesFrustumCullingOnly)
{
    std::vector<std::uint8_t> data = StaticObjectData({0, 1});
    // No bytes at all, a real bake cut four bytes short, and forty bytes of filler.
    const std::vector<std::vector<std::uint8_t>> rejected = {
        {}, std::vector<std::uint8_t>(data.begin(), data.end() - 4), std::vector<std::uint8_t>(40, 0xAB)};
    for (const std::vector<std::uint8_t>& bytes : rejected)
    {
        scene.LoadPVSData(bytes.data(), bytes.size());
        scene.RebuildPVS();
        EXPECT_EQ(scene.GetPVSData(), nullptr);
        EXPECT_EQ(scene.GetRuntimeVisibility(), nullptr);
    }
}

TEST_F(SceneTest, TheOcclusionDataRoundTripsThroughTheStream)
{
    const std::vector<std::uint8_t> data = StaticObjectData({0, 1, 2}, 1);
    scene.LoadPVSData(data.data(), data.size());
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(scene);
    Mirun::Scene* loaded = NewTestObject<Mirun::Scene>();
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
    ASSERT_NE(loaded->GetPVSData(), nullptr);
    EXPECT_EQ(loaded->GetPVSData()->GetStaticObjectCount(), 3);
    EXPECT_EQ(loaded->GetRuntimeVisibility(), nullptr) << "built by the next rebuild, not by the read";
    loaded->FinishLoad(1);
    EXPECT_TRUE(loaded->NeedsRebuild());
    EXPECT_EQ(WriteObjectBytes(*loaded), bytes);
    DestroySingleObject(loaded);
}

// Doesn't use SceneTest, whose scene reference would dangle once fixture.scene is destroyed and
// replaced.
TEST(SceneDestructionTest, ASceneDestroyedWithRegisteredRenderersSaysSoAndLetsThemGo)
{
    SceneFixture fixture;
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(3);
    LogCapture log;
    DestroySingleObject(fixture.scene);
    fixture.scene = NewTestObject<Mirun::Scene>();
    EXPECT_TRUE(log.Contains("Scene is being destroyed while there are hidden renderers that are using it. This is "
                             "likely an editor script creating objects with hideFlags and leaving them enabled."));
    for (TestRenderer* renderer : renderers)
        EXPECT_EQ(renderer->GetSceneHandle(), -1);
}
} // namespace
