/*
 * Exercises culling from a camera's view to its finished list of visible nodes, along with the
 * messages, visibility state and animation updates that go with it. Most tests place renderers in
 * a simple box-shaped view, run a cull between the scene's begin and pending-removal steps, and
 * compare the resulting list. Others act from inside a callback, to show what scripts may change
 * while a cull is under way. A derived fixture adds baked occlusion data for two rooms joined by a
 * door. The scene and the lists belong to the fixture, so several culls in one test share
 * visibility state as cameras in one frame do.
 */
#include "Runtime/Camera/Culler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "External/occlusionkit/Baker.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/Misc/CameraHooks.h"
#include "tests/External/occlusionkit/TwoRooms.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/Runtime/support/TestRenderer.h"

using ::testing::ElementsAre;

namespace
{
// Runs the test's step whenever its game object is about to be rendered.
class WillRenderProbe : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 212;
    static constexpr const char* kClassName = "WillRenderProbe";
    static constexpr bool kIsAbstract = false;

    WillRenderProbe(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Declares the message this component wants, while InitializeClass supplies the handler for
    // it.
    int GetSupportedMessages() override { return GameObject::kSupportsWillRenderObject; }
    static void InitializeClass() { RegisterMessageHandler(kClassID, kOnWillRenderObject, &Hear); }

    int heard = 0;
    std::function<void(WillRenderProbe&)> onWillRender;

private:
    // The handler is registered under this class's ID, which is what makes the downcast valid. The
    // count goes up before the step runs, and the step is tested first because calling an empty
    // std::function throws.
    static void Hear(Object* receiver, int, MessageData&)
    {
        auto& probe = *static_cast<WillRenderProbe*>(receiver);
        ++probe.heard;
        if (probe.onWillRender)
            probe.onWillRender(probe);
    }
};

// Initialising a namespace-scope constant makes the registration part of static initialisation, so
// the tests can add the component by its class ID.
const int kProbeRegistered = AddTestClass<WillRenderProbe, &WillRenderProbe::InitializeClass>();

// A one-frame draw: not a component, with bounds of its own.
class OneFrameRenderer final : public BaseRenderer
{
public:
    explicit OneFrameRenderer(const AABB& bounds) : BaseRenderer(kRendererIntermediate), m_Bounds(bounds) {}
    void Render(int, const ChannelBindings&) override {}
    // There is no transform to follow, so the world bounds are simply the box given at
    // construction. Culling by position works without a game object.
    void UpdateTransformInfo() override { transformInfo.worldAABB = m_Bounds; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(); }

private:
    AABB m_Bounds;
};

// The region x, y in [-10, 10], z in [0, 100]; plane 5 is the far plane.
CullingParameters BoxView()
{
    CullingParameters parameters;
    // Normals point inwards and a point is inside when normal·p + distance is not negative. The
    // first plane gives x + 10 >= 0, so x >= -10, and the last gives -z + 100 >= 0, so z <= 100.
    const Plane planes[6] = {{Vector3f(1, 0, 0), 10},  {Vector3f(-1, 0, 0), 10}, {Vector3f(0, 1, 0), 10},
                             {Vector3f(0, -1, 0), 10}, {Vector3f(0, 0, 1), 0},   {Vector3f(0, 0, -1), 100}};
    std::copy(planes, planes + 6, parameters.cullingPlanes);
    parameters.cullingPlaneCount = 6;
    return parameters;
}

std::vector<BaseRenderer*> RenderersOf(const VisibleNodes& nodes)
{
    std::vector<BaseRenderer*> renderers;
    for (const VisibleNode& node : nodes)
        renderers.push_back(node.renderer);
    return renderers;
}

// Changes the transform alone. Tests that need the renderers brought up to date before a cull call
// UpdateAllRenderers afterwards.
void PlaceAt(TestRenderer& renderer, const Vector3f& position)
{
    renderer.GetGameObject()->QueryComponent<Transform>()->SetLocalPosition(position);
}

class CullerTest : public ::testing::Test
{
protected:
    // One camera's cull, as the frame driver runs it, into that camera's own
    // list, which outlives the culler as a camera's does.
    VisibleNodes CullOnce(Culler& culler, CullingParameters parameters = BoxView(),
                          const std::vector<BaseRenderer*>* extra = nullptr)
    {
        // Looking up by the culler's address creates the list on first use. References into a
        // std::map survive later insertions, so this one stays valid if another culler gets its
        // own list.
        VisibleNodes& nodes = m_Lists[&culler];
        nodes.clear();
        // The order matters: the scene is prepared first, the cull fills the list, and renderers
        // taken out meanwhile are dropped once the cull has finished.
        scene.BeginCameraCull();
        culler.Cull(parameters, extra, nodes);
        scene.ApplyPendingRemovals();
        // Returns a copy, so a test can keep one result while a later cull refills the stored
        // list.
        return nodes;
    }

