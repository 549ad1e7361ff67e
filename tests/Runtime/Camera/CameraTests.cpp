/*
 * Exercises the camera and the render manager that orders cameras: matrices, viewport rectangles,
 * culling parameters, screen conversions, copying, serialization and the hooks through which other
 * modules reach them. Most tests make cameras through the fixture, change the window or the
 * camera, and read the result back through getters. Where the outcome is a device call, a
 * recording device is swapped in for just that call and the earlier one put back. Expected values
 * follow from the 320 x 480 window and the default planes at 0.3 and 1000, unless a test sets
 * others.
 */
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ScreenshotCameraHooks.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GameCode/FakeManagedRuntime.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// Keeps the latest viewport only. The list is empty until the first call, so a viewport that was
// never set fails the comparison.
class ViewportDevice final : public RecordingGfxDevice
{
public:
    void SetViewport(int x, int y, int width, int height) override
    {
        viewport = std::vector<int>{x, y, width, height};
    }
    std::vector<int> viewport;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(CameraTest, WorldToCameraIgnoresScaleAndLooksDownNegativeZ)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1, 2, 3));
    // A copy, so that the scale change below cannot alter it.
    const Matrix4x4f unscaled = camera.GetWorldToCameraMatrix();
    TransformOf(camera).SetLocalScale(Vector3f(2, 2, 2));
    const Matrix4x4f& scaled = camera.GetWorldToCameraMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(scaled[i], unscaled[i]) << i;
    // The camera faces world +z, so this point lies 10 units behind it. View space looks down
    // negative z, which puts things behind the camera at positive z: 3 - (-7) = 10.
    ExpectNear(scaled.MultiplyPoint3(Vector3f(1, 2, -7)), Vector3f(0, 0, 10));
}

TEST_F(CameraTest, PerspectiveProjectionOfTheDefaults)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(1.0f);
    const Matrix4x4f& p = camera.GetProjectionMatrix();
    // A 60 degree field of view gives 1 / tan(30°) = 1.732, the same in x and y at aspect 1. The
    // depth terms are -1000.3 / 999.7 and -2 * 0.3 * 1000 / 999.7.
    EXPECT_NEAR(p[0], 1.7320508f, 1e-6f);
    EXPECT_NEAR(p[5], 1.7320508f, 1e-6f);
    EXPECT_NEAR(p[10], -1.0006002f, 1e-6f);
    EXPECT_NEAR(p[14], -0.6001801f, 1e-6f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);
}

TEST_F(CameraTest, CustomProjectionHoldsUntilItsResetAndGivesTheEffectivePlanes)
{
    Camera& camera = MakeCamera();
    Matrix4x4f custom;
    custom.SetPerspective(90, 1, 2, 50);
    camera.SetProjectionMatrix(custom);
    // Has no effect on the custom matrix, but the value is kept and shows after the reset: 1 /
    // tan(15°) is about 3.73, against 1 for the custom 90 degrees.
    camera.SetFieldOfView(30);
    EXPECT_EQ(camera.GetProjectionMatrix()[5], custom[5]);
    // The effective planes come from the custom matrix, while GetNear and GetFar still hold the
    // camera's own.
    EXPECT_NEAR(camera.GetEffectiveNear(), 2.0f, 1e-4f);
    EXPECT_NEAR(camera.GetEffectiveFar(), 50.0f, 1e-2f);

    camera.ResetProjectionMatrix();
    EXPECT_NEAR(camera.GetProjectionMatrix()[5], 1.0f / std::tan(15.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_EQ(camera.GetEffectiveNear(), camera.GetNear());
}

TEST_F(CameraTest, PixelRectFollowsTheWindowAndClipsToIt)
{
    Camera& camera = MakeCamera();
    // Unclipped this would be 320 x 480 pixels starting at (160, 240), which runs past the window,
    // so half of each side is cut off. The aspect is that of the clipped rectangle, and no
    // SetAspect call pins it, so it follows the window.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(160, 240, 160, 240));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 160.0f / 240.0f);

    manager->SetWindowRect(Rectf(0, 0, 640, 480));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(320, 240, 320, 240));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 320.0f / 240.0f);
}

