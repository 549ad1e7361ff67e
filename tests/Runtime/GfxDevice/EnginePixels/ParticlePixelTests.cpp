// A particle drawn by its renderer through the device's dynamic buffer on a
// real device, seen by a camera of the render manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tools/datafolder/BuiltinParticleResources.h"

namespace
{
// Writes one hand-made particle into a particle system and calls its renderer directly, so the
// test itself supplies what a camera's render would have set. SetUp starts the device, puts a
// render manager in the global slot and makes the two game objects; TearDown removes the objects,
// then the manager, and stops the device last. DrawOneParticle does the whole draw in order:
// matrices, particle, clear, SetPass, Render and read-back. The tests differ in material and
// particle colour, and look at the centre and at points six pixels from it.
constexpr int kSize = 64;

class ParticlePixelTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(2, kSize)) << "no GL ES 2.0 context on the surfaceless platform";
        // Remembered before the slot is overwritten, so that TearDown can put it back.
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        m_Manager = NewTestObject<RenderManager>();
        // In the slot before the camera is made, so whatever asks for the render manager from here
        // on gets this one.
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Camera = &CreateGameObject("Camera", {"Transform", "Camera"});
        m_Particles = &CreateGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    }
    void TearDown() override
    {
        // The null checks matter when the device fails to start: the ASSERT leaves SetUp early
        // with these pointers still null, and gtest runs TearDown all the same.
        for (GameObject* gameObject : {m_Particles, m_Camera})
            if (gameObject != nullptr)
                DestroyObjectImmediately(gameObject);
        if (m_Manager != nullptr)
        {
            // The camera has just been destroyed, so the manager must not keep pointing to it. The
            // slot is then restored before the manager is deleted, so the table does not hold a
            // dead object.
            m_Manager->SetCurrentCamera(nullptr);
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(m_Manager);
        }
        StopWithDevice();
    }

    // Every pixel, bottom row first; a PNG of them to look at.
    std::vector<std::uint8_t> ReadBack(const std::string& name) { return ReadBackAndSave(kSize, "particles_" + name); }

    std::vector<std::uint8_t> DrawOneParticle(Material& material, const ColorRGBA32& color, const std::string& name);

    RenderManager* m_Manager = nullptr;
    GameObject* m_Camera = nullptr;
    GameObject* m_Particles = nullptr;

private:
    Object* m_PreviousManager = nullptr;
};

PixelRGBA PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
{
    // Four bytes a pixel in rows of kSize: pixel (32, 32) starts at byte (32 * 64 + 32) * 4 =
    // 8320. Both x and y must lie in 0 to 63.
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kSize + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

// One particle of size 1 at (0, 0, -10), seen from the origin down -z with
// a field of view of 60 degrees, drawn with the material's first pass over
// a dark blue target.
std::vector<std::uint8_t> ParticlePixelTest::DrawOneParticle(Material& material, const ColorRGBA32& color,
                                                            const std::string& name)
{
    Camera& camera = *m_Camera->QueryComponent<Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetFar(100.0f);
    m_Manager->SetCurrentCamera(&camera);
    // No camera renders here, so the projection and the view have to be given to the device by
    // hand before the renderer draws.
    Device().SetProjectionMatrix(camera.GetProjectionMatrix().m_Data);
    // Looking down -z from the origin: the view is the identity.
    Device().SetViewMatrix(Matrix4x4f::identity.m_Data);

    ParticleSystem& system = *m_Particles->QueryComponent<ParticleSystem>();
    system.GetReadOnlyState().moveWithTransform = false;
    ParticleSystemParticle particle{};
    particle.position = Vector3f(0, 0, -10);
    particle.size = 1.0f;
    // Equal to startLifetime, so none of the particle's life has passed.
    particle.lifetime = 1.0f;
    particle.startLifetime = 1.0f;
    particle.color = color;
    system.SetParticles(&particle, 1);

    ClearTarget(0, 0, 0.5f, 1);
    const ChannelBindings* channels = material.SetPass(0);
    // An ASSERT would need a function returning void, and this one returns the pixels. The failure
    // is recorded here, and the check below skips the draw.
    EXPECT_NE(channels, nullptr);
    if (channels != nullptr)
        m_Particles->QueryComponent<ParticleSystemRenderer>()->Render(0, *channels);
    return ReadBack(name);
}

// ClearTarget's blue of 0.5, as a byte.
const PixelRGBA kClear = {0, 0, 128, 255};
constexpr int kCentre = kSize / 2;

TEST_F(ParticlePixelTest, ABillboardCoversTheCentreAndNoMore)
{
    // The particle's colour reaches the pixels through the vertex colours.
    Material* material = MakeMaterial("Shader \"Vertex Colour\" { SubShader { Pass { Cull Off ZTest Always "
                                      "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }");
    const std::vector<std::uint8_t> pixels = DrawOneParticle(*material, ColorRGBA32(255, 128, 0, 255), "billboard");
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre, kCentre), {255, 128, 0, 255}));
    // At distance 10 a 60 degree view is 2 * 10 * tan(30°) = 11.5 units high, so 64 pixels give
    // about 5.5 pixels to a unit. A particle of size 1 reaches about 2.8 pixels from the centre,
    // and six pixels away the clear colour must be untouched.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 6, kCentre), kClear));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre, kCentre + 6), kClear));
}

TEST_F(ParticlePixelTest, TheDefaultParticleMaterialDrawsASoftDisc)
{
    BuiltinParticleResources resources = MakeBuiltinParticleResources();
    Keep(resources.shader);
    Keep(resources.texture);
    Keep(resources.material);
    const std::vector<std::uint8_t> pixels =
        DrawOneParticle(*resources.material, ColorRGBA32(255, 255, 255, 255), "default_material");
    // The exact colour depends on the built-in texture and shader, so the centre only has to
    // differ from the clear colour.
    EXPECT_FALSE(IsNearPixel(PixelAt(pixels, kCentre, kCentre), kClear));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 6, kCentre), kClear));
}
} // namespace
