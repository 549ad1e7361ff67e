// Lens flares drawn by the flare manager on each device: the flare texture
// upright and unmirrored around the source, and nothing of a source behind
// the camera.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
constexpr int kSize = 64;
constexpr int kCentre = kSize / 2;
// What ClearTarget(0, 0, 0.5f, 1) leaves: 0.5 x 255 is 127.5, so 127 and 128 both have to pass, as
// they do in IsNearPixel.
const PixelRGBA kClear = {0, 0, 128, 255};

// The flare texture times the vertex colour.
class FlareShaderResource final : public BuiltinResourceAccess
{
public:
    // The object is the engine's built-in resource access for exactly as long as it lives, so at
    // most one may exist at a time.
    explicit FlareShaderResource(Shader& shader) : m_Shader(shader) { SetBuiltinResourceAccess(this); }
    ~FlareShaderResource() override { SetBuiltinResourceAccess(nullptr); }
    // A copy's destructor would clear the global access while the first object still stood for it.
    FlareShaderResource(const FlareShaderResource&) = delete;
    FlareShaderResource& operator=(const FlareShaderResource&) = delete;
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        // Name and class must both match; other requests get null.
        return std::string(name) == "Internal-Flare.shader" && classID == Shader::kClassID ? &m_Shader : nullptr;
    }

private:
    // Not owned: the fixture keeps the shader, which must outlive this object.
    Shader& m_Shader;
};

// Puts a camera and a render manager of its own around a FlareManager, so that one flare can be
// drawn into a 64 x 64 target and its pixels checked. gtest calls TearDown even when the ASSERT in
// SetUp has returned early, which is why TearDown tests each pointer before using it.
class FlarePixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        // Remembered before the slot is overwritten, so TearDown can put the engine's own manager
        // back.
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        m_Manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_CameraObject = &CreateGameObject("Camera", {"Transform", "Camera"});
        camera = m_CameraObject->QueryComponent<Camera>();
        camera->SetFieldOfView(60.0f);
        camera->SetAspect(1.0f);
        camera->SetNear(1.0f);
        camera->SetFar(100.0f);
        m_Manager->SetCurrentCamera(camera);
        // The tests call RenderFlares directly and render no camera, so the projection is handed
        // to the device here.
        Device().SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
        // Keep leaves the shader alive until StopWithDevice, which runs after m_Resource has been
        // reset.
        m_Resource = std::make_unique<FlareShaderResource>(*Keep(MakeDefaultShader("Internal-Flare.shader")));
        flares.AddCamera(*camera);
    }
    void TearDown() override
    {
        if (m_Resource != nullptr)
        {
            // Kept later than its shader, the material is destroyed before it. It cannot be left
            // to flares, a member that outlives TearDown and with it the device.
            if (Material* material = flares.GetFlareMaterial())
                Keep(material);
            m_Resource.reset();
        }
        // The camera goes while the test's manager is still in its slot. The slot then gets the
        // earlier manager back before the test's own is destroyed, so it is not left pointing at a
        // dead object.
        if (m_CameraObject != nullptr)
            DestroyObjectImmediately(m_CameraObject);
        if (m_Manager != nullptr)
        {
            m_Manager->SetCurrentCamera(nullptr);
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(m_Manager);
        }
        StopWithDevice();
    }

    // Four texels: red and green below, blue and white above.
    Texture2D* MakeFourColourTexture()
    {
        auto* texture = Keep(NewTestObject<Texture2D>());
        texture->Resize(2, 2, kTexFormatRGBA32, false);
        const ColorRGBA32 texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        texture->SetPixels32(0, texels);
        // Without blending between texels, a probe a few pixels from the centre reads one pure
        // colour.
        texture->SetFilterMode(kTexFilterNearest);
        texture->SetWrapMode(kTexWrapClamp);
        texture->Apply(false, false);
        return texture;
    }
    // One white element of size 20 showing the whole texture, at the source.
    Flare* MakeFlare(Texture2D* texture)
    {
        auto* flare = Keep(NewTestObject<Flare>());
        flare->Reset();
        flare->FinishLoad(0);
        FlareElement element;
        element.m_Size = 20.0f;
        element.m_Color = ColorRGBAf(1, 1, 1, 1);
        element.m_UseLightColor = false;
        element.m_Zoom = false;
        flare->SetElements({element});
        flare->SetTextureLayout(2);
        flare->SetTexture(texture);
        flare->SetUseFog(false);
        return flare;
    }
    // Adds a flare and does not remove it, so a second call in one test would draw both sources.
    std::vector<std::uint8_t> DrawSourceAt(const Vector3f& position, const std::string& name)
    {
        const int handle = flares.AddFlare();
        flares.UpdateFlare(handle, MakeFlare(MakeFourColourTexture()), position, false, 1.0f, ColorRGBAf(1, 1, 1, 1),
                           1, 0);
        // A ground that is not black tells adding from replacing: red added to it gives (255, 0,
        // 128), not (255, 0, 0).
        ClearTarget(0, 0, 0.5f, 1);
        flares.RenderFlares();
        return ReadBackAndSave(kSize, "flare_" + name);
    }
    static PixelRGBA PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        // Rows are stored bottom first, so y counts upwards: (32, 32) starts at byte (32 * 64 +
        // 32) * 4 = 8320.
        const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kSize + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

    FlareManager flares;
    Camera* camera = nullptr;

private:
    RenderManager* m_Manager = nullptr;
    GameObject* m_CameraObject = nullptr;
    Object* m_PreviousManager = nullptr;
    std::unique_ptr<FlareShaderResource> m_Resource;
};
} // namespace

INSTANTIATE_ON_BOTH_GL_DEVICES(FlarePixelTest);

// With a 60 degree field of view, depth 10 shows 10 x tan 30° = 5.77 units on each side of the
// centre, across 32 pixels. The flare's 2 units therefore reach 2 / 5.77 x 32 = 11.1 pixels:
// probes 5 pixels away fall on it, those 14 away miss it.
TEST_P(FlarePixelTest, AFlareAtTheCentreShowsItsImageUprightAroundTheSource)
{
    const std::vector<std::uint8_t> pixels = DrawSourceAt(Vector3f(0, 0, 10), "centre_" + std::to_string(GetParam()));
    // Rows bottom first: the texture's first row at the bottom, its first
    // column on the left, each added to the blue it is drawn over.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre - 5, kCentre - 5), {255, 0, 128, 255}));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 5, kCentre - 5), {0, 255, 128, 255}));
    // The sum saturates: 255 + 128 stays at 255, so this texel shows pure blue.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre - 5, kCentre + 5), {0, 0, 255, 255}));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 5, kCentre + 5), {255, 255, 255, 255}));
    // Size 20 at any depth is a half extent of 2 units at depth 10: about 11 pixels.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 14, kCentre), kClear));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre, kCentre - 14), kClear));
}

TEST_P(FlarePixelTest, ASourceBehindTheCameraFadesInButDrawsNoPixel)
{
    const std::vector<std::uint8_t> pixels = DrawSourceAt(Vector3f(0, 0, -10), "behind_" + std::to_string(GetParam()));
    // A full fade shows that the missing pixels come from the source's position, not from a flare
    // still faded out. Index 0 is the one flare this test added.
    EXPECT_EQ((*flares.GetFades(*camera))[0], 1.0f);
    // The ASSERT stops at the first wrong pixel instead of reporting up to 4096 of them.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ASSERT_TRUE(IsNearPixel(PixelAt(pixels, x, y), kClear)) << x << ", " << y;
}
