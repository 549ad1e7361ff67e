/*
 * Checks which messages scene objects hear from the managed pointer dispatcher as the pointer
 * moves, presses and releases. A table row holds a scene builder, a list of frames and the
 * expected text; the parameterised test builds the scene, runs one pass per frame and compares
 * what was heard. The rows cover press and hover order, how a later camera affects an earlier
 * camera's hit, and elements beside colliders. One further test hands its checks on hits to a
 * managed case.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/managed/ManagedTestHarness.h"
#include "tests/support/managed/PointerSceneTest.h"

namespace
{
using namespace PointerScenes;

// A camera over each half of the window, both looking at the box.
void BoxThroughTwoCameras(PointerSceneTest& scene)
{
    // The same box is hit through either half, but by different cameras. Moving between the halves
    // therefore sends A both Leave and Arrive, and a release in the other half sends Release
    // without Activate.
    scene.AddCamera(0.0f, kLeftViewport);
    scene.AddCamera(1.0f, kRightViewport);
    scene.AddBox("A", PointerSceneTest::kAhead);
}

// A frame gives the pointer's position, whether the button is down and optionally a change to make
// to the scene. In the expected text " | " separates frames, so a lone " | " is two silent frames.
// Within a frame press messages come before Leave, Arrive and Hover. A pressed object hears Hold
// and Release wherever the pointer goes, but Activate only when released over the same hit. With
// an element and a box, all of the element's messages precede the box's.
const std::vector<PointerDispatchCase> kDispatchCases = {
    {"HoverArrivesOnceThenHovers", BoxAhead,
     {{PointerSceneTest::kCentre, false}, {PointerSceneTest::kCentre, false}},
     "A.Arrive A.Hover | A.Hover"},
    {"ABodyAnswersForItsColliders", [](PointerSceneTest& scene) {
         // The collider belongs to a part of the body, yet the messages name Body.
         scene.AddCamera(0.0f);
         scene.AddBodyWithPart();
     },
     {{PointerSceneTest::kCentre, false}},
     "Body.Arrive Body.Hover"},
    {"ATargetWithoutReceiversIsNoError", [](PointerSceneTest& scene) {
         scene.AddCamera(0.0f);
         // The last argument leaves the box without receivers: it is still hit, and both frames
         // must pass silently.
         scene.AddBox("Quiet", PointerSceneTest::kAhead, false);
     },
     {{PointerSceneTest::kCentre, true}, {PointerSceneTest::kCentre, false}}, " | "},
    {"PressHoldReleaseOverOneObject", BoxAhead,
     {{PointerSceneTest::kCentre, false},
      {PointerSceneTest::kCentre, true},
      {PointerSceneTest::kCentre, true},
      {PointerSceneTest::kCentre, false}},
     "A.Arrive A.Hover | A.Press A.Hover | A.Hold A.Hover | A.Activate A.Release A.Hover"},
    {"PressedObjectHoldsWhereverThePointerGoes", TwoBoxes,
     {{PointerSceneTest::kCentre, true}, {PointerSceneTest::kRight, true}, {PointerSceneTest::kRight, false}},
     "A.Press A.Arrive A.Hover | A.Hold A.Leave B.Arrive B.Hover | A.Release B.Hover"},
    {"AnotherCameraMakesAnotherHit", BoxThroughTwoCameras,
     {{PointerSceneTest::kLeftHalf, true}, {PointerSceneTest::kRightHalf, true}, {PointerSceneTest::kRightHalf, false}},
     "A.Press A.Arrive A.Hover | A.Hold A.Leave A.Arrive A.Hover | A.Release A.Hover"},
    {"WhileTheGUIHasThePointerNothingIsHit", BoxAhead,
     {{PointerSceneTest::kCentre, true},
      {PointerSceneTest::kCentre, true, GUITakesThePointer},
      {PointerSceneTest::kCentre, false}},
     "A.Press A.Arrive A.Hover | A.Hold A.Leave | A.Release"},
    {"FarPlaneZeroClearingEmptiesThePhysicsSlot",
     [](PointerSceneTest& scene) { LaterCameraSeesNothing(scene, 0.0f, ~0u, Camera::kClearSkybox); },
     {{PointerSceneTest::kCentre, false}}, ""},
    {"NegativeFarPlaneClearingEmptiesThePhysicsSlot",
     [](PointerSceneTest& scene) { LaterCameraSeesNothing(scene, -1.0f, ~0u, Camera::kClearSolidColor); },
     {{PointerSceneTest::kCentre, false}}, ""},
    {"NaNFarPlaneCastsNoRay",
     [](PointerSceneTest& scene) {
         // NaN compares false with every number, so it could slip past a check that catches zero
         // and -1. The earlier camera's hit must vanish here as well.
         LaterCameraSeesNothing(scene, std::numeric_limits<float>::quiet_NaN(), ~0u, Camera::kClearSkybox);
     },
     {{PointerSceneTest::kCentre, false}}, ""},
    {"MaskedOutSolidColourEmptiesThePhysicsSlot",
     [](PointerSceneTest& scene) { LaterCameraSeesNothing(scene, 1000.0f, 0u, Camera::kClearSolidColor); },
     {{PointerSceneTest::kCentre, false}}, ""},
    {"DepthOnlyKeepsTheEarlierHit",
     [](PointerSceneTest& scene) { LaterCameraSeesNothing(scene, 1000.0f, 0u, Camera::kClearDepthOnly); },
     {{PointerSceneTest::kCentre, false}}, "A.Arrive A.Hover"},
    {"NoClearingKeepsTheEarlierHit",
     [](PointerSceneTest& scene) { LaterCameraSeesNothing(scene, 0.0f, ~0u, Camera::kClearNothing); },
     {{PointerSceneTest::kCentre, false}}, "A.Arrive A.Hover"},
    {"LayerTwoIsNeverHit", BoxOnLayerTwo, {{PointerSceneTest::kCentre, false}}, ""},
    {"ElementsComeBeforeColliders", ElementAndBox,
     {{PointerSceneTest::kCentre, true}, {PointerSceneTest::kCentre, false}},
     "G.Press G.Arrive G.Hover A.Press A.Arrive A.Hover | G.Activate G.Release G.Hover A.Activate A.Release A.Hover"},
    {"ALaterCameraNeverEmptiesTheElementSlot", [](PointerSceneTest& scene) {
         scene.AddCamera(0.0f);
         scene.AddElement("G");
         // This camera covers the whole window and its mask admits no layer, yet the element found
         // through the first camera stays hit.
         scene.AddCamera(1.0f, Rectf(0.0f, 0.0f, 1.0f, 1.0f), false).SetCullingMask(0u);
     },
     {{PointerSceneTest::kCentre, false}}, "G.Arrive G.Hover"},
    {"APressedObjectDestroyedHearsNothingMore", BoxAhead,
     {{PointerSceneTest::kCentre, true},
      {PointerSceneTest::kCentre, false, [](PointerSceneTest& scene) { scene.Destroy("A"); }}},
     "A.Press A.Arrive A.Hover | "},
    {"NothingUnderThePointerHearsNothing", BoxAhead,
     {{PointerSceneTest::kNowhere, true}, {PointerSceneTest::kNowhere, false}}, " | "},
    {"ACameraAwayFromThePointerTakesNoPart", CameraOverTheLeftHalf, {{PointerSceneTest::kRightHalf, false}}, ""},
};

class PointerDispatchTest : public PointerSceneTest
{
protected:
    PointerDispatchTest() : PointerSceneTest("PointerEventDispatcher", "DispatchPointerEvents", "PointerWitness") {}
};

// Adds WithParamInterface instead of deriving from TestWithParam, which would bring in a second
// testing::Test base.
class PointerFramesTest : public PointerDispatchTest, public testing::WithParamInterface<PointerDispatchCase>
{
};
} // namespace

// Frame sequences: each row's scene, then one pass per frame.
TEST_P(PointerFramesTest, SendTheirMessages)
{
    const PointerDispatchCase& row = GetParam();
    // The scene must stand before the first frame runs, since changes within the frames refer to
    // its objects by name.
    row.scene(*this);
    EXPECT_EQ(Run(row.frames), row.heard);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Dispatch, PointerFramesTest, testing::ValuesIn(kDispatchCases),
                         [](const testing::TestParamInfo<PointerDispatchCase>& info) { return std::string(info.param.name); });

TEST_F(PointerDispatchTest, HitsAreLiveAndTheSameByTheEnginesEquality)
{
    EXPECT_EQ(RunManagedCase(GetTestMonoManager().FindClassInAssemblies("PointerHitCases", ""), "LiveAndSameHits"), "");
}