    std::map<const Culler*, VisibleNodes> m_Lists;
    SceneFixture fixture;
    // Bound to the fixture's scene, so it has to be declared after fixture, because members are
    // initialised in declaration order.
    Mirun::Scene& scene = *fixture.scene;
};

TEST_F(CullerTest, AZeroMaskCullsNothingAndTellsNobody)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    auto* probe = static_cast<WillRenderProbe*>(
        AddComponent(*renderer.GetGameObject(), WillRenderProbe::kClassID, nullptr, nullptr));
    PlaceAt(renderer, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    Culler culler;
    CullingParameters parameters = BoxView();
    parameters.cullingMask = 0;
    // The renderer stands well inside the view, so the zero mask alone keeps it out. The checks
    // that follow cover the side effects: no will-render message, no visibility recorded and no
    // became-visible call.
    EXPECT_TRUE(CullOnce(culler, parameters).empty());
    EXPECT_EQ(probe->heard, 0);
    EXPECT_EQ(scene.GetVisibility(0), 0);
    EXPECT_EQ(renderer.becameVisible, 0);
}

TEST_F(CullerTest, TheListHoldsNodesInOrderThenTheScenesAndTheCamerasOneFrameRenderers)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(6);
    for (TestRenderer* renderer : renderers)
        PlaceAt(*renderer, Vector3f(0, 0, 5));
    // Four candidates drop out for different reasons: renderer 1 by its layer, 4 by its position,
    // 2 by a pending removal, and the node added below because it has no renderer.
    renderers[1]->GetGameObject()->SetLayer(3);
    PlaceAt(*renderers[4], Vector3f(0, 0, -50)); // behind the view
    scene.AddNode(nullptr, 0, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
    // The test does not delete this renderer after handing it to the scene, whereas the camera's
    // two one-frame renderers are plain locals.
    auto* sceneOneFrame = new OneFrameRenderer(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
    scene.AddIntermediateRenderer(sceneOneFrame);
    OneFrameRenderer cameraOneFrame(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
    OneFrameRenderer hidden(AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1)));
    const std::vector<BaseRenderer*> extra = {&hidden, &cameraOneFrame};

    VisibleNodes nodes;
    Culler culler;
    CullingParameters parameters = BoxView();
    // Clears bit 3 and leaves the other layers visible, so renderer 1 is masked out while layer 0
    // passes.
    parameters.cullingMask = ~(1u << 3);
    scene.BeginCameraCull();
    scene.SetLocked(true);
    renderers[2]->SetEnabled(false); // pending removal while locked
    scene.SetLocked(false);
    culler.Cull(parameters, &extra, nodes);
    // Persistent nodes keep their scene order, then come the scene's one-frame renderer and the
    // camera's. The hidden one is listed first in extra, yet its bounds lie behind the view, so it
    // leaves no gap.
    EXPECT_THAT(RenderersOf(nodes), ElementsAre(renderers[0], renderers[3], renderers[5], sceneOneFrame, &cameraOneFrame));
    EXPECT_FLOAT_EQ(nodes[0].lodFade, 0.999f);
    EXPECT_EQ(nodes[0].transformInfo.worldAABB, renderers[0]->GetWorldState());
    scene.ApplyPendingRemovals();
}

TEST_F(CullerTest, BecameVisibleOncePerFrameAndInvisibleWhenTheNextFrameBegins)
{
    TestRenderer& seen = fixture.MakeRenderer();
    PlaceAt(seen, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    Culler first;
    Culler second;
    CullingParameters lookingAway = BoxView();
    lookingAway.cullingPlanes[4] = {Vector3f(0, 0, 1), -60}; // z >= 60 only

    // Frame N: the first camera misses it, the second sees it, a third look changes nothing.
    scene.NotifyBecameInvisible();
    EXPECT_TRUE(CullOnce(first, lookingAway).empty());
    // The first sighting in the frame sends became-visible, and the repeat below must not send it
    // again. The count therefore stays at 1 after three culls.
    EXPECT_EQ(CullOnce(second).size(), 1u);
    EXPECT_EQ(CullOnce(second).size(), 1u);
    EXPECT_EQ(seen.becameVisible, 1);
    EXPECT_TRUE(seen.IsVisible());
    // Frame N+1: no camera sees it.
    scene.NotifyBecameInvisible();
    CullOnce(first, lookingAway);
    // A miss by one camera proves nothing while another might still look this frame, so the change
    // is held back until the next frame begins.
    EXPECT_EQ(seen.becameInvisible, 0);
    // Frame N+2 begins.
    scene.NotifyBecameInvisible();
    EXPECT_EQ(seen.becameInvisible, 1);
    EXPECT_FALSE(seen.IsVisible());
}

TEST_F(CullerTest, CullingTheSameCameraFromItsOwnWillRenderIsRefused)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    auto* probe = static_cast<WillRenderProbe*>(
        AddComponent(*renderer.GetGameObject(), WillRenderProbe::kClassID, nullptr, nullptr));
    PlaceAt(renderer, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    VisibleNodes nested;
    Culler culler;
    // The step runs while the outer cull is still working, and it uses the same culler with a
    // separate list. Anything the inner call produced would show up in nested.
    probe->onWillRender = [&](WillRenderProbe&) {
        CullingParameters again = BoxView();
        culler.Cull(again, nullptr, nested);
    };
    LogCapture log;
    const int depthBefore = GetRenderingDepth();
    VisibleNodes nodes = CullOnce(culler);
    EXPECT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(nested.empty());
    // A single message shows that the refused call stopped before telling the scripts. Had it gone
    // on, the probe would have started yet another cull from its own handler.
    EXPECT_EQ(probe->heard, 1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("Recursive culling with the same camera is not possible"));
    // The refusal must leave the rendering depth balanced, or later code would believe a render
    // was still in progress.
    EXPECT_EQ(GetRenderingDepth(), depthBefore);
}

TEST_F(CullerTest, WillRenderScriptsMoveTheirObjectBeforeItsMatrixIsTaken)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    auto* probe = static_cast<WillRenderProbe*>(
        AddComponent(*renderer.GetGameObject(), WillRenderProbe::kClassID, nullptr, nullptr));
    PlaceAt(renderer, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    probe->onWillRender = [&](WillRenderProbe&) { PlaceAt(renderer, Vector3f(1, 2, 7)); };
    Culler culler;
    VisibleNodes nodes = CullOnce(culler);
    ASSERT_EQ(nodes.size(), 1u);
    // Row 1, column 3 holds the y translation, so 2 means the matrix was read after the script had
    // moved the object from (0, 0, 5) to (1, 2, 7). The bounds must follow the same move.
    EXPECT_EQ(nodes[0].transformInfo.worldMatrix.Get(1, 3), 2.0f);
    EXPECT_EQ(nodes[0].transformInfo.worldAABB.m_Center, Vector3f(1, 2, 7));
}

// Became-visible scripts run after the entries are made, as will-render ones do.
TEST_F(CullerTest, BecameVisibleScriptsMoveTheirObjectBeforeItsMatrixIsTaken)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    PlaceAt(renderer, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    // The move happens inside the became-visible call, with no probe involved, so this covers the
    // other route by which scripts run during a cull.
    renderer.afterBecameVisible = [](TestRenderer& self) { PlaceAt(self, Vector3f(1, 2, 7)); };
    Culler culler;
    // Begins a frame, so the sighting in the cull below counts as a change to visible and triggers
    // the callback.
    scene.NotifyBecameInvisible();
    VisibleNodes nodes = CullOnce(culler);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(renderer.becameVisible, 1);
    EXPECT_EQ(nodes[0].transformInfo.worldMatrix.Get(1, 3), 2.0f);
    EXPECT_EQ(nodes[0].transformInfo.worldAABB.m_Center, Vector3f(1, 2, 7));
}

TEST_F(CullerTest, ARendererDestroyedFromWillRenderLeavesAnEmptyEntryAndGoesAfterTheRender)
{
    TestRenderer& doomed = fixture.MakeRenderer();
    TestRenderer& other = fixture.MakeRenderer();
    auto* probe = static_cast<WillRenderProbe*>(
        AddComponent(*other.GetGameObject(), WillRenderProbe::kClassID, nullptr, nullptr));
    PlaceAt(doomed, Vector3f(0, 0, 5));
    PlaceAt(other, Vector3f(0, 0, 6));
    UpdateAllRenderers();
    GameObject* doomedObject = doomed.GetGameObject();
    fixture.Forget(doomedObject);
    // The step is attached to the other renderer, so the object destroyed is not the one whose
    // message is being handled.
    probe->onWillRender = [&](WillRenderProbe&) { DestroyObjectImmediately(doomedObject); };
    VisibleNodes nodes;
    Culler culler;
    CullingParameters parameters = BoxView();
    SetRenderingActive(true); // the camera's render is under way
    scene.BeginCameraCull();
    culler.Cull(parameters, nullptr, nodes);
    ASSERT_EQ(nodes.size(), 2u);
    // The test accepts either order of the two entries. If neither were empty this would pick
    // index 1, and the null check below would fail.
    const int forgotten = nodes[0].renderer == nullptr ? 0 : 1;
    EXPECT_EQ(nodes[forgotten].renderer, nullptr);
    EXPECT_EQ(nodes[1 - forgotten].renderer, static_cast<BaseRenderer*>(&other));
    SetRenderingActive(false);
    // Both nodes remain after the object is gone, so node indices hold steady until the camera is
    // done. The renderer pointer in the list is already null by then, so users of the list have to
    // skip empty entries.
    EXPECT_EQ(scene.GetNodeCount(), 2) << "removal waits for the camera to finish";
    scene.ApplyPendingRemovals();
    EXPECT_EQ(scene.GetNodeCount(), 1);
    // With one node left its handle has to be 0, whichever slot it held before the removal.
    EXPECT_EQ(other.GetSceneHandle(), 0);
}

TEST_F(CullerTest, FlushAllDuringARenderComplainsOnceAndEmptiesEveryList)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    PlaceAt(renderer, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    // The lists are declared ahead of the cullers, so they are destroyed after them. FlushAll
    // empties these same vectors, which means a list handed to Cull has to stay alive for as long
    // as the culler may reach it.
    VisibleNodes firstNodes;
    VisibleNodes secondNodes;
    Culler first;
    Culler second;
    CullingParameters parameters = BoxView();
    first.Cull(parameters, nullptr, firstNodes);
    second.Cull(parameters, nullptr, secondNodes);
    ASSERT_EQ(firstNodes.size(), 1u);
    EXPECT_TRUE(renderer.IsVisible());
    LogCapture log;
    SetRenderingActive(true);
    // A static call that takes no list, yet it has to find those of both cullers. It also logs a
    // single complaint, not one for every culler.
    Culler::FlushAll();
    SetRenderingActive(false);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("Flushing Culler but we havent completed rendering. Are you setting material.shader "
                             "inside of a Render call?"));
    EXPECT_TRUE(firstNodes.empty());
    EXPECT_TRUE(secondNodes.empty());
    // The flush drops the scene's record of what was visible as well, so the renderer's node reads
    // 0 again.
    EXPECT_EQ(scene.GetVisibility(0), 0);
}

TEST(LayerDistanceTest, SphericalAndPlanarDistancesCullByLayer)
{
    CullingParameters parameters = BoxView();
    parameters.position = Vector3f(0, 0, 0);
    parameters.layerCull = kLayerCullSpherical;
    parameters.layerCullDistances[4] = 10.0f;
    // The centre is 10.01 from the camera against a limit of 10, so the box is culled although its
    // extent of 5 brings its near side to about 5. A centre at 9.99 is kept.
    const AABB reachingIn(Vector3f(0, 0, 10.01f), Vector3f(5, 5, 5));
    EXPECT_TRUE(IsLayerDistanceCulled(4, reachingIn, parameters)) << "the centre decides";
    EXPECT_FALSE(IsLayerDistanceCulled(4, AABB(Vector3f(0, 0, 9.99f), Vector3f(0, 0, 0)), parameters));
    EXPECT_FALSE(IsLayerDistanceCulled(0, AABB(Vector3f(0, 0, 1e6f), Vector3f(0, 0, 0)), parameters)) << "0: unlimited";

    parameters.layerCull = kLayerCullPlanar;
    // Unlike the spherical test, this one takes the box's extent into account. A centre at 40 with
    // extent 1 starts at 39 and is culled, while 30.5 starts at 29.5 and is kept because part of
    // it is within 30.
    parameters.layerCullDistances[4] = 30.0f; // far plane z <= 30 for layer 4
    EXPECT_TRUE(IsLayerDistanceCulled(4, AABB(Vector3f(0, 0, 40), Vector3f(1, 1, 1)), parameters));
    EXPECT_FALSE(IsLayerDistanceCulled(4, AABB(Vector3f(0, 0, 30.5f), Vector3f(1, 1, 1)), parameters));
    // The distance for layer 4 is still 30 here, so the result shows that switching the mode off
    // ignores the stored limits.
    parameters.layerCull = kLayerCullNone;
    EXPECT_FALSE(IsLayerDistanceCulled(4, AABB(Vector3f(0, 0, 40), Vector3f(1, 1, 1)), parameters));
}

TEST_F(CullerTest, AFarLODLevelIsNotListed)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(2);
    for (TestRenderer* renderer : renderers)
        PlaceAt(*renderer, Vector3f(0, 0, 5));
    GameObject& groupObject = CreateGameObject("Group", {"Transform", "LODGroup"});
    std::vector<LOD> levels(3);
    levels[0].screenRelativeHeight = 0.6f;
    levels[1].screenRelativeHeight = 0.3f;
    levels[2].screenRelativeHeight = 0.1f;
    // Level 1 is left without renderers, so the two cubes sit in the nearest and the farthest
    // level.
    levels[0].renderers = {{renderers[0]}};
    levels[2].renderers = {{renderers[1]}};
    groupObject.QueryComponent<LODGroup>()->SetLODs(levels);
    Culler culler;
    CullingParameters parameters = BoxView();
    // Puts the LOD viewpoint close by, so level 0 is chosen. The renderer of level 2 stands in the
    // same place inside the view, so its level is the one thing that excludes it.
    parameters.lodPosition = Vector3f(0, 0, -0.5f);
    EXPECT_THAT(RenderersOf(CullOnce(culler, parameters)), ElementsAre(renderers[0]));
    DestroyObjectImmediately(&groupObject);
}

