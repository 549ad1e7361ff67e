/*
 * Checks the camera helpers that snap and flip viewports, build and load 2D projections, save
 * device matrices, extract frustum planes, and convert points between world and screen. The
 * device-facing tests pick a set of screen conventions through ConventionDevice, call a helper,
 * then read back the rectangle, offset or matrix it produced. The conversion tests take their
 * matrices from TestView, which keeps the camera, clip and inverse clip transforms consistent with
 * one another. Expected values are worked out by hand from small round numbers, so a changed sign,
 * axis or rounding rule shows up as a plain numeric difference.
 */
#include "Runtime/Camera/CameraUtil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/ScreenManager.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
// A device whose screen conventions a test can choose and whose viewport it keeps.
class ConventionDevice : public RecordingGfxDevice
{
public:
    ConventionDevice(bool halfTexelOffset, bool openGLCoords, bool invertProjection)
        : m_InvertProjection(invertProjection)
    {
        // These two flags are inherited members, so they are assigned in the body; an initialiser
        // list can name the class's own members and its bases, not a base's fields.
        m_UsesHalfTexelOffset = halfTexelOffset;
        m_UsesOpenGLTextureCoords = openGLCoords;
    }
    bool GetInvertProjectionMatrix() const override { return m_InvertProjection; }
    void SetViewport(int x, int y, int width, int height) override
    {
        m_Viewport[0] = x;
        m_Viewport[1] = y;
        m_Viewport[2] = width;
        m_Viewport[3] = height;
    }
    // Hands back what SetViewport stored, or four zeros before the first call. The unit ortho test
    // depends on this, since the offset it expects is derived from the viewport's size.
    void GetViewport(int out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = m_Viewport[i];
    }

private:
    bool m_InvertProjection;
    int m_Viewport[4] = {};
};

// Fixes the screen height at 480, the number that the flipped positions below are computed from.
class FixedHeightScreen final : public ScreenManager
{
public:
    int GetHeight() const override { return 480; }
};

struct ScopedScreen
{
    // Flipping an on-screen rectangle needs a screen height, so a manager has to be in place
    // before the helper runs. Tying release to the destructor also covers a test that leaves early
    // through a failed ASSERT.
    ScopedScreen() { InstallScreenManager(new FixedHeightScreen); }
    ~ScopedScreen() { ReleaseScreenManager(); }
};

// Just the address matters: a non-null render texture tells the helpers that drawing goes off
// screen. The integer's value is not read here.
int g_RenderTextureStandIn;

// Compares component by component, so a failure names the axis that is wrong. The default
// tolerance suits single projections; round trips through an inverted matrix pass a looser 1e-3.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A camera at position looking down -z with the given projection.
struct TestView
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    int viewport[4] = {0, 0, 200, 100};

    TestView(const Vector3f& position, const Matrix4x4f& projection)
    {
        cameraToWorld.SetTranslate(position);
        Matrix4x4f worldToCamera;
        // The camera has no rotation, so negating the translation is the exact inverse of
        // cameraToWorld.
        worldToCamera.SetTranslate(-position);
        worldToClip = projection;
        // The product is projection times worldToCamera, so a point is moved into camera space
        // first and projected second. Swapping the factors would translate in clip space instead.
        worldToClip.MultiplyInPlace(worldToCamera);
        InvertMatrix4x4Full(worldToClip, clipToWorld);
    }
};
} // namespace