TEST_F(CameraTest, PixelRectOnAnEmptyTargetLeavesACameraThatCannotRender)
{
    Camera& camera = MakeCamera();
    EXPECT_TRUE(camera.CanRender());
    manager->SetWindowRect(Rectf(0, 0, 0, 0));
    // Turning pixels into fractions would divide by the window's zero size here. The rectangle
    // becomes all zero instead, and an empty viewport is what stops the camera from rendering.
    camera.SetPixelRect(Rectf(0, 0, 100, 100));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0, 0, 0, 0));
    EXPECT_FALSE(camera.CanRender());
}

TEST_F(CameraTest, LoadingMendsNearPlaneRenderingPathAndOldClearFlags)
{
    Camera& camera = MakeCamera();
    // A perspective near plane is raised to at least 0.01, since a perspective projection cannot
    // work with a near plane at zero. The orthographic case below keeps its 0.001.
    camera.SetNear(0.001f);
    camera.SetRenderingPath(-7);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.01f);
    EXPECT_EQ(camera.GetRenderingPath(), -1);

    camera.SetOrthographic(true);
    camera.SetNear(0.001f);
    camera.SetFar(0.0f);
    camera.SetRenderingPath(5);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.001f);
    // The far plane is pushed to 0.01 beyond the near one: 0.001 + 0.01. Rendering paths are
    // clamped to the range -1 to 2, so -7 became -1 and 5 becomes 2.
    EXPECT_FLOAT_EQ(camera.GetFar(), 0.011f);
    EXPECT_EQ(camera.GetRenderingPath(), 2);

    // Pairs of stored and converted flags. Bit 0x4000 gives 2 with or without 0x100, 0x100 alone
    // gives 3, and no bits give 4. The current value 3 stays as it is, while 7 matches no case and
    // becomes 1.
    const std::uint32_t cases[][2] = {{0x4100, 2}, {0x4000, 2}, {0, 4}, {0x100, 3}, {7, 1}, {3, 3}};
    for (const auto& c : cases)
    {
        camera.SetClearFlags(c[0]);
        camera.ConvertOldClearFlags();
        EXPECT_EQ(camera.GetClearFlags(), c[1]) << c[0];
    }
}

TEST_F(CameraTest, CullingParametersMeasureLayerDistancesFromTheCamera)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(0, 0, 10));
    // A distance of zero means the layer has none of its own and is culled at the far plane.
    float distances[Camera::kLayerCount] = {};
    distances[3] = 20.0f;
    camera.SetLayerCullDistances(distances);

    CullingParameters parameters;
    camera.FillCullingParameters(parameters, true);
    const Plane& farPlane = parameters.cullingPlanes[CullingParameters::kFarPlaneIndex];
    // A plane's distance term is measured from the world origin, so the camera's z of 10 is added
    // to the far distance of 1000. Layer 3 gets 10 + 20 = 30 in the same way.
    EXPECT_NEAR(farPlane.distance, 10.0f + 1000.0f, 1e-2f);
    EXPECT_NEAR(parameters.layerCullDistances[0], 10.0f + 1000.0f, 1e-2f);
    EXPECT_NEAR(parameters.layerCullDistances[3], 10.0f + 20.0f, 1e-4f);
    EXPECT_EQ(parameters.layerCull, kLayerCullPlanar);
    EXPECT_EQ(parameters.pixelHeight, 480);
    EXPECT_TRUE(parameters.useOcclusionCulling);
    const Plane& nearPlane = parameters.cullingPlanes[4];
    // Plane 4 is the near plane, and it has to pass through z = 10 + 0.3.
    EXPECT_NEAR(Dot(nearPlane.normal, Vector3f(0, 0, 10.3f)) + nearPlane.distance, 0.0f, 1e-4f);

    camera.SetLayerCullSpherical(true);
    camera.FillCullingParameters(parameters, false);
    // In spherical mode a layer without a distance stays at zero and does not take over the far
    // plane's.
    EXPECT_EQ(parameters.layerCullDistances[0], 0.0f);
    EXPECT_EQ(parameters.layerCull, kLayerCullSpherical);
}

