/*
 * Checks how light flares fade for a camera and what is streamed when they are drawn. Fade tests
 * write sources into a manager of their own, update one camera and read back the fade stored under
 * the source's handle. Layout and drawing tests call the functions directly with view-space
 * positions and decode the vertices captured by a recording device. The rendering tests join the
 * two: a single call must update the fades and then draw from them.
 */
#include "Runtime/Camera/FlareManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayout.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/FlareTestSupport.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

namespace
{
// Both are layer bit masks: 1 is layer 0, and 6 is 2 + 4, so layers 1 and 2. They share no bit, so
// a source with both defaults takes part in fading.
constexpr int kDefaultLayerBit = 1;
constexpr int kIgnoreTransparentFXAndRaycast = 6;

FlareElement Element(float position, float size, bool rotate = false, bool zoom = false)
{
    FlareElement element;
    element.m_Position = position;
    element.m_Size = size;
    element.m_Color = ColorRGBAf(1, 1, 1, 1);
    element.m_UseLightColor = false;
    element.m_Rotate = rotate;
    element.m_Zoom = zoom;
    return element;
}

bool SameMatrix(const float* a, const float* b)
{
    return std::equal(a, a + 16, b);
}

void ExpectCorners(const std::vector<StreamedFlareVertex>& vertices, const std::vector<Vector3f>& corners)
{
    // A failed ASSERT leaves only this helper, not the calling test, but it keeps the loop from
    // indexing past the shorter vector.
    ASSERT_EQ(vertices.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        EXPECT_NEAR(vertices[i].x, corners[i].x, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].y, corners[i].y, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].z, corners[i].z, 1e-5f) << "vertex " << i;
    }
}

// A 100 x 100 window and a camera at the origin looking along +z (near 1,
// far 100), current in the render manager and showing the flares of a
// manager of the test's own.
class FlareManagerTest : public CameraTest
{
protected:
    // The square window gives an aspect of 1, which the border test relies on. Without AddCamera
    // the camera has no fade list and Fade would dereference null.
    FlareManagerTest()
    {
        manager->SetWindowRect(Rectf(0, 0, 100, 100));
        camera = &MakeCamera();
        camera->SetNear(1.0f);
        camera->SetFar(100.0f);
        manager->SetCurrentCamera(camera);
        flares.AddCamera(*camera);
    }
    ~FlareManagerTest() override
    {
        // This body runs before the members are destroyed, so flares can still hand out its
        // material, which may be null.
        if (Material* material = flares.GetFlareMaterial())
            DestroySingleObject(material);
    }

    // A null flare is enough for fade tests, since fading looks at position and layers, not at
    // what would be drawn. For a directional source, position holds its forward axis.
    int AddSource(Flare* flare, const Vector3f& position, int layerBit = kDefaultLayerBit,
                  int ignoreLayers = kIgnoreTransparentFXAndRaycast, bool directional = false)
    {
        const int handle = flares.AddFlare();
        flares.UpdateFlare(handle, flare, position, directional, 1.0f, ColorRGBAf(1, 1, 1, 1), layerBit,
                           ignoreLayers);
        return handle;
    }
    // Needs a handle that names a slot. Fetch the reference again after adding a source, as the
    // list grows with the slots and may move.
    float& Fade(int handle) { return (*flares.GetFades(*camera))[static_cast<std::size_t>(handle)]; }
    // The fade of a source at position after one update from start.
    float FadeAfterUpdate(const Vector3f& position, float start)
    {
        // Adding sets the slot's fade to 0, so start has to be written afterwards. Freeing the
        // slot lets the next call reuse it.
        const int handle = AddSource(nullptr, position);
        Fade(handle) = start;
        flares.UpdateFades(*camera);
        const float fade = Fade(handle);
        flares.DeleteFlare(handle);
        return fade;
    }
    std::vector<RecordedChunk>& Chunks() { return recording.device.dynamicVBO.chunks; }
    std::vector<StreamedFlareVertex> Draw(Flare& flare, const Vector3f& viewPos, float brightness = 1.0f,
                                          const ColorRGBAf& source = ColorRGBAf(1, 1, 1, 1))
    {
        // Dropping old chunks first means the last one can only come from this call. DrawFlare
        // bypasses the manager, so no fade or visibility check applies.
        Chunks().clear();
        DrawFlare(flare, viewPos, brightness, source, ChannelBindings());
        return Chunks().empty() ? std::vector<StreamedFlareVertex>() : FlareVertices(Chunks().back());
    }