// Room A (x 0..10) and room B (x 10..20), 50 cubes each, joined by a door.
class OcclusionCullingTest : public CullerTest
{
protected:
    OcclusionCullingTest()
    {
        occlusionkit::BakeInput input = MakeTwoRooms();
        cubes = fixture.MakeRegistered(100);
        Mirun::Scene::RendererArray objects;
        for (int i = 0; i < 100; ++i)
        {
            const occlusionkit::Box& box = input.objects[i].bounds;
            // The half size is 0.25 and the centre is placed 0.25 in from the baked box's minimum
            // corner, so both boxes start at the same point.
            cubes[i]->SetLocalBounds(AABB(Vector3f::zero, Vector3f(0.25f, 0.25f, 0.25f)));
            PlaceAt(*cubes[i], Vector3f(box.min.x + 0.25f, box.min.y + 0.25f, box.min.z + 0.25f));
            // The order has to match the bake input, because baked object i is tied to entry i of
            // this array.
            objects.push_back(cubes[i]);
        }
        UpdateAllRenderers();
        const std::vector<std::uint8_t> data = occlusionkit::Bake(input);
        scene.LoadPVSData(data.data(), data.size());
        scene.SetPVSObjectsArray(objects);
        // The door object is created by its member initialiser before this body runs, so the
        // component can be fetched here. Until then the pointer is null.
        door = doorObject.QueryComponent<OcclusionPortal>();
        scene.SetPVSPortalsArray({door});
        // The scene is marked for a rebuild last, once the data, objects and portals are in place.
        // The door has its gate index by the end of the first cull.
        scene.SetNeedsRebuild(true);
    }
    // The door was made by this class, so it is destroyed here, while the base fixture and its
    // scene still exist.
    ~OcclusionCullingTest() override { DestroyObjectImmediately(&doorObject); }

