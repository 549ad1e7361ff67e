// What the render loops draw at a renderable's queue, on a real device: halos
// and a projector, seen by a 90° camera at (0, 0, -3) looking along +z over a
// 100 x 100 picture, so at the origin one world unit is 50 / 3 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/Camera/ScopedHaloManager.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/GfxDevice/EnginePixels/UnitCubeMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
// Renders through the render manager's cameras and checks chosen pixels, so halos and projectors
// are drawn by the loop and not by a call from the test. SetUp starts the device, then the scene,
// the light settings, the render manager and one camera. A test adds objects with Make, or halos
// with WakeHalos, and calls Render, which returns the picture as bytes. Objects from Make are
// recorded and destroyed in TearDown, while the render manager and the device are still there.
constexpr int kSize = 100;
constexpr int kCentre = kSize / 2;
const PixelRGBA kBlack = {0, 0, 0, 255};

const char* const kUnlitRed = "Shader \"Unlit Red\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }";
// Green wherever the projector's texture space covers, nothing elsewhere.
const char* const kProjectedGreen =
    "Shader \"Projected Green\" { SubShader { Pass { Cull Off ZWrite Off "
    "Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "uniform mat4 _Projector;\n"
    "varying vec4 projected;\n"
    "void main() {\n"
    "  projected = _Projector * _glesVertex;\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "varying highp vec4 projected;\n"
    "void main() {\n"
    "  highp vec2 uv = projected.xy / projected.w;\n"
    "  if (projected.w <= 0.0 || uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;\n"
    "  gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "\" } } } } }";

// The halo shader under its built-in name.
class HaloShaderResource final : public BuiltinResourceAccess
{
public:
    // Lookups of built-in resources come here for as long as this object lives. The destructor
    // leaves no access set; it does not bring back an earlier one.
    explicit HaloShaderResource(Shader* haloShader) : shader(haloShader) { SetBuiltinResourceAccess(this); }
    ~HaloShaderResource() override { SetBuiltinResourceAccess(nullptr); }
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        // Name and class must both match; any other request gets null.
        return std::string(name) == "Internal-Halo.shader" && classID == Shader::kClassID ? shader : nullptr;
    }
    Shader* shader;
};

class RenderablePixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        // The parameter picks the device: 2 is ES 2.0 and 1 is ES 1.1, as the picture names in
        // Render show.
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        level.emplace();
        settings.emplace();
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        Camera& camera = *Make("Camera", {"Transform", "Camera"}, Vector3f(0, 0, -3)).QueryComponent<Camera>();
        // An opaque black background is what kBlack stands for in the checks, so pixels that
        // nothing draws on compare equal to it.
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetFieldOfView(90.0f);
    }
    void TearDown() override
    {
        // Last made goes first, so the camera from SetUp is destroyed after the objects a test
        // added.
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            DestroyObjectImmediately(*made);
        halos.reset();
        // Null if SetUp stopped at its ASSERT, in which case the slot was never changed and must
        // be left alone.
        if (manager != nullptr)
        {
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(manager);
        }
        settings.reset();
        level.reset();
        // Last, because the objects, halos and managers above may still use the device while they
        // are taken down.
        StopWithDevice();
    }

    // The component list has to contain Transform, since the position is set through it. The
    // fixture destroys the object, so a test must not do so itself.
    GameObject& Make(const char* name, std::initializer_list<const char*> components, const Vector3f& position)
    {
        GameObject& gameObject = CreateGameObject(name, components);
        m_Made.push_back(&gameObject);
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return gameObject;
    }
    // A woken halo manager drawing with the built-in halo shader.
    HaloManager& WakeHalos()
    {
        // Registered before the halo manager is woken and its material fetched, so that a lookup
        // of the halo shader by name already finds it.
        m_Resources.emplace(Keep(MakeDefaultShader("Internal-Halo.shader")));
        // The falloff the halo shader reads, as the settings' awake sets it.
        settings->settings->ApplyHaloTexture();
        halos.emplace();
        halos->manager->FinishLoad(0);
        Keep(HaloManager::GetHaloMaterial());
        return *halos->manager;
    }
    std::vector<std::uint8_t> Render(const std::string& name)
    {
        // Renderers join the scene in this step; without it a cube made by the test would be
        // missing from what the cameras draw.
        UpdateAllRenderers();
        manager->RenderCameras();
        return ReadBackAndSave(kSize, "renderable_" + name + "_" + (GetParam() == 2 ? "ES20" : "ES11"));
    }
    static PixelRGBA PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        // Pixel (50, 50) starts at byte (50 * 100 + 50) * 4 = 20200; x and y must lie in 0 to 99.
        const std::uint8_t* pixel = &pixels[(y * kSize + x) * 4];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    // Optional, so that SetUp can build these once the device runs and TearDown can end them
    // before it stops. Left to the fixture's destructor, they would outlive the device.
    std::optional<SceneFixture> level;
    std::optional<LightTestScene> settings;
    std::optional<ScopedHaloManager> halos;
    RenderManager* manager = nullptr;

