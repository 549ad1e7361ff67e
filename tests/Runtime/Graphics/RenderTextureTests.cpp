/*
 * Exercises render textures, the pool of temporary buffers and the grab hooks built on that pool,
 * against a device that makes plain surface records instead of real ones. Tests act on a texture
 * or the pool and then compare what the device was asked for: surfaces, targets, viewport and
 * copied rectangle. Make only prepares a texture, and its surfaces appear with Create, on
 * activation or on the first grab. The device, the capabilities and the pool are global, so the
 * fixture sets them up before each test and puts them back afterwards.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/GrabPass.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// A device that makes surfaces and keeps the target, recording what it is asked.
class SurfaceDevice final : public RecordingGfxDevice
{
public:
    RenderSurface* CreateRenderColorSurface(int textureID, int width, int height, int format,
                                            std::uint32_t flags) override
    {
        return Make(textureID, width, height, format, flags, true);
    }
    RenderSurface* CreateRenderDepthSurface(int textureID, int width, int height, int format,
                                            std::uint32_t flags) override
    {
        return Make(textureID, width, height, format, flags, false);
    }
    // The pointer comes by reference and is cleared, so the caller keeps no dangling surface.
    // Clearing has to follow the erase, because the search compares against that same reference.
    void DestroyRenderSurface(RenderSurface*& surface) override
    {
        surfaces.erase(std::remove_if(surfaces.begin(), surfaces.end(),
                                      [&](const std::unique_ptr<RenderSurface>& made) { return made.get() == surface; }),
                       surfaces.end());
        surface = nullptr;
    }
    void SetRenderTargets(int, RenderSurface** colors, RenderSurface* depth, int) override
    {
        // Only the first colour target is kept, so the array must hold at least one entry, which
        // may be null.
        activeColor = colors[0];
        activeDepth = depth;
    }
    RenderSurface* GetActiveRenderColorSurface(int) override { return activeColor; }
    RenderSurface* GetActiveRenderDepthSurface() override { return activeDepth; }
    void SetViewport(int x, int y, int width, int height) override
    {
        viewport = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                   std::to_string(height);
    }

    bool GrabIntoRenderTexture(RenderSurface*, RenderSurface*, int x, int y, int width, int height) override
    {
        // Stores the rectangle as text, so one comparison checks all four numbers. A request that
        // never reaches the device leaves the previous text in place.
        grab = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
               std::to_string(height);
        return true;
    }
    void SetSRGBWrite(bool enabled) override { sRGBWrite = enabled; }

    // Owns the surfaces in creation order. Each is allocated separately, so pointers handed out
    // stay valid while the vector grows.
    std::vector<std::unique_ptr<RenderSurface>> surfaces;
    std::string grab;
    bool sRGBWrite = false;
    RenderSurface* activeColor = nullptr;
    RenderSurface* activeDepth = nullptr;
    std::string viewport;

private:
    RenderSurface* Make(int textureID, int width, int height, int format, std::uint32_t flags, bool color)
    {
        auto surface = std::make_unique<RenderSurface>();
        surface->textureID = textureID;
        surface->width = width;
        surface->height = height;
        surface->format = format;
        surface->flags = flags;
        surface->isColor = color;
        surfaces.push_back(std::move(surface));
        return surfaces.back().get();
    }
};

class CameraSize final : public CameraHooks
{
public:
    bool GetCurrentCameraPixelSize(float& width, float& height) override
    {
        // Fractions on either side of one half show that the pool rounds to the nearest pixel
        // rather than cutting off.
        width = 99.6f;
        height = 50.2f;
        return true;
    }
};

class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        // The copy is taken before the changes below, which go through a reference straight into
        // the global capabilities.
        savedCaps = GetGraphicsCaps();
        DeviceCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 1024;
        caps.npotSupport = 1;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.hasDepthTextures = true;
        InitRenderBufferManager();
    }
    void TearDown() override
    {
        // The pool and the textures go while the device is still set, so their surfaces can be
        // destroyed through it. The capabilities and the device pointer follow last.
        CleanupRenderBufferManager();
        for (RenderTexture* texture : made)
            DestroySingleObject(texture);
        GetGraphicsCaps() = savedCaps;
        SetGfxDevice(nullptr);
    }

    RenderTexture* Make(int width, int height)
    {
        auto* texture = NewTestObject<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        // Finishing the load brings the sizes into range, so a test that wants an invalid size
        // must set it after Make.
        texture->FinishLoad(0);
        made.push_back(texture);
        return texture;
    }

    SurfaceDevice device;
    DeviceCaps savedCaps;
    std::vector<RenderTexture*> made;
};

TEST_F(RenderTextureTest, TooLargeSizesFailOrHalveWhenAPowerOfTwo)
{
    GetGraphicsCaps().maxRenderTextureSize = 512;
    // 1000 is over the limit of 512 and not a power of two, so it is not halved and creation
    // fails.
    RenderTexture* odd = Make(1000, 1000);
    LogCapture log;
    EXPECT_FALSE(odd->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: requested size is too large."));
    EXPECT_FALSE(odd->IsCreated());

    RenderTexture* square = Make(1024, 1024);
    EXPECT_TRUE(square->Create());
    EXPECT_EQ(square->GetWidth(), 512);
    EXPECT_EQ(square->GetHeight(), 512);

    GetGraphicsCaps().maxRenderTextureSize = 1024;
    // Both sides are halved together until the larger one fits: 4096 x 16, then 2048 x 8, then
    // 1024 x 4.
    RenderTexture* strip = Make(4096, 16);
    EXPECT_TRUE(strip->Create());
    EXPECT_EQ(strip->GetWidth(), 1024);
    EXPECT_EQ(strip->GetHeight(), 4);
}

TEST_F(RenderTextureTest, CreationFailuresAreReported)
{
    RenderTexture* zero = Make(8, 8);
    // Set after Make, since finishing the load would have raised 0 to 1 and hidden the failure.
    zero->SetWidth(0);
    // Both sides are powers of two, so the mismatch between them is what makes the cube map fail.
    RenderTexture* cube = Make(64, 32);
    cube->SetCubemap(true);
    RenderTexture* format = Make(8, 8);
    format->SetColorFormat(kRTFormatRGB565);
    LogCapture log;
    EXPECT_FALSE(zero->Create());
    EXPECT_FALSE(cube->Create());
    EXPECT_FALSE(format->Create());
    // Comparing the whole list also shows that each failure logs exactly one message, in the order
    // of the calls.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{
                  "RenderTexture.Create failed: width & height must be larger than 0",
                  "RenderTexture.Create failed: cube maps must be power of two and width must match height",
                  "RenderTexture.Create failed: format unsupported."}));
}

TEST_F(RenderTextureTest, CreatedTexturesKeepTheirSettingsUntilReleased)
{
    RenderTexture* texture = Make(64, 64);
    ASSERT_TRUE(texture->Create());
    // Creation makes the colour surface first and the depth surface second, and the indices below
    // rely on that order.
    ASSERT_EQ(device.surfaces.size(), 2u);
    // The depth buffer renders into the texture's second name.
    EXPECT_EQ(device.surfaces[0]->textureID, texture->GetTextureID());
    EXPECT_NE(device.surfaces[1]->textureID, 0);
    {
        LogCapture log;
        // While surfaces exist the new width is refused with a message and 64 stays; after Release
        // the same call takes effect.
        texture->SetWidth(32);
        EXPECT_TRUE(log.Contains("Resizing of render texture that is loaded not supported!"));
    }
    EXPECT_EQ(texture->GetWidth(), 64);
    texture->Release();
    EXPECT_TRUE(device.surfaces.empty());
    texture->SetWidth(32);
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 32.0f);
}

TEST_F(RenderTextureTest, ActivatingTargetsTheSurfacesOrTheBackBuffer)
{
    RenderTexture* texture = Make(64, 32);
    // Make created no surfaces, so activation has to create them before it can target them.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    EXPECT_EQ(device.activeColor, device.surfaces[0].get());
    EXPECT_EQ(device.viewport, "0,0,64,32");
    // The texture is already active, so the second call changes nothing and returns false.
    EXPECT_FALSE(RenderTexture::SetActive(texture));

    {
        LogCapture log;
        texture->Release();
        EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
        EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    }
    // Release dropped the surfaces, so this activation creates them again and gives SetEnabled
    // something to release.
    RenderTexture::SetActive(texture);
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(texture->IsCreated());
    // With render textures switched off, activation creates nothing and leaves no active texture
    // and a null colour target.
    RenderTexture::SetActive(texture);
    EXPECT_EQ(device.activeColor, nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // The switch is static and would otherwise stay off for the tests that follow.
    RenderTexture::SetEnabled(true);
}

TEST_F(RenderTextureTest, GrabbingClipsToTheTextureAndCreatesIt)
{
    RenderTexture* texture = Make(64, 32);
    // The start is moved from -10 to 0 and the size is cut to the texture's 64 x 32; y = 5 is
    // kept.
    texture->GrabPixels(-10, 5, 100, 100);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(device.grab, "0,5,64,32");
    // The rows run from -40 to -10, entirely outside, so the device is not called and still shows
    // the earlier rectangle.
    texture->GrabPixels(2, -40, 8, 30);
    EXPECT_EQ(device.grab, "0,5,64,32") << "nothing left to copy";

    // Gamma space never writes sRGB.
    RenderTexture::ApplySRGBWrite(nullptr);
    EXPECT_FALSE(device.sRGBWrite);
}

TEST_F(RenderTextureTest, LoadingBringsSizesAndWrapIntoRange)
{
    // Both sizes are raised to 1 when Make finishes the load.
    RenderTexture* flat = Make(0, -5);
    EXPECT_EQ(flat->GetWidth(), 1);
    EXPECT_EQ(flat->GetHeight(), 1);
    // One side that is not a power of two is enough to have wrap mode 0 replaced by 1.
    RenderTexture* odd = Make(48, 64);
    odd->SetWrapMode(0);
    odd->FinishLoad(0);
    EXPECT_EQ(odd->GetSettings().m_WrapMode, 1);
    RenderTexture* cube = Make(64, 16);
    // A cube map needs equal sides, so finishing the load sets the height to the width: 64 x 16
    // becomes 64 x 64.
    cube->SetCubemap(true);
    cube->FinishLoad(0);
    EXPECT_EQ(cube->GetHeight(), 64);
}

TEST_F(RenderTextureTest, ThePoolNamesReusesAndCollectsBuffers)
{
    RenderBufferManager& pool = *GetRenderBufferManager();
    RenderTexture* first = pool.GetTempBuffer(256, 256, kDepthFormat24, 0, false, false, 0);
    // The first buffer is still in use, so an identical request must get another one, with the
    // next number in its name.
    RenderTexture* second = pool.GetTempBuffer(256, 256, kDepthFormat24, 0, false, false, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");

    pool.ReleaseTempBuffer(first);
    // Once released, a buffer with the same settings is handed out again instead of a third being
    // made.
    EXPECT_EQ(pool.GetTempBuffer(256, 256, kDepthFormat24, 0, false, false, 0), first);
    pool.ReleaseTempBuffer(first);
    // The pointer dangles once the pool destroys the buffer, so its existence is checked through
    // the instance ID.
    const int id = first->GetInstanceID();
    // An idle buffer survives kFramesToKeep collections and is destroyed by the one after that.
    for (int frame = 0; frame < RenderBufferManager::kFramesToKeep; ++frame)
        pool.GarbageCollectTemporaryRTs();
    EXPECT_NE(LookUpLoadedObject(id), nullptr);
    pool.GarbageCollectTemporaryRTs();
    EXPECT_EQ(LookUpLoadedObject(id), nullptr);
}

TEST_F(RenderTextureTest, ThePoolRefusesWhatItCannotServe)
{
    RenderBufferManager& pool = *GetRenderBufferManager();
    // The pool refuses a texture it did not hand out and leaves it alone, so the fixture still
    // destroys it.
    RenderTexture* foreign = Make(8, 8);
    LogCapture log;
    pool.ReleaseTempBuffer(foreign);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));

    EXPECT_EQ(pool.GetTempBuffer(-1, -1, 0, 0, false, false, 0), nullptr); // no current camera
    EXPECT_EQ(pool.GetTempBuffer(-1, -1, 0, 0, true, false, 0), nullptr);
    // The sizes are explicit here and need no camera, but with the fifth argument set the unequal
    // sides are refused.
    EXPECT_EQ(pool.GetTempBuffer(64, 32, 0, 0, true, false, 0), nullptr);
    CameraSize camera;
    RenderTexture* screen = nullptr;
    {
        // The camera is installed for this one request. A size of -1 then takes the camera's
        // pixels, 99.6 x 50.2 rounded to 100 x 50.
        const ScopedHooks<CameraHooks> installed(&camera);
        screen = pool.GetTempBuffer(-1, -1, 0, 0, false, false, 0);
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 100);
    EXPECT_EQ(screen->GetHeight(), 50);
}

TEST_F(RenderTextureTest, GrabPassesCopyTheCameraViewportIntoPooledTextures)
{
    Glazier::GrabBufferHooks& buffers = InstalledHooks<Glazier::GrabBufferHooks>::Get();
    Texture* texture = buffers.GetTempBuffer(32, 32, kRTFormatARGB32);
    auto* pooled = DynamicCast<RenderTexture>(texture);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->GetDepthFormat(), kDepthFormat24);
    Glazier::GrabCamera camera;
    // Starting at -2, 48 of the 50 columns lie inside the target and the texture takes 32 of them.
    // The 20 rows fit as they are.
    camera.viewportX = -2;
    camera.viewportY = 3;
    camera.viewportWidth = 50;
    camera.viewportHeight = 20;
    buffers.GrabScreen(*texture, camera);
    EXPECT_TRUE(pooled->IsCreated());
    EXPECT_EQ(device.grab, "0,3,32,20") << "clipped to the texture, starting at the target's edge";
    buffers.ReleaseTempBuffer(texture);
    EXPECT_EQ(buffers.GetTempBuffer(32, 32, kRTFormatARGB32), texture) << "given back to the pool";

    CleanupRenderBufferManager();
    // The hooks are fetched again, since the reference taken earlier belongs to the pool that was
    // just cleaned up.
    EXPECT_EQ(InstalledHooks<Glazier::GrabBufferHooks>::Get().GetTempBuffer(32, 32, kRTFormatARGB32), nullptr)
        << "no pool, no buffers";
    // TearDown cleans up the pool once more, so one is put back for it.
    InitRenderBufferManager();
}
} // namespace
