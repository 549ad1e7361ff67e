// Image filters, blits and cube-map renders of a camera on a real device, read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/GfxDevice/EnginePixels/BlitCopyResource.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/GfxDevice/EnginePixels/UnitCubeMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
// Renders small scenes through a camera, with and without image filters, and compares the pixels
// read back with colours worked out by hand. The fixture starts the device, then the scene, the
// render settings, the render buffer manager and a render manager, and teardown releases them
// before the device stops. Filter tests set the shared invert material before they render, because
// the callback reads it from a global. Most checks count the pixels that differ from one flat
// colour, so a correct picture gives zero.
constexpr int kSize = 32;
// "one - texture" applies to alpha as well, so an opaque pixel comes out with alpha 0; the tests
// use that to tell filtered pixels from unfiltered ones.
constexpr char kInvertShader[] = "Shader \"Invert\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } "
                                 "SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                                 "SetTexture [_MainTex] { combine one - texture } } } }";

// A global because the callback is a plain function that gets only the object and the two
// textures. It has to be set before the camera renders with InvertFilter.
Material* gInvert = nullptr;
void InvertFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    BlitMaterial(source, destination, *gInvert, -1, true);
}

// A kSize x kSize window with a render manager of its own and one camera at the origin.
class ImageFilterPixelTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(2, kSize)) << "no GL ES context on the surfaceless platform";
        level.emplace();
        settings.emplace();
        InitRenderBufferManager();
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        // Not passed to Keep: TearDown destroys it by hand, after it has been taken out of the
        // manager slot.
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Made.push_back(&CreateGameObject("Camera", {"Transform", "Camera"}));
        camera = m_Made.back()->QueryComponent<Camera>();
        camera->SetClearFlags(Camera::kClearSolidColor);
        // As bytes this is 51, 102, 153, 255, the unfiltered background that the tests expect.
        camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        camera->SetRenderingPath(1);
    }
    void TearDown() override
    {
        // Newest first, so the camera, which SetUp makes before any cube, goes last. All of them
        // go while the render manager is still installed.
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            DestroyObjectImmediately(*made);
        // Null when SetUp stopped at its first assertion, in which case the slot was never
        // changed.
        if (manager != nullptr)
        {
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(manager);
        }
        CleanupImageFilters();
        CleanupRenderBufferManager();
        settings.reset();
        level.reset();
        StopWithDevice();
    }

    // Makes a square target; the size is set before Create, and a failed Create is reported but
    // still returns the texture.
    RenderTexture* MakeTarget(int size)
    {
        auto* texture = Keep(NewTestObject<RenderTexture>());
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->FinishLoad(0);
        EXPECT_TRUE(texture->Create());
        return texture;
    }
    // An unlit cube of one colour; queue tags go into its shader's subshader.
    void AddCube(const Vector3f& position, float scale, const char* color, const char* tags = "")
    {
        // The colour is text such as "0,1,0", pasted into the shader with an alpha of 1. The
        // object goes into m_Made, so TearDown destroys it.
        GameObject& cube = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
        m_Made.push_back(&cube);
        cube.QueryComponent<Transform>()->SetPosition(position);
        cube.QueryComponent<Transform>()->SetLocalScale(Vector3f(scale, scale, scale));
        cube.QueryComponent<MeshFilter>()->SetSharedMesh(Keep(MakeUnitCubeMesh()));
        const std::string shader = std::string("Shader \"Unlit\" { SubShader { ") + tags +
                                   " Pass { Cull Off Color (" + color + ",1) } } }";
        cube.QueryComponent<Renderer>()->SetMaterial(MakeMaterial(shader), 0);
    }
    // A wall of one colour filling the view along an axis from the origin.
    void AddWall(const Vector3f& direction, const char* color) { AddCube(direction * 4.0f, 6.0f, color); }
    // The row length is fixed at kSize, so this suits pictures of the whole window and not the 16
    // pixel targets.
    static PixelRGBA PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        const std::uint8_t* pixel = &pixels[(y * kSize + x) * 4];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // Counts the pixels in columns [firstColumn, lastColumn), over all rows, that differ from the
    // colour by more than 1 in some channel. The tolerance allows for rounding to bytes.
    static int CountOff(const std::vector<std::uint8_t>& pixels, int width, int firstColumn, int lastColumn,
                        const PixelRGBA& color)
    {
        int off = 0;
        for (std::size_t pixel = 0; pixel < pixels.size() / 4; ++pixel)
        {
            const int x = static_cast<int>(pixel) % width;
            if (x < firstColumn || x >= lastColumn)
                continue;
            for (int channel = 0; channel < 4; ++channel)
            {
                if (std::abs(pixels[pixel * 4 + channel] - color[channel]) > 1)
                {
                    ++off;
                    // One bad channel is enough; leaving the loop keeps a pixel from being counted
                    // twice.
                    break;
                }
            }
        }
        return off;
    }

    std::optional<SceneFixture> level;
    // Render settings for the render loop.
    std::optional<LightTestScene> settings;
    RenderManager* manager = nullptr;
    Camera* camera = nullptr;

