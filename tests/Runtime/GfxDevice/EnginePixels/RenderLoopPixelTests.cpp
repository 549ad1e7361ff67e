// A camera's render loop drawing a mesh renderer on a real device: a unit
// cube at the origin seen by a 90° camera at (0, 0, -3) looking along +z, so
// its front face covers pixels 40 to 60 of a 100 x 100 picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/GfxDevice/EnginePixels/UnitCubeMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
constexpr int kSize = 100;
constexpr int kVertexLitPath = 0;
constexpr int kForwardPath = 1;
constexpr float kPi = 3.14159265358979f;

const char* const kUnlitRed = "Shader \"Unlit Red\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }";
const char* const kLitWhite = "Shader \"Lit White\" { SubShader { Pass { Cull Off Lighting On "
                              "Material { Ambient (1,1,1,1) Diffuse (1,1,1,1) } } } }";
// _LightColor0 times the light falling on the cube's faces by their mesh
// normals (the cube sits unrotated at the origin, so object space is world space).
const char* const kForwardBaseDiffuse =
    "Shader \"Forward Diffuse\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off "
    "Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute vec3 _glesNormal;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "uniform vec4 _WorldSpaceLightPos0; uniform vec4 _LightColor0;\n"
    "varying vec4 color;\n"
    "void main() {\n"
    "  color = _LightColor0 * max(0.0, dot(_glesNormal, _WorldSpaceLightPos0.xyz));\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "varying lowp vec4 color;\n"
    "void main() { gl_FragColor = vec4(color.rgb, 1.0); }\n"
    "#endif\n"
    "\" } } } } }";

// Build settings (dynamic batching on, as by default) in their slot for one test.
class ScopedBuildSettings
{
public:
    ScopedBuildSettings() : m_Previous(GetGlobalManager(kBuildSettingsSlot))
    {
        SetGlobalManager(kBuildSettingsSlot, m_Settings);
    }
    ~ScopedBuildSettings()
    {
        SetGlobalManager(kBuildSettingsSlot, m_Previous);
        DestroySingleObject(m_Settings);
    }
    ScopedBuildSettings(const ScopedBuildSettings&) = delete;
    ScopedBuildSettings& operator=(const ScopedBuildSettings&) = delete;

private:
    Object* m_Previous;
    BuildSettings* m_Settings = NewTestObject<BuildSettings>();
};

class RenderLoopPixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        level.emplace();
        scene.emplace();
        scene->settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Made.push_back(&CreateGameObject("Camera", {"Transform", "Camera"}));
        m_Made.back()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -3));
        Camera& camera = *m_Made.back()->QueryComponent<Camera>();
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetFieldOfView(90.0f);
        m_Camera = &camera;
    }
    void TearDown() override
    {
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            DestroyObjectImmediately(*made);
        if (manager != nullptr)
        {
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(manager);
        }
        scene.reset();
        level.reset();
        StopWithDevice();
    }

    void AddCube(const char* shaderText) { AddCube(MakeMaterial(shaderText), Vector3f::zero); }
    void AddCube(Material* material, const Vector3f& position)
    {
        GameObject& cube = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
        m_Made.push_back(&cube);
        cube.QueryComponent<Transform>()->SetPosition(position);
        cube.QueryComponent<MeshFilter>()->SetSharedMesh(Keep(MakeUnitCubeMesh()));
        cube.QueryComponent<Renderer>()->SetMaterial(material, 0);
    }

    // Every pixel, bottom row first, and a PNG of them to look at.
    std::vector<std::uint8_t> Render(int path, const std::string& name)
    {
        m_Camera->SetRenderingPath(path);
        // As the player loop does before the cameras: renderers join the scene.
        UpdateAllRenderers();
        manager->RenderCameras();
        return ReadBackAndSave(kSize, "renderloop_" + name + "_" + (GetParam() == 2 ? "ES20" : "ES11"));
    }
    static PixelRGBA PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        const std::uint8_t* pixel = &pixels[(y * kSize + x) * 4];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    static ::testing::AssertionResult IsGrey(const PixelRGBA& pixel, int expected)
    {
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(pixel[channel] - expected) > 3)
                return ::testing::AssertionFailure() << "pixel (" << pixel[0] << ", " << pixel[1] << ", " << pixel[2]
                                                     << "), not grey " << expected;
        return ::testing::AssertionSuccess();
    }
    Light& MakeLight(const Quaternionf& rotation)
    {
        Light& light = scene->MakeLight(Light::kDirectional, Vector3f::zero, rotation);
        light.SetIntensity(0.5f);
        return light;
    }

    // The culling scene the renderers join, and the lights with their render settings.
    std::optional<SceneFixture> level;
    std::optional<LightTestScene> scene;
    RenderManager* manager = nullptr;

    std::vector<GameObject*> m_Made;