    // Everything from z = 0.05 on, seen from inside room A.
    static CullingParameters FromRoomA()
    {
        CullingParameters parameters = BoxView();
        // The side planes move out to x = -50 and 50. BoxView stops at x = 10, which would cut
        // away room B by the frustum alone and hide what occlusion does.
        parameters.cullingPlanes[0] = {Vector3f(1, 0, 0), 50};
        parameters.cullingPlanes[1] = {Vector3f(-1, 0, 0), 50};
        parameters.useOcclusionCulling = true;
        parameters.position = Vector3f(5, 2, 0.05f);
        Matrix4x4f worldToClip;
        worldToClip.SetOrtho(-50, 50, -50, 50, -100, 100);
        parameters.worldToClip = worldToClip;
        return parameters;
    }
    int CountInRoomB(const VisibleNodes& nodes) const
    {
        int count = 0;
        // Entries may have lost their renderer, so that is checked first. A centre beyond x = 10
        // counts as room B.
        for (const VisibleNode& node : nodes)
            count += node.renderer != nullptr && node.transformInfo.worldAABB.m_Center.x > 10.0f ? 1 : 0;
        return count;
    }

    std::vector<TestRenderer*> cubes;
    GameObject& doorObject = CreateGameObject("Door", {"Transform", "OcclusionPortal"});
    OcclusionPortal* door = nullptr;
};

