/*
 * Tests the stack of GUI clip rectangles that turns screen positions into positions inside the
 * current clip and back. Begin puts a huge root on the stack, Push cuts a child to its parent, Pop
 * restores the parent and End takes the root off again; each of the first three also rewrites the
 * mouse position in the event and the enabled flag. Most tests use their own GUIClipState, while
 * one covers the process-wide state and its shared flag. The repaint tests add a recording device
 * and a 640 by 480 screen to check the viewport, the projection and the clip mask.
 */
#include "Runtime/GUI/GUIClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// A mouse press by default, so that tests which do not ask for a repaint stay clear of the device.
GUIEvent MouseAt(float x, float y, int type = kGUIMouseDown)
{
    GUIEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}

// Spans 10 to 210 across and 20 to 120 down. The expected numbers in the tests below are worked
// out from these edges.
const Rectf kParent(10, 20, 200, 100);
} // namespace

TEST(GUIClip, BeginStartsAtTheScreenWithAHugeRoot)
{
    GUIClipState clip;
    GUIEvent event = MouseAt(100, 50);
    clip.Begin(event, event.type);
    EXPECT_EQ(clip.GetClipCount(), 1u);
    // The root reaches from -10000 to 30000 both ways, so ordinary screen positions fall inside it
    // and come through unchanged.
    EXPECT_EQ(clip.GetTopRect(), Rectf(-10000, -10000, 40000, 40000));
    EXPECT_EQ(clip.ClipPoint(Vector2f(100, 50)), Vector2f(100, 50));
    EXPECT_EQ(event.mousePosition, Vector2f(100, 50));
    EXPECT_TRUE(clip.GetEnabled());
}

TEST(GUIClip, ChildrenAreCutToTheirParentKeepingTheirContentsInPlace)
{
    GUIClipState clip;
    GUIEvent event = MouseAt(100, 50);
    clip.Begin(event, event.type);

    clip.Push(event, event.type, kParent, Vector2f(), Vector2f(), false);
    EXPECT_EQ(clip.GetTopRect(), kParent);
    // The event is rewritten in place: (100, 50) minus the parent's corner (10, 20) is (90, 30).
    EXPECT_EQ(event.mousePosition, Vector2f(90, 30));
    EXPECT_TRUE(clip.GetEnabled());
    EXPECT_EQ(clip.GetVisibleRect(), Rectf(0, 0, 200, 100));

    // Cut at the parent's left edge: the cut goes into the scroll offset.
    clip.Push(event, event.type, Rectf(-5, 0, 50, 50), Vector2f(), Vector2f(), false);
    // The child would start at x = 10 - 5 = 5 and end at 55. Cut at the parent's edge it runs from
    // 10 to 55, hence the width of 45.
    EXPECT_EQ(clip.GetTopRect(), Rectf(10, 20, 45, 50));
    EXPECT_EQ(clip.GetVisibleRect(), Rectf(5, 0, 45, 50)) << "scroll offset (-5, 0)";
    // Measured from where the child would have started without the cut, 100 - 5 = 95, so its
    // contents do not shift when it is clipped.
    EXPECT_EQ(event.mousePosition, Vector2f(95, 30));
    EXPECT_EQ(clip.UnclipPoint(Vector2f(95, 30)), Vector2f(100, 50));
    EXPECT_EQ(clip.ClipRect(Rectf(100, 50, 1, 1)), Rectf(95, 30, 1, 1));
    EXPECT_EQ(clip.UnclipRect(Rectf(95, 30, 1, 1)), Rectf(100, 50, 1, 1));

    clip.Pop(event, event.type);
    // Pop hands back the parent's coordinates, so code that runs after it can go on using the same
    // event.
    EXPECT_EQ(event.mousePosition, Vector2f(90, 30));
    clip.Pop(event, event.type);
    EXPECT_EQ(event.mousePosition, Vector2f(100, 50));
}