TEST_F(CameraTest, ScreenConversionsOfAPerspectiveCamera)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1, 2, 3));
    // The point lies in the camera's own plane, where the perspective divide would be by zero, so
    // the result is the zero vector.
    EXPECT_EQ(camera.WorldToScreenPoint(Vector3f(5, 2, 3)), Vector3f(0, 0, 0));
    // The camera looks along its transform's forward axis, world +z here.
    EXPECT_LT(camera.WorldToScreenPoint(Vector3f(1, 2, -2)).z, 0.0f);
    ExpectNear(camera.WorldToScreenPoint(Vector3f(1, 2, 13)), Vector3f(160, 240, 10));
    ExpectNear(camera.WorldToViewportPoint(Vector3f(1, 2, 13)), Vector3f(0.5f, 0.5f, 10));

    ExpectNear(camera.ScreenToWorldPoint(Vector3f(160, 240, 0.3f)), Vector3f(1, 2, 3.3f));
    ExpectNear(camera.ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 10)), Vector3f(1, 2, 13));

    const Ray ray = camera.ViewportPointToRay(Vector3f(0.5f, 0.5f, 99));
    // The ray starts on the near plane, at 3 + 0.3. The 99 passed as z plays no part.
    ExpectNear(ray.GetOrigin(), Vector3f(1, 2, 3.3f));
    ExpectNear(ray.GetDirection(), Vector3f(0, 0, 1));
}

TEST_F(CameraTest, FarPlaneWidthOfAnOrthographicCamera)
{
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    // The orthographic size is half the height, so the view is 10 high and 10 * 320 / 480 = 6.67
    // wide, whatever the distance. The top right corner is therefore at (3.33, 5).
    EXPECT_NEAR(camera.GetFarPlaneWidth(), 10.0f * 320.0f / 480.0f, 1e-3f);
    ExpectNear(camera.ScreenToWorldPoint(Vector3f(320, 480, 7)), Vector3f(5.0f * 320.0f / 480.0f, 5, 7));
}

TEST_F(CameraTest, EqualDepthsKeepActivationOrderAndDeeperCamerasComeLater)
{
    // Made first, so its place at the end of the list must come from its depth and not from
    // activation order.
    Camera& deep = MakeCamera(1.0f);
    Camera& first = MakeCamera(0.0f);
    Camera& second = MakeCamera(0.0f);
    EXPECT_EQ(manager->GetOnscreenCameras(), (std::vector<Camera*>{&first, &second, &deep}));

    first.SetDepth(2.0f);
    EXPECT_EQ(manager->GetOnscreenCameras(), (std::vector<Camera*>{&second, &deep, &first}));

    second.SetEnabled(false);
    EXPECT_EQ(manager->GetOnscreenCameras(), (std::vector<Camera*>{&deep, &first}));
}

TEST_F(CameraTest, EachCameraIsVisitedOnScreenOnesFirstInListOrder)
{
    auto* texture = NewTestObject<RenderTexture>();
    // It has the lowest depth and is made first, yet is visited last: cameras with a target
    // texture come after those on screen.
    Camera& offscreen = MakeCamera(-1.0f);
    offscreen.SetTargetTexture(texture);
    Camera& later = MakeCamera(2.0f);
    Camera& earlier = MakeCamera(1.0f);
    std::vector<Camera*> visited;
    manager->ForEachCamera([&visited](Camera& camera) { visited.push_back(&camera); });
    EXPECT_EQ(visited, (std::vector<Camera*>{&earlier, &later, &offscreen}));
    EXPECT_EQ(visited, manager->GetAllCameras());

    // Detached first, because the texture is destroyed here while the fixture keeps the camera
    // alive until later.
    offscreen.SetTargetTexture(nullptr);
    DestroySingleObject(texture);
}

