// A lit unit cube under the ambient light and one directional light loaded
// with SetupVertexLights: each face is as bright as the light falls on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/GfxDevice/EnginePixels/UnitCubeMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
constexpr int kSurfaceSize = 64;
constexpr float kPi = 3.14159265358979f;
// 0.1 of device ambient, and that plus 0.5 of light, as bytes.
constexpr int kAmbientOnly = 26;
constexpr int kFullyLit = 153;

class LightPixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(GetParam(), kSurfaceSize)) << "no GL ES context on the surfaceless platform";
        scene.emplace();
        scene->settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    }
    void TearDown() override
    {
        scene.reset();
        StopWithDevice();
    }

    // A 90° camera at position looking down its own -z turned by rotation.
    void LookFrom(const Vector3f& position, const Quaternionf& rotation)
    {
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 100.0f);
        Device().SetProjectionMatrix(projection.GetPtr());
        Matrix4x4f view;
        view.SetTRInverse(position, rotation);
        Device().SetViewMatrix(view.GetPtr());
    }

    void DrawLitCube(Light& light)
    {
        Mesh* cube = Keep(MakeUnitCubeMesh());
        Material* lit = MakeMaterial("Shader \"Lit White\" { SubShader { Pass { Cull Off Lighting On "
                                     "Material { Ambient (1,1,1,1) Diffuse (1,1,1,1) } } } }");
        ClearTarget(0, 0, 0, 1);
        SetupVertexLights({&light});
        const ChannelBindings* channels = lit->SetPass(0);
        ASSERT_NE(channels, nullptr);
        // A uniformly scaled draw rescales normals by the inverse scale its caller sets: here none.
        Device().SetInverseScale(1.0f);
        DrawMeshNow(*channels, cube, Matrix4x4f::identity, -1);
    }

    static ::testing::AssertionResult IsGrey(const PixelRGBA& pixel, int expected)
    {
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(pixel[channel] - expected) > 3)
                return ::testing::AssertionFailure() << "pixel (" << pixel[0] << ", " << pixel[1] << ", " << pixel[2]
                                                     << "), not grey " << expected;
        return ::testing::AssertionSuccess();
    }

    std::optional<LightTestScene> scene;
};
INSTANTIATE_TEST_SUITE_P(Devices, LightPixelTest, ::testing::Values(2, 1), DeviceNameOf);

// A camera at (0, 0, -3) looking along +z: turned half round y.
const Quaternionf kLookAlongZ(0, 1, 0, 0);

TEST_P(LightPixelTest, ALightShiningAtTheFrontFaceLightsItFully)
{
    Light& light = scene->MakeLight(Light::kDirectional);
    light.SetIntensity(0.5f);
    LookFrom(Vector3f(0, 0, -3), kLookAlongZ);
    DrawLitCube(light);
    EXPECT_TRUE(IsGrey(ReadPixel(kSurfaceSize / 2, kSurfaceSize / 2), kFullyLit));
    EXPECT_TRUE(IsGrey(ReadPixel(2, 2), 0));
}

TEST_P(LightPixelTest, ALightShiningDownLeavesTheFrontFaceToTheAmbientAndLightsTheTop)
{
    Light& light = scene->MakeLight(Light::kDirectional, Vector3f::zero,
                                    AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi / 2));
    light.SetIntensity(0.5f);
    LookFrom(Vector3f(0, 0, -3), kLookAlongZ);
    DrawLitCube(light);
    EXPECT_TRUE(IsGrey(ReadPixel(kSurfaceSize / 2, kSurfaceSize / 2), kAmbientOnly));

    // From above, looking down.
    LookFrom(Vector3f(0, 3, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), -kPi / 2));
    DrawLitCube(light);
    EXPECT_TRUE(IsGrey(ReadPixel(kSurfaceSize / 2, kSurfaceSize / 2), kFullyLit));
}
} // namespace