TEST(GUIClip, AChildOutsideItsParentIsEmptyNeverNegative)
{
    // The three lie to the right, below, and up and to the left. The first starts at x = 310 while
    // the parent ends at 210, so plain subtraction would give a width of -100 where the stack must
    // give 0.
    const Rectf outside[] = {{300, 0, 50, 50}, {0, 150, 50, 50}, {-100, -100, 20, 20}};
    for (const Rectf& rect : outside)
    {
        SCOPED_TRACE(std::to_string(rect.x) + "," + std::to_string(rect.y));
        GUIClipState clip;
        GUIEvent event = MouseAt(0, 0);
        clip.Begin(event, event.type);
        clip.Push(event, event.type, kParent, Vector2f(), Vector2f(), false);
        clip.Push(event, event.type, rect, Vector2f(), Vector2f(), false);
        const Rectf top = clip.GetTopRect();
        EXPECT_GE(top.width, 0.0f);
        EXPECT_GE(top.height, 0.0f);
        EXPECT_TRUE(top.width == 0.0f || top.height == 0.0f);
        // An empty clip can contain no mouse position, so it is never enabled.
        EXPECT_FALSE(clip.GetEnabled());
    }
}

TEST(GUIClip, TheMouseIsInsideOnTheLeftAndTopEdgesOnly)
{
    struct Case
    {
        Vector2f mouse;
        bool enabled;
    };
    // The edges are half open: x = 10 and y = 20 are inside, x = 210 and y = 120 are not. Two
    // clips that share an edge therefore never both claim the mouse.
    const Case cases[] = {{{10, 50}, true}, {{100, 20}, true}, {{210, 50}, false}, {{100, 120}, false},
                          {{209.5f, 119.5f}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mouse.x) + "," + std::to_string(c.mouse.y));
        GUIClipState clip;
        GUIEvent event = MouseAt(c.mouse.x, c.mouse.y);
        clip.Begin(event, event.type);
        clip.Push(event, event.type, kParent, Vector2f(), Vector2f(), false);
        EXPECT_EQ(clip.GetEnabled(), c.enabled);
    }
}

TEST(GUIClip, DeltasFollowTheClipExceptForTheScrollWheel)
{
    for (int type : {kGUIMouseDrag, kGUIScrollWheel})
    {
        SCOPED_TRACE(type);
        GUIClipState clip;
        GUIEvent event = MouseAt(100, 50, type);
        event.delta = Vector2f(3, 4);
        clip.Begin(event, type);
        clip.Push(event, type, kParent, Vector2f(), Vector2f(), false);
        // A delta is a distance, so moving the origin leaves it alone.
        EXPECT_EQ(event.delta, Vector2f(3, 4));
        clip.SetMatrix(event, type, Matrix4x4f().SetScale(Vector3f(2, 2, 1)));
        // A scale of 2 halves a drag from (3, 4) to (1.5, 2), in step with the halved positions.
        // The wheel's delta is not a distance on the screen and keeps its value.
        EXPECT_EQ(event.delta, type == kGUIScrollWheel ? Vector2f(3, 4) : Vector2f(1.5f, 2));
    }
}

TEST(GUIClip, UnbalancedUseIsReportedAndLeavesASoundStack)
{
    // The type in both texts is that of the kGUIRepaint passed to End. The strings must outlive
    // the table of cases, which keeps bare pointers into them.
    const std::string pushingMore =
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced (type:7)";
    const std::string poppingMore =
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced (type:7)";
    struct Case
    {
        const char* what;
        int pushes;
        int endType;
        const char* message;
        std::size_t clipsAfterEnd;
    };
    // Begin adds the root, so two pushes make three clips. End takes one off whatever it reports,
    // leaving two, and an ignored or used event ends without a message because its handling may
    // have stopped early.
    const Case cases[] = {
        {"three clips, repaint", 2, kGUIRepaint, pushingMore.c_str(), 2},
        {"two clips, repaint", 1, kGUIRepaint, pushingMore.c_str(), 1},
        {"three clips, ignored", 2, kGUIIgnore, nullptr, 2},
        {"three clips, used", 2, kGUIUsed, nullptr, 2},
        {"balanced", 0, kGUIRepaint, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GUIClipState clip;
        GUIEvent event = MouseAt(0, 0);
        clip.Begin(event, kGUIMouseDown);
        for (int i = 0; i < c.pushes; ++i)
            clip.Push(event, kGUIMouseDown, kParent, Vector2f(), Vector2f(), false);
        // Starts after the pushes, so the count holds what End logged and nothing else.
        LogCapture log;
        clip.End(c.endType);
        EXPECT_EQ(log.Count(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message));
        }
        EXPECT_EQ(clip.GetClipCount(), c.clipsAfterEnd);
    }

    // From here one log runs through several misuses, so each count includes the messages before
    // it.
    GUIClipState clip;
    GUIEvent event = MouseAt(0, 0);
    LogCapture log;
    clip.End(kGUIRepaint);
    EXPECT_TRUE(log.Contains(poppingMore));
    // Ending an empty stack with a used event stays silent, so the count is still 1.
    clip.End(kGUIUsed);
    EXPECT_EQ(log.Count(), 1u);
    // Without a root there is nothing to cut against. The push is refused, and the queries on the
    // empty stack answer with zeros.
    clip.Push(event, kGUIMouseDown, kParent, Vector2f(), Vector2f(), false);
    EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(clip.GetClipCount(), 0u);
    EXPECT_EQ(clip.GetTopRect(), Rectf());
    EXPECT_EQ(clip.ClipPoint(Vector2f(5, 5)), Vector2f());
    EXPECT_EQ(clip.UnclipRect(Rectf(1, 2, 3, 4)), Rectf());

    clip.Begin(event, kGUIMouseDown);
    // Only End may remove the root, so this pop is refused and the stack still holds one clip.
    clip.Pop(event, kGUIMouseDown);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(clip.GetClipCount(), 1u);
    clip.End(kGUIRepaint);
    EXPECT_EQ(clip.GetClipCount(), 0u);
    EXPECT_EQ(log.Count(), 3u) << "ending after the refused pop is balanced";

    clip.Begin(event, kGUIMouseDown);
    clip.Push(event, kGUIMouseDown, kParent, Vector2f(), Vector2f(), false);
    // Clears whatever is left without a message, since an exception skips the pops that would have
    // balanced the stack.
    clip.EndThroughException();
    EXPECT_EQ(clip.GetClipCount(), 0u);
    EXPECT_EQ(log.Count(), 3u);
}