private:
    Object* m_PreviousManager = nullptr;
    Camera* m_Camera = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Devices, RenderLoopPixelTest, ::testing::Values(2, 1), DeviceNameOf);

// A directional light shines along its own +z.
const Quaternionf kShineAlongZ = Quaternionf::identity;

TEST_P(RenderLoopPixelTest, AnUnlitCubeCoversExactlyItsSquareOnBothPaths)
{
    AddCube(kUnlitRed);
    for (const auto& [path, name] : {std::pair {kForwardPath, "forward"}, std::pair {kVertexLitPath, "vertexlit"}})
    {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> pixels = Render(path, std::string("unlit_") + name);
        // Rows and columns 39 and 60 sit on the edges and may go either way.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                if (x == 39 || x == 60 || y == 39 || y == 60)
                    continue;
                const bool inside = x >= 40 && x < 60 && y >= 40 && y < 60;
                const PixelRGBA expected = inside ? PixelRGBA {255, 0, 0, 255} : PixelRGBA {0, 0, 0, 255};
                ASSERT_TRUE(IsNearPixel(PixelAt(pixels, x, y), expected)) << "at " << x << ", " << y;
            }
    }
}

TEST_P(RenderLoopPixelTest, TwoSmallCubesOfOneMaterialDrawAsOneDynamicBatch)
{
    ScopedBuildSettings dynamicBatching;
    Material* red = MakeMaterial(kUnlitRed);
    AddCube(red, Vector3f(-1, 0, 0));
    AddCube(red, Vector3f(1, 0, 0));
    const int batchesBefore = Device().GetFrameStats().drawCalls.batches;
    const std::vector<std::uint8_t> pixels = Render(kForwardPath, "two_cubes");
    EXPECT_EQ(Device().GetFrameStats().drawCalls.batches - batchesBefore, 1);
    for (int x : {30, 70})
        EXPECT_TRUE(IsNearPixel(PixelAt(pixels, x, 50), {255, 0, 0, 255})) << x;
    EXPECT_TRUE(IsNearPixel(PixelAt(pixels, 50, 50), {0, 0, 0, 255}));
}

TEST_P(RenderLoopPixelTest, TheVertexLitPathLightsTheFrontFaceByItsLight)
{
    AddCube(kLitWhite);
    Light& light = MakeLight(kShineAlongZ);
    EXPECT_TRUE(IsGrey(PixelAt(Render(kVertexLitPath, "vertexlit_front"), 50, 50), 153));

    // Shining down: the front face keeps the ambient only.
    LightTestScene::TransformOf(light).SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi / 2));
    EXPECT_TRUE(IsGrey(PixelAt(Render(kVertexLitPath, "vertexlit_down"), 50, 50), 26));
}