TEST_F(CameraTest, RemovalDuringRenderingWaitsAndNeverLeavesTheRemovedCameraCurrent)
{
    Camera& first = MakeCamera(0.0f);
    Camera& second = MakeCamera(1.0f);
    manager->SetCurrentCamera(&first);

    manager->SetInsideRendering(true);
    // The list must not change while it may be walked, so the removal is queued. The current
    // camera is different: it moves on to the second one at once, so nobody is left using a
    // disabled camera.
    first.SetEnabled(false);
    EXPECT_EQ(manager->GetOnscreenCameras(), (std::vector<Camera*>{&first, &second}));
    EXPECT_EQ(manager->GetCurrentCamera(), &second);
    // Additions wait too. The flush then applies both, and the new camera lands before the second
    // one because 0.5 is less than 1.
    Camera& late = MakeCamera(0.5f);
    EXPECT_EQ(manager->GetOnscreenCameras().size(), 2u);

    manager->SetInsideRendering(false);
    manager->FlushPendingCameras();
    EXPECT_EQ(manager->GetOnscreenCameras(), (std::vector<Camera*>{&late, &second}));
}

TEST_F(CameraTest, TheScreenSizeReachesTheWindowAndTheBackBufferViewport)
{
    CameraHooks& hooks = InstalledHooks<CameraHooks>::Get();
    float width = 0.0f;
    float height = 0.0f;
    EXPECT_FALSE(hooks.GetCurrentCameraPixelSize(width, height));

    hooks.SetWindowRect(0, 0, 200, 100);
    EXPECT_EQ(manager->GetWindowRect(), Rectf(0, 0, 200, 100));
    EXPECT_EQ(manager->GetCaptureRect(), Rectf(0, 0, 200, 100));
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    manager->SetCurrentCamera(&camera);
    ASSERT_TRUE(hooks.GetCurrentCameraPixelSize(width, height));
    EXPECT_EQ(width, 100.0f);
    EXPECT_EQ(height, 100.0f);

    ViewportDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    // Going back to the back buffer sets the viewport to the whole window, not to the current
    // camera's left half.
    RenderTexture::SetActive(nullptr);
    SetGfxDevice(previous);
    EXPECT_EQ(device.viewport, (std::vector<int>{0, 0, 200, 100}));
}

TEST_F(CameraTest, WindowPixelMatrixCoversTheWindow)
{
    manager->SetWindowRect(Rectf(0, 0, 200, 100));
    ViewportDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    LoadWindowPixelMatrix();
    SetGfxDevice(previous);
    EXPECT_EQ(device.viewport, (std::vector<int>{0, 0, 200, 100}));
    Matrix4x4f projection;
    for (int i = 0; i < 16; ++i)
        projection[i] = device.GetProjectionMatrix()[i];
    // The window's far corner lands on the corner of clip space. A z of 0 is one unit into a depth
    // range of 101, hence -1 + 2 / 101.
    ExpectNear(projection.MultiplyPoint3(Vector3f(200, 100, 0)), Vector3f(1, 1, -1.0f + 2.0f / 101.0f));
}