// Only the process state writes the shared copy, and it always reads as the
// process state's flag, false without a state.
TEST(GUIClip, TheSharedEnabledCopyFollowsTheProcessStateOnly)
{
    // True when no process state existed at the start. The test tears the state down and has to
    // leave behind what it found.
    const bool ownsState = GetGUIClipStatePtr() == nullptr;
    // Starts as true so that the false below proves that registering the pointer writes to it at
    // once.
    bool copy = true;
    CleanupGUIClip();
    SetGUIClipEnabledCopy(&copy);
    EXPECT_FALSE(copy);

    InitGUIClip();
    GUIEvent event = MouseAt(100, 50);
    GetGUIClipState().Begin(event, event.type);
    EXPECT_TRUE(copy);
    GetGUIClipState().Push(event, event.type, kParent, Vector2f(), Vector2f(), false);
    EXPECT_TRUE(copy);
    // The clip covers 150 to 160 inside the parent while the mouse is at 90 there, so the flag
    // drops and Pop raises it again.
    GetGUIClipState().Push(event, event.type, Rectf(150, 0, 10, 10), Vector2f(), Vector2f(), false);
    EXPECT_FALSE(copy);
    GetGUIClipState().Pop(event, event.type);
    EXPECT_TRUE(copy);
    GetGUIClipState().SetEnabled(false);
    EXPECT_FALSE(copy);

    GUIClipState other;
    // A state made locally changes its own flag and must leave the shared copy at false.
    other.SetEnabled(true);
    EXPECT_FALSE(copy);

    // Raised once more so that the cleanup has a true value to bring down.
    GetGUIClipState().SetEnabled(true);
    CleanupGUIClip();
    EXPECT_FALSE(copy);
    // The pointer refers to a local variable and must be withdrawn before the test returns.
    SetGUIClipEnabledCopy(nullptr);
    if (!ownsState)
        InitGUIClip();
}

TEST(GUIClip, ASingularMatrixIsRefused)
{
    GUIClipState clip;
    GUIEvent event = MouseAt(100, 50);
    clip.Begin(event, event.type);
    const Matrix4x4f doubled = Matrix4x4f().SetScale(Vector3f(2, 2, 1));
    clip.SetMatrix(event, event.type, doubled);
    EXPECT_EQ(event.mousePosition, Vector2f(50, 25));

    LogCapture log;
    // A scale of 0 on one axis has no inverse, and without one screen points could not be mapped
    // back into the GUI. The call is refused and the earlier doubling stays in force, so (100, 50)
    // still maps to (50, 25).
    clip.SetMatrix(event, event.type, Matrix4x4f().SetScale(Vector3f(1, 1, 0)));
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                             "Did you scale by 0 on Z-axis?"));
    EXPECT_TRUE(CompareApproximately(clip.GetMatrix(), doubled, 1e-6f));
    EXPECT_EQ(clip.ClipPoint(Vector2f(100, 50)), Vector2f(50, 25));
}