    ScopedRecordingDevice recording;
    LightTestScene scene;
    FakeFlareResources resources;
    FlareAssets assets;
    FlareManager flares;
    Camera* camera = nullptr;
};
} // namespace

// A handle is a slot index: the three here are 0, 1 and 2. Freeing clears the used flag but keeps
// the entry's flare, and reuse resets the fade of that slot alone.
TEST_F(FlareManagerTest, FreedSlotsAreReusedWithFreshFadesAndKeepTheirValuesUntilThen)
{
    Flare& flare = assets.MakeFlare(nullptr, {Element(0, 1)});
    const int first = AddSource(&flare, Vector3f(1, 2, 3));
    const int second = AddSource(&flare, Vector3f(4, 5, 6));
    EXPECT_EQ(second, first + 1);
    Fade(first) = 0.7f;
    Fade(second) = 0.7f;

    flares.DeleteFlare(first);
    EXPECT_FALSE(flares.GetEntry(first).used);
    EXPECT_EQ(flares.GetEntry(first).flare, flare.GetInstanceID());
    EXPECT_EQ(flares.AddFlare(), first);
    EXPECT_TRUE(flares.GetEntry(first).used);
    EXPECT_EQ(Fade(first), 0.0f);
    EXPECT_EQ(Fade(second), 0.7f);

    const int appended = flares.AddFlare();
    EXPECT_EQ(appended, second + 1);
    EXPECT_EQ(flares.GetFades(*camera)->size(), static_cast<std::size_t>(appended + 1));
    const FlareEntry& fresh = flares.GetEntry(appended);
    EXPECT_EQ(fresh.flare, 0);
    EXPECT_EQ(fresh.layerBit, -1);
    EXPECT_EQ(fresh.ignoreLayers, -1);
    EXPECT_EQ(fresh.brightness, 0.0f);

    flares.UpdateFlare(first, nullptr, Vector3f(0, 0, 0), true, 2.0f, ColorRGBAf(1, 0, 0, 1), 4, 0);
    EXPECT_EQ(flares.GetEntry(first).flare, 0);
    EXPECT_TRUE(flares.GetEntry(first).directional);
    EXPECT_EQ(flares.GetEntry(first).brightness, 2.0f);
    // Handles that name no slot change nothing.
    flares.DeleteFlare(-1);
    flares.UpdateFlare(appended + 1, &flare, Vector3f(0, 0, 0), false, 1.0f, ColorRGBAf(), 1, 0);
    EXPECT_EQ(flares.GetSlotCount(), appended + 1);
}

// Fades are kept per camera, indexed by the same source handles. Updating one camera leaves the
// other's list alone, and updating a removed camera just has to return.
TEST_F(FlareManagerTest, EachCameraHasItsOwnFadesWhileItShowsFlares)
{
    const int handle = AddSource(nullptr, Vector3f(0, 0, 10));
    Camera& other = MakeCamera();
    EXPECT_EQ(flares.GetFades(other), nullptr);
    flares.AddCamera(other);
    flares.UpdateFades(*camera);
    EXPECT_EQ(Fade(handle), 1.0f);
    EXPECT_EQ((*flares.GetFades(other))[static_cast<std::size_t>(handle)], 0.0f);

    flares.AddCamera(*camera);
    EXPECT_EQ(Fade(handle), 0.0f) << "adding a camera again starts its fades over";
    flares.RemoveCamera(other);
    EXPECT_EQ(flares.GetFades(other), nullptr);
    flares.UpdateFades(other);
}