TEST_F(CameraTest, CopyFromTakesPlacementAndViewButKeepsOwnPathAndHDR)
{
    Camera& source = MakeCamera(3.0f);
    TransformOf(source).SetPosition(Vector3f(4, 5, 6));
    source.GetGameObject()->SetLayer(8);
    source.SetFieldOfView(45);
    source.SetRenderingPath(0);
    source.SetHDR(true);
    source.SetTransparencySortMode(2);
    source.SetDepthTextureMode(1);
    Camera& copy = MakeCamera();
    // Differs from the source's path 0, so a copied path would show.
    copy.SetRenderingPath(1);

    copy.CopyFrom(source);
    ExpectNear(TransformOf(copy).GetPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(copy.GetGameObject()->GetLayer(), 8u);
    EXPECT_EQ(copy.GetDepth(), 3.0f);
    EXPECT_EQ(copy.GetFieldOfView(), 45.0f);
    EXPECT_EQ(copy.GetDepthTextureMode(), 1);
    EXPECT_EQ(copy.GetRenderingPath(), 1);
    EXPECT_FALSE(copy.GetHDR());
    EXPECT_EQ(copy.GetTransparencySortMode(), 0);
}

TEST_F(CameraTest, SerializedFormRoundTripsWithItsFieldsInOrder)
{
    Camera& camera = MakeCamera(2.0f);
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(7.0f);
    camera.SetCullingMask(0x55u);
    camera.SetHDR(true);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(camera);

    auto* copy = NewTestObject<Camera>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    // Writing the copy again and comparing bytes also covers the fields that the getters below do
    // not check.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->GetClearFlags(), 2u);
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(copy->GetOrthographicSize(), 7.0f);
    EXPECT_EQ(copy->GetCullingMask(), 0x55u);
    EXPECT_EQ(copy->GetDepth(), 2.0f);
    DestroySingleObject(copy);

    TypeTree tree;
    BuildTypeTree(camera, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name, field.m_Type);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"m_GameObject", "PPtr<GameObject>"}, {"m_Enabled", "UInt8"},
        {"m_ClearFlags", "unsigned int"},     {"m_BackGroundColor", "ColorRGBA"},
        {"m_NormalizedViewPortRect", "Rectf"}, {"near clip plane", "float"},
        {"far clip plane", "float"},          {"field of view", "float"},
        {"orthographic", "bool"},             {"orthographic size", "float"},
        {"m_Depth", "float"},                 {"m_CullingMask", "BitField"},
        {"m_RenderingPath", "int"},           {"m_TargetTexture", "PPtr<RenderTexture>"},
        {"m_HDR", "bool"}};
    EXPECT_EQ(fields, expected);
    // Entry 11, counted from zero, is m_CullingMask in the list above.
    const TypeTree& mask = *std::next(tree.m_Children.begin(), 11);
    ASSERT_EQ(mask.m_Children.size(), 1u);
    EXPECT_EQ(mask.m_Children.front().m_Name, "m_Bits");
    EXPECT_EQ(mask.m_Children.front().m_MetaFlag, 0x400001u);

    // Data saved under the older field name must still load into this one.
    const auto* renames = FindFieldRenames("Camera", "orthographic");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("is ortho graphic"), 1u);
}

TEST_F(CameraTest, ScreenshotsSeeTheCaptureRectAndEveryCameraOnScreenFirst)
{
    ScreenshotCameraHooks& hooks = InstalledHooks<ScreenshotCameraHooks>::Get();
    manager->SetWindowRect(Rectf(0, 0, 320, 480), Rectf(10, 20, 300, 400));
    int window[4] = {};
    hooks.GetWindowRect(window);
    EXPECT_EQ(std::vector<int>(window, window + 4), (std::vector<int>{10, 20, 300, 400}));

    auto* texture = NewTestObject<RenderTexture>();
    texture->SetWidth(64);
    texture->SetHeight(32);
    Camera& offscreen = MakeCamera(-1.0f);
    offscreen.SetTargetTexture(texture);
    Camera& onscreen = MakeCamera(5.0f);
    std::vector<int> ids;
    hooks.GetCameraIDs(ids);
    EXPECT_EQ(ids, (std::vector<int>{onscreen.GetInstanceID(), offscreen.GetInstanceID()}));

    float width = 0.0f;
    float height = 0.0f;
    ASSERT_TRUE(hooks.GetPixelSize(offscreen.GetInstanceID(), width, height));
    EXPECT_EQ(width, 64.0f);
    EXPECT_EQ(height, 32.0f);

    float projection[16];
    hooks.GetProjectionMatrix(onscreen.GetInstanceID(), projection);
    // This element is 0 in a centred projection, so it ends at exactly 0.25. Setting the matrix
    // makes it a custom projection, which the later field of view change does not replace; the
    // reset brings the 0 back.
    projection[8] += 0.25f;
    hooks.SetProjectionMatrix(onscreen.GetInstanceID(), projection);
    onscreen.SetFieldOfView(10.0f);
    EXPECT_EQ(onscreen.GetProjectionMatrix()[8], 0.25f);
    EXPECT_TRUE(hooks.ResetProjection(onscreen.GetInstanceID()));
    EXPECT_EQ(onscreen.GetProjectionMatrix()[8], 0.0f);

    offscreen.SetTargetTexture(nullptr);
    DestroySingleObject(texture);
    EXPECT_FALSE(hooks.ResetProjection(0));
}

