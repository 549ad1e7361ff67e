/*
 * Plays short sequences of pointer frames over small scenes and compares the messages the objects
 * hear with one expected string. Each row carries a function that sets up the scene on the
 * fixture, the frames to play and the text to hear. The scene must be built before Run gets the
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Vector2.h"
#include "tests/support/managed/PointerSceneTest.h"

namespace
{
using namespace PointerScenes;

const Vector2f kCentre = PointerSceneTest::kCentre;

// A bar in the expected text parts one frame's messages from the next. In the second row the
// button goes down over A, stays down while the pointer moves to kRight, and is let go there: A
// hears Drag and Leave, then Release in the third frame, while B hears only Enter and Stay, so
// neither gets a Click.
const std::vector<PointerDispatchCase> kMouseCases = {
    {"PressAndReleaseOverOneCollider", BoxAhead, {{kCentre, false}, {kCentre, true}, {kCentre, false}},
     "A.Enter A.Stay | A.Press A.Stay | A.Click A.Release A.Stay"},
    {"ReleaseOverAnotherColliderIsNoClick", TwoBoxes,
     {{kCentre, true}, {PointerSceneTest::kRight, true}, {PointerSceneTest::kRight, false}},
     "A.Press A.Enter A.Stay | A.Drag A.Leave B.Enter B.Stay | A.Release B.Stay"},
    {"LayerTwoIsNeverHit", BoxOnLayerTwo, {{kCentre, false}}, ""},
    {"ALaterSkyboxCameraOverNothingEmptiesThePhysicsSlot",
     [](PointerSceneTest& scene) { LaterCameraSeesNothing(scene, 1000.0f, 0u, Camera::kClearSkybox); },
     {{kCentre, false}}, ""},
    {"WhileTheGUIUsesTheMouseTheObjectIsLeft", BoxAhead,
     {{kCentre, false}, {kCentre, true, GUITakesThePointer}}, "A.Enter A.Stay | A.Leave"},
    {"ACameraAwayFromThePointerTakesNoPart", CameraOverTheLeftHalf, {{PointerSceneTest::kRightHalf, false}}, ""},
    {"ElementsComeBeforeColliders", ElementAndBox, {{kCentre, false}}, "G.Enter G.Stay A.Enter A.Stay"},
};

class MouseDispatchTest : public PointerSceneTest, public testing::WithParamInterface<PointerDispatchCase>
{
protected:
    MouseDispatchTest() : PointerSceneTest("MouseEventDispatcher", "DispatchMouseEvents", "MouseWitness") {}
};
} // namespace

// Frame sequences: each row's scene, then one call per frame.
TEST_P(MouseDispatchTest, FramesSendTheirMessages)
{
    const PointerDispatchCase& row = GetParam();
    row.scene(*this);
    EXPECT_EQ(Run(row.frames), row.heard);
}

INSTANTIATE_TEST_SUITE_P(Mouse, MouseDispatchTest, testing::ValuesIn(kMouseCases),
                         [](const testing::TestParamInfo<PointerDispatchCase>& info) { return std::string(info.param.name); });