// The expected values are the clamped ends of the steps in the name: 0.4 + 3 = 3.4 stops at 1, and
// 1 - 1.5 = -0.5 stops at 0.
TEST_F(FlareManagerTest, OutsidePlayTheFadeJumpsInByThreeAndOutByOneAndAHalf)
{
    struct Case
    {
        Vector3f position;
        float start;
        float expected;
    };
    // An x of 50 at depth 10 lies outside any field of view narrower than about 157 degrees. The
    // point behind the camera still projects to the centre of the viewport, so it passes the
    // border check.
    const Case cases[] = {
        {Vector3f(0, 0, 10), 0.0f, 1.0f},    {Vector3f(0, 0, 10), 0.4f, 1.0f},
        {Vector3f(50, 0, 10), 1.0f, 0.0f},   {Vector3f(50, 0, 10), 0.4f, 0.0f},
        {Vector3f(0, 0, 150), 1.0f, 0.0f},   // beyond the far plane
        {Vector3f(0, 0, -10), 0.0f, 1.0f},   // behind the camera: only the far plane rejects
        {Vector3f(0, -50, 10), 0.5f, 0.0f},
    };
    ASSERT_EQ(GetPhysicsManager(), nullptr) << "without a physics manager nothing hides a source";
    for (const Case& c : cases)
    {
        EXPECT_EQ(FadeAfterUpdate(c.position, c.start), c.expected)
            << c.position.x << " " << c.position.y << " " << c.position.z << " from " << c.start;
    }
}

// Size 1 is half the view height and the window is square, so the view spans -1 to 1 both ways. An
// x of 1 lands exactly on the viewport's edge at 1 and is rejected; 0.99 lands at 0.995 and
// passes.
TEST_F(FlareManagerTest, APointOnTheViewportBorderCountsAsOutside)
{
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    EXPECT_EQ(FadeAfterUpdate(Vector3f(-1, 0, 10), 0.0f), 0.0f);
    EXPECT_EQ(FadeAfterUpdate(Vector3f(1, 0, 10), 0.0f), 0.0f);
    EXPECT_EQ(FadeAfterUpdate(Vector3f(0, 1, 10), 0.0f), 0.0f);
    EXPECT_EQ(FadeAfterUpdate(Vector3f(0.99f, -0.99f, 10), 0.0f), 1.0f);
}

// The first source's bit is 4, and 4 & 6 is not 0, so it is skipped and its 0.4 stays. The
// second's is 8, and 8 & 6 is 0, so it fades in. The freed slot is passed over as well.
TEST_F(FlareManagerTest, ASourceOnlyOnIgnoredLayersKeepsItsFade)
{
    const int ignored = AddSource(nullptr, Vector3f(0, 0, 10), 1 << 2, kIgnoreTransparentFXAndRaycast);
    const int seen = AddSource(nullptr, Vector3f(0, 0, 10), 1 << 3, kIgnoreTransparentFXAndRaycast);
    const int freed = AddSource(nullptr, Vector3f(0, 0, 10));
    flares.DeleteFlare(freed);
    Fade(ignored) = 0.4f;
    Fade(freed) = 0.4f;
    flares.UpdateFades(*camera);
    EXPECT_EQ(Fade(ignored), 0.4f);
    EXPECT_EQ(Fade(freed), 0.4f);
    EXPECT_EQ(Fade(seen), 1.0f);
}

// The ignore mask also applies to what stands in the way: the ray passes colliders on ignored
// layers. A wall on layer 0 blocks, but on layer 2, whose bit 4 is in the mask 6, it does not.
TEST_F(FlareManagerTest, ColliderBetweenCameraAndSourceHidesItUnlessItsLayerIsIgnored)
{
    ScopedPhysicsManager physics;
    GameObject& wall = CreateGameObject("Wall", {"Transform", "BoxCollider"});
    wall.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 5));
    struct Case
    {
        int wallLayer;
        bool directional;
        float expected;
    };
    const Case cases[] = {{0, false, 0.0f}, {0, true, 0.0f}, {2, false, 1.0f}, {2, true, 1.0f}};
    for (const Case& c : cases)
    {
        wall.SetLayer(c.wallLayer);
        // A directional source shines along its forward axis, towards the camera here.
        const Vector3f position = c.directional ? Vector3f(0, 0, -1) : Vector3f(0, 0, 10);
        const int handle = AddSource(nullptr, position, kDefaultLayerBit, kIgnoreTransparentFXAndRaycast,
                                     c.directional);
        flares.UpdateFades(*camera);
        EXPECT_EQ(Fade(handle), c.expected) << "wall layer " << c.wallLayer << " directional " << c.directional;
        flares.DeleteFlare(handle);
    }
    // Behind the source the wall hides nothing.
    wall.SetLayer(0);
    EXPECT_EQ(FadeAfterUpdate(Vector3f(0, 0, 3), 0.0f), 1.0f);
    // The wall goes before physics leaves scope, so its collider is removed while the physics
    // manager still exists.
    DestroyObjectImmediately(&wall);
}