private:
    Object* m_PreviousManager = nullptr;
    std::vector<GameObject*> m_Made;
};
} // namespace

TEST_F(ImageFilterPixelTest, AnInvertingFilterInvertsEveryPixelOfTheCamerasPicture)
{
    gInvert = MakeMaterial(kInvertShader);
    ImageFilter filter;
    filter.object = camera;
    filter.callback = InvertFilter;
    camera->AddRenderImageFilter(filter);
    // Starts from a colour that differs from the expected one, so a window that was never drawn
    // fails the check.
    ClearTarget(0, 0, 0, 0);
    manager->RenderCameras();
    const std::vector<std::uint8_t> pixels = ReadBackAndSave(kSize, "imagefilter_invert");
    // Gives 204, 153, 102, and alpha 0 from the opaque background's 255.
    EXPECT_EQ(CountOff(pixels, kSize, 0, kSize, {255 - 51, 255 - 102, 255 - 153, 0}), 0);

    // Rendering again without the filter has to bring back the plain background, alpha 255
    // included.
    camera->RemoveRenderImageFilter(filter);
    manager->RenderCameras();
    EXPECT_EQ(CountOff(ReadBackAndSave(kSize, "imagefilter_removed"), kSize, 0, kSize, {51, 102, 153, 255}), 0);
}

TEST_F(ImageFilterPixelTest, AnOpaqueFilterRunsBeforeTransparentObjectsWhichKeepItsDepth)
{
    // Lives to the end of the test, so the copy shader stays available while the cameras render.
    BlitCopyResource resources(Keep(MakeDefaultShader("Internal-BlitCopy.shader")));
    gInvert = MakeMaterial(kInvertShader);
    ImageFilter filter;
    filter.object = camera;
    filter.callback = InvertFilter;
    filter.opaque = true;
    camera->AddRenderImageFilter(filter);
    // With a 90 degree view, the half width seen equals the depth. From z = -3 the green cube's
    // front is at depth 2.5 and reaches 16 * 0.5 / 2.5 = 3.2 pixels from the centre; the red one's
    // is at depth 3 and reaches 16 * 2 / 3, about 10.7. So pixel 16 is green's, 8 is red's alone
    // and 1 is background.
    camera->SetFieldOfView(90.0f);
    camera->GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -3));
    // A green opaque cube in front of a larger red transparent one.
    AddCube(Vector3f::zero, 1.0f, "0,1,0");
    AddCube(Vector3f(0, 0, 2), 4.0f, "1,0,0", "Tags { \"Queue\" = \"Transparent\" }");
    UpdateAllRenderers();

    manager->RenderCameras();
    const std::vector<std::uint8_t> pixels = ReadBackAndSave(kSize, "imagefilter_opaque_chain");
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, 1, 1), {204, 153, 102, 0})) << "the background is inverted";
    // Green inverts to magenta with alpha 0. Had the filter lost the depth buffer, the red cube
    // drawn later would cover this pixel.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, 16, 16), {255, 0, 255, 0})) << "the opaque cube is inverted and in front";
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, 8, 16), {255, 0, 0, 255})) << "the transparent cube is drawn afterwards";
}