namespace
{
class TerrainCullRecorder final : public FakeManagedRuntime
{
public:
    // Adds one entry for each call, so the length tells how many culls got as far as the terrains.
    void CullAllTerrains(int cullingMask) override { masks.push_back(cullingMask); }
    std::vector<int> masks;
};
} // namespace

TEST_F(CameraTest, CullingFillsTheVisibleListOnlyForACameraThatMayDraw)
{
    SceneFixture scene;
    TerrainCullRecorder terrains;
    TestRenderer& renderer = scene.MakeRenderer();
    renderer.GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
    UpdateAllRenderers();
    Camera& camera = MakeCamera();
    camera.SetCullingMask(0x3u);

    camera.Cull();
    ASSERT_EQ(camera.GetVisibleNodes().size(), 1u);
    EXPECT_EQ(camera.GetVisibleNodes()[0].renderer, &renderer);
    EXPECT_EQ(terrains.masks, std::vector<int>{3});

    // For a disabled camera Cull empties the list and leaves the terrains alone, while CullForced
    // culls regardless of the enabled state.
    camera.SetEnabled(false);
    camera.Cull();
    EXPECT_TRUE(camera.GetVisibleNodes().empty());
    camera.CullForced();
    EXPECT_EQ(camera.GetVisibleNodes().size(), 1u);

    // An empty mask still reaches the terrains, so the count is now one from Cull and two from
    // CullForced.
    camera.SetCullingMask(0);
    camera.CullForced();
    EXPECT_EQ(terrains.masks.size(), 3u);

    // The far plane is now nearer than the near plane at 0.3. Even a forced cull gives up on such
    // a camera: the list is emptied and the terrain count stays at 3.
    camera.SetFar(0.1f);
    camera.CullForced();
    EXPECT_TRUE(camera.GetVisibleNodes().empty());
    EXPECT_EQ(terrains.masks.size(), 3u);
    camera.GetOrCreateCuller().Flush();
}

TEST_F(CameraTest, HDRWarnsWhenTheDeviceHasNoHDRTargets)
{
    Camera& camera = MakeCamera();
    DeviceCaps& caps = GetGraphicsCaps();
    // The capabilities are shared by the whole process, so the old value is kept and put back at
    // the end.
    const bool supported = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    const char* kNoFormat =
        "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";

    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
    {
        LogCapture log;
        camera.WarnAboutHDR();
        EXPECT_TRUE(log.Contains(kNoFormat));
    }
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = true;
    {
        LogCapture log;
        camera.WarnAboutHDR();
        EXPECT_FALSE(log.Contains(kNoFormat));
    }
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = supported;
}

TEST_F(CameraTest, PixelRectOfNoCameraIsTheWindowAtItsOrigin)
{
    manager->SetWindowRect(Rectf(5, 6, 70, 80));
    // Without a camera only the window's size counts: its offset of (5, 6) is dropped, as it is
    // for the camera below.
    EXPECT_EQ(GetCameraOrWindowPixelRect(nullptr), Rectf(0, 0, 70, 80));
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(GetCameraOrWindowPixelRect(&camera), Rectf(0, 0, 35, 40));
}
