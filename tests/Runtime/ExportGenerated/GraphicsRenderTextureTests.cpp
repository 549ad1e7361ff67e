/*
 * Runs the managed RenderTextureCases methods against the render texture bindings and checks
 * native state and captured log messages afterwards. The fixture installs a recording device that
 * allocates plain surface records, makes sure a temporary buffer pool exists, and switches on the
 * render texture capabilities, so the results do not hang on what the plain device reports. Any
 * text a managed case returns fails the test and is shown in the failure. Teardown deactivates the
 * current texture and cleans up the pool while the surface-making device is still installed, and
 * only then hands back the saved capabilities and the fixture's usual device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/LinearColorSpaceProject.h"

namespace
{
// Makes the surfaces render textures ask for, as a real device would.
class SurfaceMakingDevice : public RecordingGfxDevice
{
public:
    RenderSurface* CreateRenderColorSurface(int textureID, int width, int height, int format, std::uint32_t) override
    {
        return new RenderSurface {textureID, width, height, format};
    }
    RenderSurface* CreateRenderDepthSurface(int textureID, int width, int height, int format, std::uint32_t) override
    {
        // The four initialisers say nothing of isColor, so the depth surface is marked apart from
        // a colour one by hand.
        auto* surface = new RenderSurface {textureID, width, height, format};
        surface->isColor = false;
        return surface;
    }
    // The pointer comes in by reference so that the caller's copy is cleared too; a second call
    // then deletes null, which does nothing.
    void DestroyRenderSurface(RenderSurface*& surface) override
    {
        delete surface;
        surface = nullptr;
    }
};
} // namespace

// The render texture bindings from C#, on a device that makes surfaces and
// with a temporary pool of their own.
class RenderTextureBindingTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        SetGfxDevice(&m_SurfaceDevice);
        // A pool that already exists is left alone, and TearDown cleans up only one that was made
        // here.
        m_OwnPool = GetRenderBufferManager() == nullptr;
        if (m_OwnPool)
            InitRenderBufferManager();
        DeviceCaps& caps = GetGraphicsCaps();
        // caps refers to the live global, so the copy has to be taken before the lines below
        // change it.
        m_SavedCaps = caps;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        caps.hasRenderToTexture = true;
        caps.hasRenderTargetMipmaps = true;
        m_WasEnabled = RenderTexture::IsEnabled();
        RenderTexture::SetEnabled(true);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        RenderTexture::SetEnabled(m_WasEnabled);
        if (m_OwnPool)
            CleanupRenderBufferManager();
        GetGraphicsCaps() = m_SavedCaps;
        // m_SurfaceDevice is a member of the fixture, so the global device must stop pointing at
        // it before the fixture is destroyed.
        SetGfxDevice(&m_Device);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("RenderTextureCases", method, arguments);
    }

private:
    SurfaceMakingDevice m_SurfaceDevice;
    bool m_OwnPool = false;
    bool m_WasEnabled = true;
    DeviceCaps m_SavedCaps;
};

TEST_F(RenderTextureBindingTest, DepthBitsMapBothWaysAndPowersOfTwoFollowTheSize)
{
    EXPECT_EQ(Run("DepthBitsAndPowersOfTwo"), "");
}

TEST_F(RenderTextureBindingTest, BuffersActivationAndADestroyedTexture)
{
    LogCapture log;
    EXPECT_EQ(Run("BuffersCreateTheTexture"), "");
    EXPECT_TRUE(log.Contains("Resizing of render texture that is loaded not supported!"));

    auto* destroyed = NewTestObject<RenderTexture>();
    // The managed wrapper is made while the native texture still exists; after the destroy it is a
    // managed object with no native one behind it.
    MonoObject* twin = WrapNativeObject(destroyed);
    DestroySingleObject(destroyed);
    EXPECT_EQ(Run("NullBuffer", {twin}), "");
}

TEST_F(RenderTextureBindingTest, TheTemporaryPool)
{
    LogCapture log;
    EXPECT_EQ(Run("TemporaryPool"), "");
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
}

// The global texture drops the placement an earlier texture of that name had.
TEST_F(RenderTextureBindingTest, AGlobalShaderPropertyIsUntransformed)
{
    const int id = FastPropertyName("_BindGrab").index;
    Glazier::PropertySheet& globals = *Glazier::GetGlobalProperties();
    // Clears the texture and then plants a 2 by 2 scale under the same name, so the identity check
    // after the call shows that the binding replaced it.
    globals.SetTexture(id, nullptr);
    globals.SetTextureScale(id, 2.0f, 2.0f);
    auto* texture = NewTestObject<RenderTexture>();
    EXPECT_EQ(Run("GlobalProperty", {WrapNativeObject(texture)}), "");
    const Glazier::TexEnv* texEnv = globals.GetTexEnv(id);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_TRUE(texEnv->IsIdentity());
    // The global sheet outlives this test, so its entry is cleared before the texture it names is
    // destroyed.
    globals.SetTexture(id, nullptr);
    DestroySingleObject(texture);
}

TEST_F(RenderTextureBindingTest, ConstructorsAskForSRGBUnlessLinearReadWrite)
{
    // A named local, so it lasts until the end of the test and covers the managed call.
    LinearColorSpaceProject project;
    EXPECT_EQ(Run("SRGBByReadWriteMode"), "");
}