TEST_F(ImageFilterPixelTest, ABlitCopyReadsBackExactly)
{
    BlitCopyResource resources(Keep(MakeDefaultShader("Internal-BlitCopy.shader")));
    RenderTexture* source = MakeTarget(16);
    RenderTexture* destination = MakeTarget(16);
    // Both clears below go to the active target, so the source has to be active first.
    RenderTexture::SetActive(source);
    ClearTarget(1.0f, 0.5f, 0.0f, 1.0f);
    // Limits the second clear to the left 8 of 16 columns, which leaves the first colour on the
    // right.
    Device().SetScissorRect(0, 0, 8, 16);
    ClearTarget(0.0f, 0.25f, 1.0f, 1.0f);
    // The scissor would also clip the blit, and the right half would never be copied.
    Device().DisableScissor();

    Blit(source, destination);
    // No target is set here, so this relies on Blit leaving the destination active.
    const std::vector<std::uint8_t> copied = ReadBackAndSave(16, "imagefilter_blit_copy");
    RenderTexture::SetActive(source);
    const std::vector<std::uint8_t> original = ReadBackAndSave(16, "imagefilter_blit_source");
    // Goes back to the window, so that neither texture is the active target at teardown.
    RenderTexture::SetActive(nullptr);
    // Compared with the source's own bytes rather than computed ones, so the rounding of 0.5 in
    // the clear does not matter.
    EXPECT_EQ(copied, original);
    EXPECT_EQ(CountOff(copied, 16, 0, 8, {0, 64, 255, 255}), 0) << "the left half stays on the left";
}

TEST_F(ImageFilterPixelTest, ACubemapInsideSixWallsShowsEachWallOnTheFaceOfItsDirection)
{
    // The index is the cubemap face: +x, -x, +y, -y, +z, -z. The colours and expected pixels below
    // follow the same order.
    const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const char* colors[6] = {"1,0,0", "0,1,0", "0,0,1", "1,1,0", "0,1,1", "1,0,1"};
    const PixelRGBA expected[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                   {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    // Each wall is centred 4 away with a half size of 3, so its near side is 1 from the origin and
    // reaches 3 to each side. A 90 degree face view needs only 1 there, so the wall fills it.
    for (int face = 0; face < 6; ++face)
        AddWall(directions[face], colors[face]);
    // Has to stay below 1, the distance to the walls, or their near sides would be clipped.
    camera->SetNear(0.1f);
    auto* cubemap = Keep(NewTestObject<Cubemap>());
    ASSERT_TRUE(cubemap->InitTexture(16, 16, 3, 0));

    // 63 is six set bits, one for each face.
    ASSERT_TRUE(camera->RenderToCubemapTexture(cubemap, 63));
    for (int face = 0; face < 6; ++face)
    {
        ImageView view;
        ASSERT_TRUE(cubemap->GetImageView(view, face, 0));
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const std::uint8_t* texel = view.GetRowPtr(y) + x * 3;
                // The faces hold three bytes a texel, while CountOff and the PNG writer take four,
                // so an opaque alpha is added.
                rgba.insert(rgba.end(), {texel[0], texel[1], texel[2], 255});
            }
        SavePixelsAsPNG(rgba, 16, "imagefilter_cubemap_face" + std::to_string(face));
        EXPECT_EQ(CountOff(rgba, 16, 0, 16, expected[face]), 0) << "face " << face;
    }
}