TEST_F(OcclusionCullingTest, TheClosedDoorHidesTheOtherRoom)
{
    door->SetOpen(false);
    Culler culler;
    VisibleNodes nodes = CullOnce(culler, FromRoomA());
    ASSERT_EQ(door->GetGateIndex(), 0) << "bound by the rebuild before the cull";
    // The frustum covers both rooms, so 50 of the 100 cubes missing is the work of the closed
    // door.
    EXPECT_EQ(nodes.size(), 50u);
    EXPECT_EQ(CountInRoomB(nodes), 0);

    // This renderer is not in the baked objects, so the precomputed data has no entry for it and
    // it has to be hidden some other way.
    TestRenderer& dynamicInB = fixture.MakeRenderer("Visitor");
    PlaceAt(dynamicInB, Vector3f(15, 1, 5));
    UpdateAllRenderers();
    EXPECT_EQ(CountInRoomB(CullOnce(culler, FromRoomA())), 0) << "dynamic boxes meet the occlusion buffer";

    door->SetOpen(true);
    nodes = CullOnce(culler, FromRoomA());
    // The 50 baked cubes of room B plus the visitor make 51.
    EXPECT_EQ(CountInRoomB(nodes), 51);
    CullingParameters frustumOnly = FromRoomA();
    frustumOnly.useOcclusionCulling = false;
    // The door is shut again before the last cull, so finding 51 shows that its state has no
    // effect once occlusion culling is off.
    door->SetOpen(false);
    EXPECT_EQ(CountInRoomB(CullOnce(culler, frustumOnly)), 51);
}