TEST(GUIClip, PointsMapThroughTheMatrixUntilItIsTheIdentityAgain)
{
    GUIClipState clip;
    GUIEvent event = MouseAt(100, 50);
    clip.Begin(event, event.type);
    clip.Push(event, event.type, kParent, Vector2f(), Vector2f(), false);
    EXPECT_EQ(clip.UnclipPoint(Vector2f(1, 2)), Vector2f(11, 22));

    clip.SetMatrix(event, event.type, Matrix4x4f().SetScale(Vector3f(2, 2, 1)));
    EXPECT_EQ(clip.UnclipPoint(Vector2f(1, 2)), Vector2f(12, 24));
    EXPECT_EQ(clip.ClipPoint(Vector2f(100, 50)), Vector2f(40, 5));

    // Returning to the identity must bring back the plain offset by (10, 20), with nothing left
    // over from the scale.
    clip.SetMatrix(event, event.type, Matrix4x4f::identity);
    EXPECT_EQ(clip.UnclipPoint(Vector2f(1, 2)), Vector2f(11, 22));
    EXPECT_EQ(clip.ClipPoint(Vector2f(100, 50)), Vector2f(90, 30));

    clip.SetMatrix(event, event.type, Matrix4x4f().SetScale(Vector3f(2, 2, 1)));
    // Begin in the middle of a frame drops the open clip and the matrix alike, so the point comes
    // back unchanged.
    clip.Begin(event, event.type);
    EXPECT_EQ(clip.UnclipPoint(Vector2f(1, 2)), Vector2f(1, 2));
}

class GUIClipRepaintTest : public ::testing::Test
{
protected:
    // Keeps the viewport a real device would.
    class ViewportDevice final : public RecordingGfxDevice
    {
    public:
        void SetViewport(int x, int y, int width, int height) override
        {
            viewport[0] = x;
            viewport[1] = y;
            viewport[2] = width;
            viewport[3] = height;
        }
        void GetViewport(int out[4]) const override { std::copy(viewport, viewport + 4, out); }
        // Zero until something sets a viewport, which is how a test sees that the device was left
        // alone.
        int viewport[4] = {};
    };

    void SetUp() override
    {
        // The device is a member of the fixture, so TearDown must unset it before it is destroyed.
        SetGfxDevice(&device);
        auto* screen = new ScreenManager();
        screen->SetScreenSize(640, 480);
        InstallScreenManager(screen);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        SetGfxDevice(nullptr);
    }
    // Reads the matrix from the device's built-in parameters, so the tests see what a shader would
    // be given.
    Matrix4x4f ClipMaskMatrix() const
    {
        return device.GetBuiltinParamValues().GetMatrixParam(FindBuiltinMatrixParam("_GUIClipTextureMatrix"));
    }

    ViewportDevice device;
};

TEST_F(GUIClipRepaintTest, ARepaintDrawsContentsIntoTheClipOnScreen)
{
    GUIClipState clip;
    GUIEvent event = MouseAt(0, 0, kGUIRepaint);
    clip.Begin(event, kGUIRepaint);
    clip.Push(event, kGUIRepaint, kParent, Vector2f(), Vector2f(), false);

    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 640, 480}));
    Matrix4x4f view;
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, view.m_Data);
    EXPECT_TRUE(view.IsIdentity());

    Matrix4x4f projection;
    std::copy(device.GetProjectionMatrix(), device.GetProjectionMatrix() + 16, projection.m_Data);
    // Local (0, 0) lies at screen (10, 20). Across, 10 / 640 * 2 - 1 = -0.96875; down, 1 - 20 /
    // 480 * 2 = 0.916667, with y turned over because the GUI counts downwards.
    const Vector3f topLeft = projection.MultiplyPoint3(Vector3f(0, 0, 0));
    // The far corner lies at screen (210, 120), which gives 210 / 640 * 2 - 1 = -0.34375 and 1 -
    // 120 / 480 * 2 = 0.5.
    const Vector3f bottomRight = projection.MultiplyPoint3(Vector3f(200, 100, 0));
    EXPECT_NEAR(topLeft.x, -0.96875f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 0.916667f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, -0.34375f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, 0.5f, 1e-5f);

    EXPECT_EQ(GetGUIClipRect(), Rectf(0, 0, 200, 100)) << "the clip mask follows the visible rectangle";
}