TEST(CameraUtil, SnapRectToViewportRoundsPositionsAndClampsSizes)
{
    struct Case
    {
        Rectf rect;
        int expected[4];
    };
    // Halves round towards positive infinity: -0.5 becomes 0 and 2.5 becomes 3, where rounding
    // away from zero would give -1 and rounding to even would give 2. Positions may stay negative,
    // as -1.6 to -2 shows, but a size of -3 or -0.2 ends as 0.
    const Case cases[] = {
        {Rectf(-0.5f, 1.49f, 99.4f, 99.5f), {0, 1, 99, 100}},
        {Rectf(-1.6f, 0.0f, 10.0f, 10.0f), {-2, 0, 10, 10}},
        {Rectf(-3.0f, 2.5f, -3.0f, -0.2f), {-3, 3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        int viewport[4];
        SnapRectToViewport(c.rect, viewport);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(viewport[i], c.expected[i]) << "rect x " << c.rect.x << " element " << i;
    }
}

TEST(CameraUtil, OpenGLConventionsNeitherFlipNorOffset)
{
    ScopedScreen screen;
    ConventionDevice device(false, true, false);
    int viewport[4] = {10, 20, 100, 50};
    FlipViewportForScreen(device, viewport);
    EXPECT_EQ(viewport[1], 20);
    EXPECT_EQ(viewport[3], 50);

    // Both start at 1 so that the zeros below prove the helper writes its outputs even when there
    // is no offset to apply.
    float x = 1.0f;
    float y = 1.0f;
    GetTexelOffset(device, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(CameraUtil, TopLeftDevicesFlipOnScreenRectsOnly)
{
    ScopedScreen screen;
    ConventionDevice device(false, false, false);
    int viewport[4] = {10, 20, 100, 50};
    FlipViewportForScreen(device, viewport);
    // The rectangle's lower edge at 20 and height of 50 put its top edge at 70, which lies 410
    // rows below the top of a 480-row screen.
    EXPECT_EQ(viewport[1], 480 - 20 - 50);
    EXPECT_EQ(viewport[3], 50);

    // A rect reaching past the top is cut at the screen's edge.
    int tall[4] = {0, 400, 10, 200};
    FlipViewportForScreen(device, tall);
    // Flipping gives 480 - 400 - 200 = -120, so the position is raised to 0 and the 120 rows
    // beyond the edge come off the height, leaving 80.
    EXPECT_EQ(tall[1], 0);
    EXPECT_EQ(tall[3], 80);

    // With a render texture active the same device leaves the rectangle alone, so y stays 20
    // instead of becoming 410.
    device.SetActiveRenderTexture(&g_RenderTextureStandIn);
    int offScreen[4] = {10, 20, 100, 50};
    FlipViewportForScreen(device, offScreen);
    EXPECT_EQ(offScreen[1], 20);
}

TEST(CameraUtil, HalfTexelOffsetShiftsPixelMatrixAndTurnsOverOnScreen)
{
    ConventionDevice device(true, false, false);
    float x = 0.0f;
    float y = 0.0f;
    GetTexelOffset(device, x, y);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, -0.5f);

    Matrix4x4f m = BuildPixelMatrix(Rectf(0, 0, 200, 100));
    // The translation is copied first because ApplyTexelOffset changes the matrix in place.
    // Elements 0 and 5 are clip units per pixel, so half of them is a shift of half a pixel.
    const float baseX = m[12];
    const float baseY = m[13];
    ApplyTexelOffset(device, true, m);
    EXPECT_FLOAT_EQ(m[12], baseX - m[0] * 0.5f);
    EXPECT_FLOAT_EQ(m[13], baseY - m[5] * 0.5f);

    device.SetActiveRenderTexture(&g_RenderTextureStandIn);
    GetTexelOffset(device, x, y);
    // Off screen the vertical offset changes sign, from -0.5 to 0.5, along with the direction of
    // the rows.
    EXPECT_EQ(y, 0.5f);
}

TEST(CameraUtil, PixelMatrixMapsTheRectToTheClipSquare)
{
    ConventionDevice device(false, true, false);
    LoadPixelMatrix(Rectf(10, 20, 200, 100), device, true, false);
    Matrix4x4f projection;
    for (int i = 0; i < 16; ++i)
        projection[i] = device.GetProjectionMatrix()[i];
    // The rectangle is position plus size, so its far corner is (210, 120). Depth 0 lands at -1 +
    // 2/101 because the depth range is 101 units long, matching limits of -1 and 100, and 0 lies
    // one unit into it.
    ExpectNear(projection.MultiplyPoint3(Vector3f(10, 20, 0)), Vector3f(-1, -1, -1.0f + 2.0f / 101.0f));
    ExpectNear(projection.MultiplyPoint3(Vector3f(210, 120, 0)), Vector3f(1, 1, -1.0f + 2.0f / 101.0f));
    EXPECT_EQ(device.GetViewMatrix()[12], 0.0f);
}

TEST(CameraUtil, UnitOrthoOffsetsByHalfAPixelOfTheViewport)
{
    ConventionDevice device(true, false, false);
    device.SetViewport(0, 0, 200, 100);
    LoadUnitOrtho(device, -1.0f, 100.0f, false);
    Matrix4x4f expected;
    // Half a pixel of a 200 by 100 viewport is 0.5/200 = 0.0025 across and 0.5/100 = 0.005 up. The
    // vertical shift is negative because no render texture is active.
    expected.SetOrtho(0.0025f, 1.0025f, -0.005f, 0.995f, -1.0f, 100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(device.GetProjectionMatrix()[i], expected[i]) << i;

    // An empty viewport has no pixel size to divide by, so the expected limits are the unshifted 0
    // to 1.
    device.SetViewport(0, 0, 0, 0);
    LoadUnitOrtho(device, -1.0f, 100.0f, false);
    expected.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(device.GetProjectionMatrix()[i], expected[i]) << i;
}

TEST(CameraUtil, SavedDeviceMatricesComeBackAfterChanges)
{
    ConventionDevice device(false, true, false);
    // World, view and projection are three different kinds of matrix, so a restore that mixed them
    // up could not pass. The comparison is exact because saved values should come back unaltered,
    // not recomputed.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetScale(Vector3f(2, 2, 2));
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 0.3f, 1000);
    // Setting the view resets the world matrix, so the restore must set the view first.
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.SetProjectionMatrix(projection.GetPtr());

    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    LoadUnitOrtho(device, -1, 100, false);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity.GetPtr());
    RestoreDeviceMatrices(device, saved);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(device.GetWorldMatrix()[i], world[i]);
        EXPECT_EQ(device.GetViewMatrix()[i], view[i]);
        EXPECT_EQ(device.GetProjectionMatrix()[i], projection[i]);
    }
}

TEST(CameraUtil, ProjectionPlanesOfAPerspectiveFrustum)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 3);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);

    // Normals point into the frustum, and normal·p + distance is zero on the plane. At z = -1 the
    // near plane gives 1 - 1 = 0, and at z = -3 the far plane gives -3 + 3 = 0. The order is left,
    // right, bottom, top, near, far.
    ExpectNear(planes[4].normal, Vector3f(0, 0, -1));
    EXPECT_NEAR(planes[4].distance, -1.0f, 1e-5f);
    ExpectNear(planes[5].normal, Vector3f(0, 0, 1));
    EXPECT_NEAR(planes[5].distance, 3.0f, 1e-5f);
    const float s = std::sqrt(0.5f);
    ExpectNear(planes[0].normal, Vector3f(s, 0, -s));
    ExpectNear(planes[1].normal, Vector3f(-s, 0, -s));
    ExpectNear(planes[2].normal, Vector3f(0, s, -s));
    ExpectNear(planes[3].normal, Vector3f(0, -s, -s));
    // The point two units ahead lies between near and far, giving 1 for both of those planes and
    // about 1.41 for the four sides.
    for (const Plane& plane : planes)
        EXPECT_GE(Dot(plane.normal, Vector3f(0, 0, -2)) + plane.distance, 0.0f);
}

