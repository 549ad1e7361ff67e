// A unit cube drawn with the renderers' immediate mesh draw under a 90°
// perspective camera three units in front of it covers exactly the square
// its near face projects to, and leaves the device's matrices as they were;
// with a current camera the draw takes that camera's view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
constexpr int kSurfaceSize = 100;

class DrawMeshPixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(GetParam(), kSurfaceSize)) << "no GL ES context on the surfaceless platform";
    }
    void TearDown() override { StopWithDevice(); }
};
INSTANTIATE_TEST_SUITE_P(Devices, DrawMeshPixelTest, ::testing::Values(2, 1), DeviceNameOf);

Mesh* MakeUnitCube()
{
    Mesh* mesh = NewTestObject<Mesh>();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    mesh->SetVertices(corners, 8);
    const std::uint16_t faces[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    mesh->SetTriangles(faces, 36, 0, kTriangles16Bit);
    return mesh;
}

bool SameMatrix(const float* a, const float* b)
{
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

// The pixels of the square [40, 60) red, every other one black; the square's
// own edge rows and columns may go either way.
int CountWrongOutsideTheCubesEdges()
{
    int wrong = 0;
    for (int y = 0; y < kSurfaceSize; ++y)
    {
        for (int x = 0; x < kSurfaceSize; ++x)
        {
            const bool onEdge = x == 39 || x == 40 || x == 59 || x == 60 || y == 39 || y == 40 || y == 59 || y == 60;
            if (onEdge)
                continue;
            const bool inside = x > 40 && x < 59 && y > 40 && y < 59;
            const PixelRGBA expected = inside ? PixelRGBA {255, 0, 0, 255} : PixelRGBA {0, 0, 0, 255};
            if (!IsNearPixel(EngineDeviceFixture::ReadPixel(x, y), expected))
                ++wrong;
        }
    }
    return wrong;
}

TEST_P(DrawMeshPixelTest, AUnitCubeCoversTheSquareItsNearFaceProjectsTo)
{
    Mesh* cube = Keep(MakeUnitCube());
    Material* red = MakeMaterial("Shader \"Unlit Red\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }");
    GfxDevice& device = Device();

    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 100.0f);
    device.SetProjectionMatrix(projection.GetPtr());
    // A camera at (0, 0, -3) looking along +z: turned half round the y axis,
    // since a camera looks down its own -z.
    Matrix4x4f view;
    view.SetTRInverse(Vector3f(0, 0, -3), Quaternionf(0, 1, 0, 0));
    device.SetViewMatrix(view.GetPtr());
    Matrix4x4f world;
    world.SetTranslate(Vector3f(7, 8, 9));
    device.SetWorldMatrix(world.GetPtr());

    ClearTarget(0, 0, 0, 1);
    const ChannelBindings* channels = red->SetPass(0);
    ASSERT_NE(channels, nullptr);
    DrawMeshNow(*channels, cube, Matrix4x4f::identity, -1);

    EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), view.GetPtr()));
    EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), world.GetPtr()));
    // The near face at distance 2.5 spans ±0.2 of the view: pixels 40 to 59.
    EXPECT_EQ(CountWrongOutsideTheCubesEdges(), 0);
    EXPECT_TRUE(IsNearPixel(ReadPixel(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(IsNearPixel(ReadPixel(30, 50), {0, 0, 0, 255}));
}

TEST_P(DrawMeshPixelTest, TheCurrentCamerasViewIsLoadedForTheDrawAndTheLoadedOneKept)
{
    Object* previousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
    auto* manager = Keep(NewTestObject<RenderManager>());
    SetGlobalManager(kRenderManagerSlot, manager);
    manager->SetWindowRect(Rectf(0, 0, kSurfaceSize, kSurfaceSize));
    // Looking along +z from three units in front of the cube.
    GameObject& cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    cameraObject.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -3));
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetFieldOfView(90.0f);
    camera.SetAspect(1.0f);
    manager->SetCurrentCamera(&camera);

    Mesh* cube = Keep(MakeUnitCube());
    Material* red = MakeMaterial("Shader \"Unlit Red\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }");
    GfxDevice& device = Device();
    device.SetProjectionMatrix(camera.GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    ClearTarget(0, 0, 0, 1);
    DrawMeshNow(*red->SetPass(0), cube, Matrix4x4f::identity, -1);
    ReadBackAndSave(kSurfaceSize, std::string("drawmesh_current_camera_") + (GetParam() == 2 ? "ES20" : "ES11"));

    EXPECT_EQ(CountWrongOutsideTheCubesEdges(), 0);
    EXPECT_TRUE(IsNearPixel(ReadPixel(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(IsNearPixel(ReadPixel(30, 50), {0, 0, 0, 255}));
    EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), Matrix4x4f::identity.GetPtr()));
    manager->SetCurrentCamera(nullptr);
    SetGlobalManager(kRenderManagerSlot, previousManager);
    DestroyObjectImmediately(&cameraObject);
}

TEST_P(DrawMeshPixelTest, AMissingMeshDrawsNothing)
{
    Material* red = MakeMaterial("Shader \"Unlit Red\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }");
    ClearTarget(0, 0, 0, 1);
    DrawMeshNow(*red->SetPass(0), nullptr, Matrix4x4f::identity, -1);
    EXPECT_TRUE(IsNearPixel(ReadPixel(50, 50), {0, 0, 0, 255}));
}
} // namespace
