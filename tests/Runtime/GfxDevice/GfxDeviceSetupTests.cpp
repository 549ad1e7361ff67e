/*
 * Tests how the graphics device starts up, shuts down and reloads, plus a few helpers that draw
 * through it. The fakes install themselves as hooks while they live: RecordingPlatform hands a
 * RecordingGfxDevice to start-up, and Device() reaches that same object so its recorded calls can
 * be compared. RecordingBatches does likewise for batching. A fake must therefore exist before the
 * code it serves runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLImmediateCalls.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
class Renderer final : public BaseRenderer
{
public:
    Renderer() : BaseRenderer(kRendererMesh) {}
    void Render(int, const ChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int) const override { return {}; }

    bool batchable = true;
};

class LinearPlayerSettings final : public PlayerSettingsAccess
{
public:
    int GetDebugUnloadMode() const override { return 0; }
    int GetEffectiveColorSpace() const override { return 1; }
};

// Serves both hook sets until m_Installed goes. The destructor body runs before its members are
// destroyed, so a device that a test left alive is taken down while the hooks are still in place.
class RecordingPlatform final : public PlatformGfxDeviceHooks, public GraphicsResourceReloadHooks
{
public:
    ~RecordingPlatform() override { DestroyGfxDevice(); }
    GfxDevice* CreatePlatformGfxDevice() override { return makeDevice ? new RecordingGfxDevice() : nullptr; }
    void ReleaseAllRenderTextures() override { reloads.push_back("render textures"); }

    bool makeDevice = true;
    std::vector<std::string> reloads;

private:
    const ScopedHooks<PlatformGfxDeviceHooks, GraphicsResourceReloadHooks> m_Installed {this};
};

// The cast is unchecked, so this holds only while the current device came from
// CreatePlatformGfxDevice above.
RecordingGfxDevice& Device()
{
    return static_cast<RecordingGfxDevice&>(GetGfxDevice());
}

TEST(GfxDeviceSetup, StartUpInstallsTheDeviceForThePlayerLoop)
{
    RecordingPlatform platform;
    LinearPlayerSettings settings;
    SetPlayerSettingsAccess(&settings);
    ASSERT_TRUE(InitializeGfxDevice());
    // Withdrawn before the colour space is read, so the 1 expected below has to have been stored
    // during start-up.
    SetPlayerSettingsAccess(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    GfxDeviceHooks& hooks = InstalledHooks<GfxDeviceHooks>::Get();
    hooks.PresentFrame();
    hooks.BeginFrame();
    hooks.EndFrame();
    Device().valid = false;
    EXPECT_FALSE(hooks.IsValidState());
    hooks.HandleInvalidState();
    EXPECT_EQ(Device().calls,
              (std::vector<std::string> {"PresentFrame", "BeginFrame", "EndFrame", "HandleInvalidState"}));
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
    // Fetched anew, since what is installed can change with the device; with no device the state
    // counts as valid.
    EXPECT_TRUE(InstalledHooks<GfxDeviceHooks>::Get().IsValidState());
}

// The player settings make a linear project linear only where this says yes.
TEST(GfxDeviceSetup, TheDeviceSaysWhetherItReadsAndWritesSRGB)
{
    RecordingPlatform platform;
    ASSERT_TRUE(InitializeGfxDevice());
    DeviceCaps& caps = GetGraphicsCaps();
    const bool hadSRGB = caps.hasSRGBReadWrite;
    for (const bool srgb : {false, true})
    {
        // Set after start-up, so the hook has to read the caps on each call. They are shared,
        // hence the restore below.
        caps.hasSRGBReadWrite = srgb;
        EXPECT_EQ(InstalledHooks<GfxDeviceHooks>::Get().HasSRGBReadWrite(), srgb);
    }
    caps.hasSRGBReadWrite = hadSRGB;
    DestroyGfxDevice();
}

TEST(GfxDeviceSetup, NoPlatformDeviceMeansNoDevice)
{
    RecordingPlatform platform;
    platform.makeDevice = false;
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_FALSE(IsGfxDevice());
}

TEST(GfxDeviceSetup, ContextLossReloadsInOrder)
{
    RecordingPlatform platform;
    ASSERT_TRUE(InitializeGfxDevice());
    VBO* vbo = Device().CreateVBO();
    ReloadDeviceResources(Device());
    EXPECT_EQ(platform.reloads, (std::vector<std::string> {"render textures"}));
    EXPECT_EQ(Device().calls, (std::vector<std::string> {"Recreate VBO", "InvalidateState"}));
    platform.reloads.clear();
    ReleaseGraphicsResources(kReloadShaders);
    EXPECT_TRUE(platform.reloads.empty());
    Device().DeleteVBO(vbo);
}

// Modes 4, 5, 7 and 1 reach the device as 0, 1, 2 and 3. The refused modes run before the
// comparison, so the four entries also show that they record nothing.
TEST(GLImmediateCalls, ModesMapToPrimitives)
{
    ScopedRecordingDevice scoped;
    for (int mode : {4, 5, 7, 1})
        EXPECT_TRUE(GLBegin(mode));
    for (int mode : {0, 2, 3, 6})
        EXPECT_FALSE(GLBegin(mode)) << mode;
    EXPECT_EQ(scoped.device.calls, (std::vector<std::string> {"ImmediateBegin 0", "ImmediateBegin 1", "ImmediateBegin 2",
                                                              "ImmediateBegin 3"}));
}

class RecordingBatches final : public BatchRendererHooks
{
public:
    // The cast requires each renderer given to the batcher to be the Renderer of these tests.
    bool IsBatchable(const BaseRenderer& renderer) override { return static_cast<const Renderer&>(renderer).batchable; }
    void RenderSubset(BaseRenderer&, int subset, const ChannelBindings&) override
    {
        draws.push_back("subset " + std::to_string(subset));
    }
    void BatchRenderMeshes(const BatchItem*, int count, const ChannelBindings&) override
    {
        draws.push_back("batch " + std::to_string(count));
    }
    std::vector<std::string> draws;

private:
    const ScopedHooks<BatchRendererHooks> m_Installed {this};
};

// Subsets 0 and 1 share &a and are drawn as one batch. b has equal contents but another address,
// and still starts a new group. Subset 3 cannot be batched and is drawn inside Add, ahead of
// subset 2, which waits for Flush and then goes out as a single subset because it is alone.
TEST(BatchRenderer, CollectsPerChannelBindingAndDrawsSinglesDirectly)
{
    ScopedRecordingDevice scoped;
    RecordingBatches batches;
    ChannelBindings a;
    a.Bind(0, kVertexInputVertex);
    ChannelBindings b = a;
    Renderer renderer;
    Renderer unbatchable;
    unbatchable.batchable = false;
    BatchRenderer batcher;
    batcher.Add(renderer, 0, &a, Matrix4x4f::identity, 0);
    batcher.Add(renderer, 1, &a, Matrix4x4f::identity, 0);
    batcher.Add(renderer, 2, &b, Matrix4x4f::identity, 0);
    batcher.Add(unbatchable, 3, &b, Matrix4x4f::identity, 0);
    batcher.Flush();
    EXPECT_EQ(batches.draws, (std::vector<std::string> {"batch 2", "subset 3", "subset 2"}));
}

TEST(GfxDeviceBase, ProjectionForTexturesWithoutGLCoordinates)
{
    float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // This call must leave the array alone, as the next one starts from it. That one negates m[1]
    // and turns m[2] into half of m[2] plus half of m[3], here 3.5, which maps a clip depth of
    // -w..w to 0..w.
    ConvertProjectionForGPU(m, true, true);
    EXPECT_EQ(m[1], 2.0f);
    ConvertProjectionForGPU(m, false, true);
    EXPECT_EQ(m[1], -2.0f);
    EXPECT_EQ(m[2], 0.5f * 3 + 0.5f * 4);
}
} // namespace