TEST_F(CullerTest, BeginCameraCullSetsAnimationsNoCameraSawInvisible)
{
    struct Recorder final : AnimationCullingHooks
    {
        // Notes every call in order, including repeats with the same value, so the test can check
        // when the scene reports and not merely the final state.
        void SetVisible(Animation&, bool visible) override { calls.push_back(visible); }
        AABB GetWorldCullingBounds(Animation&) override { return bounds; }
        std::vector<bool> calls;
        AABB bounds {Vector3f(0, 0, 5), Vector3f(1, 1, 1)};
    } recorder;
    ScopedHooks<AnimationCullingHooks> installed(&recorder);
    GameObject& animated = CreateGameObject("Animated", {"Transform", "Animation"});
    AnimationCullingRecord record(animated.QueryComponent<Animation>());
    scene.AddAnimation(record);
    Culler culler;
    CullOnce(culler);
    CullOnce(culler);
    recorder.bounds = AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1));
    // Moving the bounds behind the view makes this cull miss, and the miss itself records nothing.
    // The next BeginCameraCull is what reports false, which is why one more call follows.
    CullOnce(culler);
    scene.BeginCameraCull();
    // Unseen before the first cull, seen by two culls, then missed by the third.
    EXPECT_THAT(recorder.calls, ElementsAre(false, true, true, false));
    // The record is a local that the scene's list still links to, so it has to come out before it
    // goes out of scope and before its Animation is destroyed.
    record.link.Unlink();
    DestroyObjectImmediately(&animated);
}
TEST_F(CullerTest, AnAnimationCulledByItsBoundsPlaysWhileACameraSeesThem)
{
    auto* manager = NewTestObject<AnimationManager>();
    // The manager slot and the playing flag are global state, so both old values are kept and put
    // back at the end for the tests that follow.
    Object* previousManager = GetGlobalManager(kAnimationManagerSlot);
    SetGlobalManager(kAnimationManagerSlot, manager);
    const bool wasPlaying = GetPlayingFlag();
    SetPlayingFlag(true);
    auto* clip = NewTestObject<AnimationClip>();
    clip->SetName("a");
    clip->FinishLoad(0);
    GameObject& animated = CreateGameObject("Animated", {"Transform", "Animation"});
    Animation& animation = *animated.QueryComponent<Animation>();
    animation.AddClip(*clip, "a");
    animation.GetStateCount();
    // The object stands at the origin, so these bounds lie around z = 5, inside the view. Moving
    // the object to z = -50 later carries them behind it.
    animation.SetLocalBounds(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));

    Culler culler;
    CullOnce(culler);
    EXPECT_TRUE(animation.GetManagerNode().IsLinked());
    animated.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, -50));
    CullOnce(culler);
    // The cull that missed does not unlink the animation by itself. It is taken off the manager
    // when the next camera cull begins and finds that nobody saw it.
    scene.BeginCameraCull();
    EXPECT_FALSE(animation.GetManagerNode().IsLinked());

    // Teardown runs against the order of setup: the animation goes before the clip it plays, and
    // the manager is deleted after the global slot has stopped pointing to it.
    DestroyObjectImmediately(&animated);
    DestroySingleObject(clip);
    SetPlayingFlag(wasPlaying);
    SetGlobalManager(kAnimationManagerSlot, previousManager);
    DestroySingleObject(manager);
}

TEST_F(CullerTest, TheFrameDriversEarlySceneStepClosesThePreviousFrame)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    PlaceAt(renderer, Vector3f(0, 0, 5));
    UpdateAllRenderers();
    Culler culler;
    CullOnce(culler);
    CameraHooks& frame = InstalledHooks<CameraHooks>::Get();
    // The first call closes the frame in which the renderer was seen, and the second closes one
    // without a cull. That is why two calls produce a single became-invisible.
    frame.UpdateDirtyRenderers();
    frame.UpdateDirtyRenderers();
    EXPECT_EQ(renderer.becameInvisible, 1);
}
} // namespace
