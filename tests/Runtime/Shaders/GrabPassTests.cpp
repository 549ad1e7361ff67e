/*
 * Drives the grab pass with a fake camera and a fake buffer pool and records what it asks for. The
 * fixture itself implements both hook interfaces, so each ApplyGrabPass call lands in its counters
 * and lists. Grabbed textures are remembered between calls, so the fixture makes the pass forget
 * them before it destroys them. The tests compare the default texture, taken anew on each call,
 * with a named one, taken once until released.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/GrabPass.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
class PooledTexture final : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 219;
    static constexpr const char* kClassName = "PooledTexture";
    static constexpr bool kIsAbstract = false;

    PooledTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageView&, int) const override { return false; }
    int GetDataWidth() const override { return 8; }
    int GetDataHeight() const override { return 8; }
    bool HasMipMap() const override { return false; }
    void ReloadToGfxDevice() override {}
};

const int kPooledTextureRegistered = AddTestClass<PooledTexture>();
} // namespace

// A camera of 99.6 x 50.2 pixels and a pool that hands out new textures.
class GrabPassTest : public ::testing::Test,
                      public Glazier::GrabCameraHooks,
                      public Glazier::GrabBufferHooks
{
protected:
    GrabPassTest()
    {
        Glazier::InitGlazierGlobals();
        // Installed in the constructor body, when all members exist, since the hooks write into
        // them.
        installed.emplace(this);
    }
    ~GrabPassTest() override
    {
        // Forget first, while the hooks are installed and the textures alive. Destroying them
        // earlier would leave the pass remembering dead textures.
        Glazier::ForgetGrabTextures();
        installed.reset();
        for (Texture* texture : made)
            DestroyObjectLocked(texture);
    }

    bool GetCurrentCamera(Glazier::GrabCamera& camera) override
    {
        if (!hasCamera)
            return false;
        // Fractional on purpose: 99.6 must round up and 50.2 down, which neither truncation nor
        // rounding up alone would give.
        camera.targetWidth = 99.6f;
        camera.targetHeight = 50.2f;
        camera.hdr = true;
        camera.projection = Matrix4x4f::identity;
        return true;
    }
    Texture* GetTempBuffer(int width, int height, int format) override
    {
        requests.push_back({width, height, format});
        // Kept in made as well, because the fixture destroys the textures, not the pass.
        made.push_back(NewTestObject<PooledTexture>());
        return made.back();
    }
    // Only records the call. The texture stays alive, so tests can still compare its pointer.
    void ReleaseTempBuffer(Texture* texture) override { released.push_back(texture); }
    void GrabScreen(Texture&, const Glazier::GrabCamera&) override { ++grabs; }

    ScopedRecordingDevice scoped;
    bool hasCamera = true;
    std::vector<std::vector<int>> requests;
    std::vector<Texture*> made;
    std::optional<ScopedHooks<Glazier::GrabCameraHooks, Glazier::GrabBufferHooks>> installed;
    std::vector<Texture*> released;
    int grabs = 0;
};

TEST_F(GrabPassTest, NothingHappensWithoutACamera)
{
    // GetCurrentCamera now returns false, and the pass must stop before it even asks for a buffer.
    hasCamera = false;
    Glazier::ApplyGrabPass(-1);
    EXPECT_TRUE(requests.empty());
}

TEST_F(GrabPassTest, TheDefaultTextureIsTakenAgainEachTime)
{
    // With -1 in place of a property name, the result is bound to _GrabTexture.
    Glazier::ApplyGrabPass(-1);
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<int> expected = {100, 50, scoped.device.GetDefaultHDRRenderTextureFormat()};
    EXPECT_EQ(requests[0], expected);
    const Glazier::TexEnv* env = Glazier::GetGlobalProperties()->GetTexEnv(FastPropertyName("_GrabTexture").index);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTexGenMode(), kTexGenEyeLinear);
    // Elements 5 and 13 scale and shift y, giving 0.5 * y + 0.5: -1 maps to 0 and 1 to 1. A
    // flipped image would need -0.5 as the scale.
    EXPECT_EQ(env->GetMatrix().m_Data[5], 0.5f) << "GL texture coordinates keep the image upright";
    EXPECT_EQ(env->GetMatrix().m_Data[13], 0.5f);

    Glazier::ApplyGrabPass(-1);
    EXPECT_EQ(grabs, 2);
    ASSERT_EQ(released.size(), 1u);
    // The second grab gives back the first buffer, and the newer one is still held.
    EXPECT_EQ(released[0], made[0]);
}

TEST_F(GrabPassTest, ANamedTextureGrabsOnceUntilReleased)
{
    const int name = FastPropertyName("_Behind").index;
    Glazier::ApplyGrabPass(name);
    Glazier::ApplyGrabPass(name);
    // The second call finds the name already grabbed and reuses that texture.
    EXPECT_EQ(grabs, 1);
    EXPECT_NE(Glazier::GetGlobalProperties()->GetTexEnv(name), nullptr);

    Glazier::ReleaseGrabTextures();
    // The one texture made is the one given back, after which the same name counts as not yet
    // grabbed.
    EXPECT_EQ(released, made);
    Glazier::ApplyGrabPass(name);
    EXPECT_EQ(grabs, 2);
}