TEST(CameraUtil, PlaneThroughAPoint)
{
    Plane plane;
    plane.SetNormalAndPosition(Vector3f(0, 2, 0), Vector3f(5, 3, 1));
    // The normal is used as given, so distance is -(2 * 3) = -6. Normalising divides normal and
    // distance alike by the length 2, which leaves the same plane, y = 3.
    EXPECT_EQ(plane.distance, -6.0f);
    NormalizePlane(plane);
    ExpectNear(plane.normal, Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(plane.distance, -3.0f);
}

TEST(CameraUtil, ProjectionDividesByWAndRefusesTheCameraPlane)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 2, 0.3f, 100);
    const TestView view(Vector3f(1, 2, 3), projection);

    Vector3f screen;
    ASSERT_TRUE(ProjectToScreen(Vector3f(1, 2, -7), view.cameraToWorld, view.worldToClip, view.viewport, screen));
    // The camera stands at z = 3, so the point is 10 units ahead on its axis. It lands at the
    // middle of the 200 by 100 viewport, and z carries the distance in world units rather than a
    // clip depth.
    ExpectNear(screen, Vector3f(100, 50, 10));

    // This point shares the camera's z, so w is 0 and there is nothing to divide by. The output
    // still held (100, 50, 10), so reading zero shows that failure overwrites it.
    EXPECT_FALSE(ProjectToScreen(Vector3f(4, 5, 3), view.cameraToWorld, view.worldToClip, view.viewport, screen));
    ExpectNear(screen, Vector3f(0, 0, 0));

    // A point behind the camera still succeeds, with z at -5. Callers that want what lies in front
    // have to test the sign of z themselves.
    ASSERT_TRUE(ProjectToScreen(Vector3f(1, 2, 8), view.cameraToWorld, view.worldToClip, view.viewport, screen));
    EXPECT_NEAR(screen.z, -5.0f, 1e-4f);
}