// The built-in lit surfaces on each device, each on the path the device
// renders with: a magenta texture at half colour under ambient 0.2 (which the
// device gets halved) and a light of intensity 0.5 shows texture x colour x
// (ambient + light x facing) x 2: 0.6 of the texture facing the light
// straight, 0.35 at 60 degrees. Forms the device cannot draw per pixel fall
// back to lighting per vertex, which on a flat face gives the same.
TEST_P(RenderLoopPixelTest, TheBuiltinLitSurfacesLightATexturedCubeByItsLight)
{
    Texture2D* magenta = Keep(NewTestObject<Texture2D>());
    ASSERT_TRUE(magenta->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    const ColorRGBA32 texels[4] = {{255, 0, 255, 255}, {255, 0, 255, 255}, {255, 0, 255, 255}, {255, 0, 255, 255}};
    magenta->SetPixels32(0, texels);
    magenta->Apply(false, false);
    GameObject& cube = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
    m_Made.push_back(&cube);
    cube.QueryComponent<MeshFilter>()->SetSharedMesh(Keep(MakeUnitCubeMesh(true)));
    Light& light = MakeLight(kShineAlongZ);

    for (const char* row : {"Normal-Diffuse.shader", "Normal-DiffuseFast.shader", "Normal-Bumped.shader",
                            "Normal-Parallax.shader", "Normal-DiffuseDetail.shader", "AlphaTest-Diffuse.shader",
                            "Alpha-Diffuse.shader"})
    {
        SCOPED_TRACE(row);
        Material* material = Keep(Material::CreateMaterial(*Keep(MakeDefaultShader(row)), 0));
        material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        material->SetTexture(FastPropertyName("_MainTex").index, magenta);
        cube.QueryComponent<Renderer>()->SetMaterial(material, 0);
        const std::string name = std::string("builtin_") + row;

        LightTestScene::TransformOf(light).SetRotation(kShineAlongZ);
        EXPECT_TRUE(IsNearPixel(PixelAt(Render(kForwardPath, name + "_straight"), 50, 50), {153, 0, 153, 255}));
        LightTestScene::TransformOf(light).SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi / 3));
        EXPECT_TRUE(IsNearPixel(PixelAt(Render(kForwardPath, name + "_slanted"), 50, 50), {89, 0, 89, 255}));
    }
}

// Every lit surface of the built-in table draws a turned white cube lit and
// grey on each device: no form falls to the magenta error shader or draws
// nothing. The pictures show each form's look.
TEST_P(RenderLoopPixelTest, EveryBuiltinLitSurfaceDrawsATurnedCubeLit)
{
    GameObject& cube = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
    m_Made.push_back(&cube);
    cube.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), kPi / 5));
    cube.QueryComponent<MeshFilter>()->SetSharedMesh(Keep(MakeUnitCubeMesh(true)));
    MakeLight(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi / 8));

    BuiltinResourceManager table;
    table.InitializeDefaultResources();
    for (const BuiltinResourceManager::Resource& row : table.GetResources())
    {
        const bool lit = row.name.rfind("Normal-", 0) == 0 || row.name.rfind("Illumin-", 0) == 0 ||
                         row.name.rfind("Reflect-", 0) == 0 || row.name.rfind("Alpha", 0) == 0;
        if (row.classID != Shader::kClassID || !lit)
            continue;
        SCOPED_TRACE(row.name);
        Material* material = Keep(Material::CreateMaterial(*Keep(MakeDefaultShader(row.name)), 0));
        material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        cube.QueryComponent<Renderer>()->SetMaterial(material, 0);
        const PixelRGBA centre = PixelAt(Render(kForwardPath, "turned_" + row.name), 50, 50);
        EXPECT_GT(centre[0], 60);
        EXPECT_TRUE(IsGrey(centre, centre[0]));
    }
}

// The forward base pass is a GPU program, which only the ES 2.0 device runs.
using RenderLoopES20PixelTest = RenderLoopPixelTest;

TEST_P(RenderLoopES20PixelTest, TheForwardBasePassGetsTheMainLight)
{
    AddCube(kForwardBaseDiffuse);
    MakeLight(kShineAlongZ);
    EXPECT_TRUE(IsGrey(PixelAt(Render(kForwardPath, "forwardbase"), 50, 50), 128));
}
INSTANTIATE_TEST_SUITE_P(Devices, RenderLoopES20PixelTest, ::testing::Values(2), DeviceNameOf);
} // namespace