// Cells are counted along a row first. In layout 0, image 0 fills the full width of y 0 to 0.5 and
// the others are 0.5 x 0.25 cells below it, two to a row. Image 3 is the third of these, so row 1,
// column 0: x 0 to 0.5, y 0.75 to 1.
TEST_F(FlareManagerTest, LayoutImagesAreTheirCellsOfTheFlareTexture)
{
    struct Case
    {
        int layout;
        std::uint32_t image;
        FlareImageRect rect;
    };
    const float third = 1.0f / 3.0f;
    // The rectangles are written as x0, x1, y0, y1. Layout 5 is a 4 x 4 grid, so image 6 is column
    // 2, row 1.
    const Case cases[] = {
        {0, 0, {0, 1, 0, 0.5f}},        {0, 3, {0, 0.5f, 0.75f, 1}},       {0, 4, {0.5f, 1, 0.75f, 1}},
        {1, 1, {0, 0.5f, 0.5f, 0.75f}}, {1, 3, {0.5f, 0.75f, 0.5f, 0.625f}}, {1, 10, {0.75f, 1, 0.875f, 1}},
        {2, 0, {0, 1, 0, 1}},           {3, 3, {0.5f, 1, 0.5f, 1}},
        {4, 4, {third, 2 * third, third, 2 * third}},
        {5, 6, {0.5f, 0.75f, 0.25f, 0.5f}},
        // Past a layout's images nothing is clamped.
        {0, 5, {0, 0.5f, 1, 1.25f}},    {2, 1, {0, 1, 1, 2}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect rect = GetFlareImageRect(c.layout, c.image, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(rect.x0, c.rect.x0) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(rect.x1, c.rect.x1) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(rect.y0, c.rect.y0) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(rect.y1, c.rect.y1) << c.layout << "/" << c.image;
    }
}

// Normally each edge moves inwards, so x 0 to 0.5 becomes 0.01 to 0.49. Images 0 to 2 of layout 1
// keep x0 and y0 and move only x1 and y1; image 3 is inset at x0 and y0 again.
TEST_F(FlareManagerTest, HalfTexelInsetsSpareTheOuterEdgesOfTheFirstImagesOfLayoutOne)
{
    const FlareImageRect inset = GetFlareImageRect(0, 3, 0.01f, 0.02f);
    EXPECT_FLOAT_EQ(inset.x0, 0.01f);
    EXPECT_FLOAT_EQ(inset.x1, 0.49f);
    EXPECT_FLOAT_EQ(inset.y0, 0.77f);
    EXPECT_FLOAT_EQ(inset.y1, 0.98f);
    for (std::uint32_t image : {0u, 1u, 2u})
    {
        const FlareImageRect edge = GetFlareImageRect(1, image, 0.01f, 0.02f);
        const FlareImageRect bare = GetFlareImageRect(1, image, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(edge.x0, bare.x0) << image;
        EXPECT_FLOAT_EQ(edge.y0, bare.y0) << image;
        EXPECT_FLOAT_EQ(edge.x1, bare.x1 - 0.01f) << image;
        EXPECT_FLOAT_EQ(edge.y1, bare.y1 - 0.02f) << image;
    }
    const FlareImageRect small = GetFlareImageRect(1, 3, 0.01f, 0.02f);
    EXPECT_FLOAT_EQ(small.x0, 0.51f);
    EXPECT_FLOAT_EQ(small.y0, 0.52f);
}

// An element at position p is centred on the source's x and y times (1 - p). For a source at (2,
// 1), position 0 gives (2, 1), position 1 the screen centre and position 2 gives (-2, -1).
TEST_F(FlareManagerTest, ElementsSitOnTheLineThroughTheScreenCentre)
{
    Flare& flare =
        assets.MakeFlare(nullptr, {Element(0, 1, true), Element(1, 1), Element(2, 1), Element(0, 2, false, true)});
    // Centred: every element on the centre, turned as if towards +x.
    const std::vector<StreamedFlareVertex> centred = Draw(flare, Vector3f(0, 0, -10));
    ASSERT_EQ(centred.size(), 16u);
    // A turned quad has its corners 1.4 half extents from its centre, here 1.4 x 0.1 = 0.14. A
    // centred source gives no direction to follow, hence the fixed one.
    ExpectCorners({centred.begin(), centred.begin() + 4},
                  {{0.14f, 0, -10}, {0, 0.14f, -10}, {-0.14f, 0, -10}, {0, -0.14f, -10}});
    // The unturned elements at positions 1 and 2 sit on the centre too.
    for (auto vertex = centred.begin() + 4; vertex != centred.begin() + 12; ++vertex)
        EXPECT_NEAR(std::abs(vertex->x), 0.1f, 1e-6f);

    const std::vector<StreamedFlareVertex> vertices = Draw(flare, Vector3f(2, 1, -10), 0.5f);
    ASSERT_EQ(vertices.size(), 16u);
    auto quad = [&](int element) {
        return std::vector<StreamedFlareVertex>(vertices.begin() + 4 * element, vertices.begin() + 4 * element + 4);
    };
    // Size 1 at depth -10 is a half extent of -0.1 (the signed depth).
    ExpectCorners(quad(1), {{0.1f, 0.1f, -10}, {-0.1f, 0.1f, -10}, {-0.1f, -0.1f, -10}, {0.1f, -0.1f, -10}});
    // Position 2 mirrors the source through the centre.
    ExpectCorners(quad(2), {{-1.9f, -0.9f, -10}, {-2.1f, -0.9f, -10}, {-2.1f, -1.1f, -10}, {-1.9f, -1.1f, -10}});
    // Zoom scales with the brightness: 2 x -10 x 0.5 x 0.01.
    ExpectCorners(quad(3), {{2.1f, 1.1f, -10}, {1.9f, 1.1f, -10}, {1.9f, 0.9f, -10}, {2.1f, 0.9f, -10}});
    // Rotation follows the direction to the source, normalized.
    const float a = 1.4f * -0.1f * 2.0f / std::sqrt(5.0f);
    const float c = 1.4f * -0.1f * 1.0f / std::sqrt(5.0f);
    // The offsets are the unit direction (2, 1) / sqrt(5) times the signed radius -0.14, about
    // -0.125 and -0.063, so the first corner is near (2.125, 1.063).
    ExpectCorners(quad(0), {{2 - a, 1 - c, -10}, {2 + c, 1 - a, -10}, {2 + a, 1 + c, -10}, {2 - c, 1 + a, -10}});
}

// The v coordinate is 1 - y, so the smaller y becomes the larger v: with the inset, 0.7578 gives
// 0.2422 and 0.9922 gives 0.0078.
TEST_F(FlareManagerTest, TextureCoordinatesFlipTheImageRectangleWithTheHalfTexelInset)
{
    FlareElement element = Element(0, 1);
    element.m_ImageIndex = 3;
    Flare& flare = assets.MakeFlare(&assets.MakeTexture(128, 64), {element});
    const std::vector<StreamedFlareVertex> vertices = Draw(flare, Vector3f(0, 0, -10));
    ASSERT_EQ(vertices.size(), 4u);
    const float left = 0.5f / 128;
    const float right = 0.5f - 0.5f / 128;
    const float top = 1.0f - (0.75f + 0.5f / 64);
    const float bottom = 1.0f - (1.0f - 0.5f / 64);
    const float expected[4][2] = {{right, top}, {left, top}, {left, bottom}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i].u, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(vertices[i].v, expected[i][1]) << i;
    }
}

// Brightness is left out only when the element takes the light colour and has m_Fade off; without
// the light colour, m_Fade changes nothing. Red in the first row is 1 x 0.5 x 0.5 = 0.25, times
// 255 is 63.75, rounded to 64.
TEST_F(FlareManagerTest, ColoursTakeTheSourceColourAndBrightnessAsTheElementAsks)
{
    struct Case
    {
        bool useLightColor;
        bool fade;
        ColorRGBA32 expected;
    };
    // Element (1, 0.5, 0.25, 1), source (0.5, 1, 1, 0.5), brightness 0.5.
    const Case cases[] = {
        {true, true, ColorRGBA32(64, 64, 32, 64)},
        {true, false, ColorRGBA32(128, 128, 64, 128)},
        {false, true, ColorRGBA32(128, 64, 32, 128)},
        {false, false, ColorRGBA32(128, 64, 32, 128)},
    };
    for (const Case& c : cases)
    {
        FlareElement element = Element(0, 1);
        element.m_Color = ColorRGBAf(1, 0.5f, 0.25f, 1);
        element.m_UseLightColor = c.useLightColor;
        element.m_Fade = c.fade;
        Flare& flare = assets.MakeFlare(nullptr, {element});
        const std::vector<StreamedFlareVertex> vertices =
            Draw(flare, Vector3f(0, 0, -10), 0.5f, ColorRGBAf(0.5f, 1, 1, 0.5f));
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(ColorRGBA32(vertices[0].r, vertices[0].g, vertices[0].b, vertices[0].a), c.expected)
            << c.useLightColor << c.fade;
    }
}

// Fog needs both the scene's switch and the flare's own. At depth 10 red is 0.368 x 255 = 93.8,
// rounded to 94; with the flare's switch off it stays 255.
TEST_F(FlareManagerTest, FogDimsAFlareThatUsesIt)
{
    scene.settings->SetUseFog(true);
    scene.settings->SetFogDensity(0.1f);
    Flare& flare = assets.MakeFlare(nullptr, {Element(0, 1)});
    flare.SetUseFog(true);
    // exp(-(0.1 x 10)^2) = 0.368 of full brightness.
    EXPECT_EQ(Draw(flare, Vector3f(0, 0, -10)).at(0).r, 94);
    flare.SetUseFog(false);
    EXPECT_EQ(Draw(flare, Vector3f(0, 0, -10)).at(0).r, 255);
}

// The elements of a flare share one chunk: 3 x 4 = 12 vertices, drawn as quads without indices and
// counted as 6 triangles.
TEST_F(FlareManagerTest, OneQuadChunkPerFlareAndNoneWhenTheBufferIsLockedOut)
{
    Flare& flare = assets.MakeFlare(nullptr, {Element(0, 1), Element(1, 1), Element(2, 1)});
    Draw(flare, Vector3f(0, 0, -10));
    ASSERT_EQ(Chunks().size(), 1u);
    const RecordedChunk& chunk = Chunks().front();
    EXPECT_EQ(chunk.channelMask, 13u);
    EXPECT_EQ(chunk.renderMode, kDrawQuads);
    EXPECT_EQ(chunk.vertexCount, 12);
    EXPECT_EQ(chunk.indexCount, 0);
    EXPECT_EQ(chunk.releasedVertices, 12);
    EXPECT_EQ(chunk.triangleCount, 6);

    // The buffer turns down the next chunk. The draw counter is compared with its earlier value,
    // because Draw clears the chunk list but not the counter.
    recording.device.dynamicVBO.refusedChunks = 1;
    const int drawn = recording.device.dynamicVBO.drawCount;
    Draw(flare, Vector3f(0, 0, -10));
    EXPECT_EQ(recording.device.dynamicVBO.drawCount, drawn);
}

// The sources start at fade 0, yet the visible ones are drawn at full fade, so the update must
// come before the drawing in the same call. Of five sources two are drawn: the others are off
// screen, without a texture or without a flare.
TEST_F(FlareManagerTest, RenderFlaresDrawsTheShownFlaresInViewSpaceAndRestoresTheMatrices)
{
    TransformOf(*camera).SetPosition(Vector3f(0, 0, -10));
    Texture2D& first = assets.MakeTexture(64, 64);
    Texture2D& second = assets.MakeTexture(64, 64);
    Flare& point = assets.MakeFlare(&first, {Element(0, 1)});
    Flare& sun = assets.MakeFlare(&second, {Element(0, 1)});
    Flare& bare = assets.MakeFlare(nullptr, {Element(0, 1)});
    const int shown = AddSource(&point, Vector3f(0, 0, 10));
    flares.UpdateFlare(shown, &point, Vector3f(0, 0, 10), false, 0.5f, ColorRGBAf(1, 1, 1, 1), 1, 6);
    const int offScreen = AddSource(&point, Vector3f(500, 0, 10));
    const int noTexture = AddSource(&bare, Vector3f(0, 0, 10));
    const int noFlare = AddSource(nullptr, Vector3f(0, 0, 10));
    const int directional = AddSource(&sun, Vector3f(0, 0, -1), kDefaultLayerBit, kIgnoreTransparentFXAndRaycast, true);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    recording.device.SetViewMatrix(view.GetPtr());

    flares.RenderFlares();

    for (int handle : {shown, noTexture, noFlare, directional})
        EXPECT_EQ(Fade(handle), 1.0f) << "skipped slots fade all the same: " << handle;
    EXPECT_EQ(Fade(offScreen), 0.0f);
    ASSERT_EQ(Chunks().size(), 2u);
    for (const RecordedChunk& chunk : Chunks())
        EXPECT_TRUE(SameMatrix(chunk.viewAtDraw.GetPtr(), Matrix4x4f::identity.GetPtr()));
    // The camera is at z -10 and the source at z 10, so they are 20 apart, and view space looks
    // along -z. Chunks follow slot order, which puts the point source first.
    EXPECT_FLOAT_EQ(FlareVertices(Chunks()[0])[0].z, -20.0f);
    EXPECT_EQ(FlareVertices(Chunks()[0])[0].r, 128) << "fade times the source's brightness";
    // A directional source sits at twice the near distance.
    EXPECT_FLOAT_EQ(FlareVertices(Chunks()[1])[0].z, -2.0f);
    EXPECT_TRUE(SameMatrix(recording.device.GetViewMatrix(), view.GetPtr()));
    const auto* bound = Glazier::GetGlobalProperties()->GetTextureEntry(FastPropertyName("_FlareTexture").index);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->texEnv->GetAssignedTextureID(), second.GetTextureID());
}

// Without the shader there is no material, and RenderFlares returns before it touches the fades.
// The source is in view and has a texture, so it would be drawn otherwise.
TEST_F(FlareManagerTest, WithoutTheFlareShaderNothingIsDrawnAndNothingFades)
{
    class NoResources final : public BuiltinResourceAccess
    {
    public:
        Object* GetBuiltinResource(const char*, int) override { return nullptr; }
    } none;
    BuiltinResourceAccess& previous = GetBuiltinResourceAccess();
    SetBuiltinResourceAccess(&none);
    FlareManager unshaded;
    unshaded.AddCamera(*camera);
    const int handle = unshaded.AddFlare();
    unshaded.UpdateFlare(handle, &assets.MakeFlare(&assets.MakeTexture(4, 4), {Element(0, 1)}), Vector3f(0, 0, 10),
                         false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1, 0);
    (*unshaded.GetFades(*camera))[0] = 0.5f;
    unshaded.RenderFlares();
    EXPECT_TRUE(Chunks().empty());
    EXPECT_EQ((*unshaded.GetFades(*camera))[0], 0.5f);
    EXPECT_EQ(unshaded.GetFlareMaterial(), nullptr);
    // The replacement is a local object, so the global access must point back before it goes out
    // of scope. The checks above are EXPECTs, which do not return early.
    SetBuiltinResourceAccess(&previous);
}