TEST(CameraUtil, UnprojectionInvertsProjectionForBothKinds)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60, 2, 0.3f, 1000);
    Matrix4x4f orthographic;
    orthographic.SetOrtho(-10, 10, -5, 5, 0.3f, 1000);
    for (const Matrix4x4f& projection : {perspective, orthographic})
    {
        const TestView view(Vector3f(1, 2, 3), projection);
        // The point is 12 units ahead and off both axes, so a swapped or mirrored axis would not
        // cancel out. In the orthographic view it lands at (115, 40, 12).
        const Vector3f world(2.5f, 1.0f, -9.0f);
        Vector3f screen;
        ASSERT_TRUE(ProjectToScreen(world, view.cameraToWorld, view.worldToClip, view.viewport, screen));
        Vector3f back;
        ASSERT_TRUE(UnprojectFromScreen(screen, view.cameraToWorld, view.clipToWorld, view.viewport, back));
        ExpectNear(back, world, 1e-3f);
    }
}

TEST(CameraUtil, UnprojectionAtTheCentreLiesOnTheViewAxis)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60, 2, 0.3f, 1000);
    const TestView view(Vector3f(1, 2, 3), perspective);
    Vector3f world;
    ASSERT_TRUE(UnprojectFromScreen(Vector3f(100, 50, 0.3f), view.cameraToWorld, view.clipToWorld, view.viewport,
                                    world));
    ExpectNear(world, Vector3f(1, 2, 2.7f));

    // Orthographic: the screen point's line runs parallel to the view direction.
    Matrix4x4f orthographic;
    orthographic.SetOrtho(-10, 10, -5, 5, 0.3f, 1000);
    const TestView ortho(Vector3f(1, 2, 3), orthographic);
    for (const float depth : {0.3f, 50.0f})
    {
        // The bottom right corner of the viewport is 10 to the right of the camera and 5 below it,
        // so x and y stay at 11 and -3 for both depths while z goes from 2.7 to -47.
        ASSERT_TRUE(UnprojectFromScreen(Vector3f(200, 0, depth), ortho.cameraToWorld, ortho.clipToWorld,
                                        ortho.viewport, world));
        ExpectNear(world, Vector3f(11, -3, 3 - depth), 1e-3f);
    }
}

TEST(CameraUtil, UnprojectionThroughASingularMatrixFailsToZero)
{
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetIdentity();
    const Matrix4x4f zero;
    const int viewport[4] = {0, 0, 10, 10};
    // Starting from ones makes the zero result below evidence that a failed call writes its
    // output.
    Vector3f world(1, 1, 1);
    EXPECT_FALSE(UnprojectFromScreen(Vector3f(5, 5, 1), cameraToWorld, zero, viewport, world));
    ExpectNear(world, Vector3f(0, 0, 0));
}