private:
    std::optional<HaloShaderResource> m_Resources;
    Object* m_PreviousManager = nullptr;
    std::vector<GameObject*> m_Made;
};
INSTANTIATE_TEST_SUITE_P(Devices, RenderablePixelTest, ::testing::Values(2, 1), DeviceNameOf);

TEST_P(RenderablePixelTest, AHaloGlowsInItsColourToItsRimAndOneOnASkippedLayerDoesNot)
{
    HaloManager& manager = WakeHalos();
    // A unit halo at the origin reaches one unit (17 pixels) each way.
    manager.UpdateHalo(manager.AddHalo(), Vector3f(0, 0, 0), ColorRGBA32(255, 128, 0, 255), 1.0f, 1);
    // One on layer 4 to the right, which the camera below does not render.
    manager.UpdateHalo(manager.AddHalo(), Vector3f(2, 0, 0), ColorRGBA32(0, 0, 255, 255), 0.5f, 1 << 4);
    // The local halo manager hides the fixture's render manager of the same name, hence the
    // this->.
    const std::vector<Camera*> cameras = this->manager->GetAllCameras();
    ASSERT_EQ(cameras.size(), 1u);
    // Clears bit 4 alone. The last argument of UpdateHalo is a mask as well: the first halo's 1 is
    // layer 0, which stays visible.
    cameras[0]->SetCullingMask(~(1u << 4));

    const std::vector<std::uint8_t> pixels = Render("halos");
    // Full colour at the centre, fading by the falloff texture to nothing at the rim.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre, kCentre), {255, 128, 0, 255}));
    // Eight pixels is about half of the 16.7 pixel radius. The falloff is not worked out exactly,
    // so red only has to lie in a range, but green must stay near half of red because the halo's
    // colour is (255, 128, 0).
    const PixelRGBA halfway = PixelAt(pixels, kCentre + 8, kCentre);
    EXPECT_GT(halfway[0], 150);
    EXPECT_LT(halfway[0], 230);
    EXPECT_NEAR(halfway[1], halfway[0] / 2, 4);
    // This point is 14 * 1.41 = 19.8 pixels from the centre, beyond the rim, yet inside the square
    // of 16.7 pixels each way around the halo. It shows that the corners of that square stay dark.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 14, kCentre + 14), kBlack));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 20, kCentre), kBlack));
    // The centre of the halo on layer 4: two units to the right are 2 * 50 / 3 = 33 pixels. It
    // would be blue here if the culling mask were ignored.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 33, kCentre), kBlack));
}

// A suite of its own so that it can be instantiated for ES 2.0 alone: the projector's material is
// a GLSL program.
class ProjectorPixelTest : public RenderablePixelTest
{
};
INSTANTIATE_TEST_SUITE_P(Devices, ProjectorPixelTest, ::testing::Values(2), DeviceNameOf);

TEST_P(ProjectorPixelTest, AProjectorPaintsItsFrustumOntoTheCubeAndNothingBeside)
{
    GameObject& cube = Make("Cube", {"Transform", "MeshFilter", "MeshRenderer"}, Vector3f(0, 0, 0));
    cube.QueryComponent<MeshFilter>()->SetSharedMesh(Keep(MakeUnitCubeMesh()));
    cube.QueryComponent<Renderer>()->SetMaterial(MakeMaterial(kUnlitRed), 0);
    // A 10° projector beside the camera: at the cube's front face, 2.5 away,
    // it covers 0.22 units (3.6 pixels) each way around the centre.
    Projector& projector =
        *Make("Projector", {"Transform", "Projector"}, Vector3f(0, 0, -3)).QueryComponent<Projector>();
    projector.SetFieldOfView(10.0f);
    projector.SetMaterial(MakeMaterial(kProjectedGreen));
    // Switched off and on after the setup, so that enabling runs with the field of view and the
    // material already in place.
    projector.SetEnabled(false);
    projector.SetEnabled(true);

    const std::vector<std::uint8_t> pixels = Render("projector");
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre, kCentre), {0, 255, 0, 255}));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 2, kCentre - 2), {0, 255, 0, 255}));
    // At 2.5 units a 90° view shows 50 / 2.5 = 20 pixels to a unit, so the cube's front face spans
    // pixels 40 to 60. Seven pixels from the centre is outside the projector's frustum but still
    // on the cube, and must keep its red.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 7, kCentre), {255, 0, 0, 255}));
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre, kCentre - 7), {255, 0, 0, 255}));
    // Fifteen pixels out is past the cube's edge. It has to stay black, since the projector paints
    // only onto geometry.
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, kCentre + 15, kCentre), kBlack));
}
} // namespace