TEST_F(GUIClipRepaintTest, OtherEventsLeaveTheDeviceAlone)
{
    GUIClipState clip;
    GUIEvent event = MouseAt(0, 0);
    clip.Begin(event, kGUIMouseDown);
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(viewport[2], 0);
}

TEST_F(GUIClipRepaintTest, TheClipMaskMapsTheRectangleOntoTheMasksInnerEdge)
{
    SetGUIClipRect(Rectf(0, 0, 64, 32));
    Matrix4x4f mask = ClipMaskMatrix();
    // The mask is 16 texels wide with a clear border of one texel, so the rectangle spans 1/16 to
    // 15/16 of it, or 0.875. Over a width of 64 that is 0.013671875 per unit, over a height of 32
    // twice as much, and the offset is 1/16 = 0.0625.
    EXPECT_FLOAT_EQ(mask.Get(0, 0), 0.013671875f);
    EXPECT_FLOAT_EQ(mask.Get(1, 1), 0.02734375f);
    EXPECT_FLOAT_EQ(mask.Get(2, 2), 0.0f);
    EXPECT_FLOAT_EQ(mask.Get(0, 3), 0.0625f);
    EXPECT_FLOAT_EQ(mask.Get(1, 3), 0.0625f);
    EXPECT_FLOAT_EQ(mask.Get(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(mask.Get(3, 3), 1.0f);
    const Vector3f farCorner = mask.MultiplyPoint3(Vector3f(64, 32, 0));
    EXPECT_FLOAT_EQ(farCorner.x, 0.9375f);
    EXPECT_FLOAT_EQ(farCorner.y, 0.9375f);

    SetGUIClipRect(Rectf(5, 5, 0, 10));
    mask = ClipMaskMatrix();
    // An empty width divides 0.875 by 0 and gives positive infinity. The rectangle itself is still
    // kept as it was set.
    EXPECT_TRUE(std::isinf(mask.Get(0, 0)) && mask.Get(0, 0) > 0);
    EXPECT_EQ(GetGUIClipRect(), Rectf(5, 5, 0, 10));
}

TEST_F(GUIClipRepaintTest, TheMaskTextureIsAClearRingAroundAnOpaqueInsidePublishedOnce)
{
    InitializeGUIClipTexture();
    ASSERT_EQ(device.uploads.size(), 1u);
    const RecordedUpload& upload = device.uploads.front();
    EXPECT_EQ(upload.width, 16);
    EXPECT_EQ(upload.height, 16);
    EXPECT_EQ(upload.format, 1);
    ASSERT_EQ(upload.data.size(), 256u);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            // The outer ring is 0, so coordinates that leave the rectangle and are clamped to the
            // edge land on clear texels.
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            ASSERT_EQ(upload.data[static_cast<std::size_t>(y * 16 + x)], border ? 0 : 255) << x << "," << y;
        }
    }
    const std::string pointClamp = "SetTextureParams " + std::to_string(upload.textureID) + " 2 0 1 ";
    // Searching from position 0 and expecting 0 tests whether a call starts with the prefix,
    // whatever arguments follow.
    EXPECT_TRUE(std::any_of(device.calls.begin(), device.calls.end(),
                            [&](const std::string& call) { return call.rfind(pointClamp, 0) == 0; }));

    Glazier::TexEnv* environment =
        Glazier::GetGlobalProperties()->GetTexEnv(FastPropertyName("_GUIClipTexture").index);
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->GetTexGenMode(), 3);
    // Set after the texture was published, so the check shows that the environment picks up the
    // current matrix when drawing.
    SetGUIClipRect(Rectf(0, 0, 64, 32));
    Matrix4x4f drawn;
    bool identity = true;
    environment->GetMatrixForDrawing(nullptr, drawn, identity);
    EXPECT_FALSE(identity);
    EXPECT_TRUE(CompareApproximately(drawn, ClipMaskMatrix(), 1e-6f)) << "coordinates come from the clip-mask matrix";

    InitializeGUIClipTexture();
    // The second call finds the texture already made and uploads nothing more.
    EXPECT_EQ(device.uploads.size(), 1u);

    // The engine keeps the mask for good; the test takes it down again.
    std::vector<Object*> textures;
    FindObjectsOfType(Texture2D::kClassID, &textures, false);
    for (Object* texture : textures)
    {
        // Matches on the uploaded texture id so that textures owned by others are left in place.
        if (static_cast<Texture2D*>(texture)->GetTextureID() == upload.textureID)
            DestroyObjectLocked(texture);
    }
}
