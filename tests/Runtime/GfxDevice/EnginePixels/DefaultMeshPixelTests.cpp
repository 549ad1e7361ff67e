// The built-in primitive meshes, as the data-folder tool writes them, wind
// their front faces as the devices expect: drawn with back faces culled, a
// shape shows its side turned to the camera.
#include <gtest/gtest.h>

#include <optional>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Misc/WrittenDefaultResources.h"

namespace
{
constexpr int kSurfaceSize = 32;
const PixelRGBA kNear = {255, 0, 0, 255};
const PixelRGBA kMiddle = {0, 255, 0, 255};
const PixelRGBA kBackground = {0, 0, 0, 255};

class DefaultMeshPixelTest : public EnginePixelTest
{
protected:
    // After the device starts, which starts the engine again.
    void SetUp() override
    {
        EnginePixelTest::SetUp();
        m_Resources.emplace();
    }
    void TearDown() override
    {
        m_Resources.reset();
        EnginePixelTest::TearDown();
    }
    // A camera at (0, 0, -3) looking along +z with a 90° view, its view
    // made as the engine's cameras make theirs: the world's z flipped, so
    // that x stays to the right and y up.
    void LookAlongZ()
    {
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 100.0f);
        Device().SetProjectionMatrix(projection.GetPtr());
        Matrix4x4f view;
        view.SetScale(Vector3f(1, 1, -1)).Translate(Vector3f(0, 0, 3));
        Device().SetViewMatrix(view.GetPtr());
    }
    void Draw(Material& material, Mesh& mesh, const Matrix4x4f& world)
    {
        const ChannelBindings* channels = material.SetPass(0);
        ASSERT_NE(channels, nullptr);
        DrawMeshNow(*channels, &mesh, world, -1);
    }
    Mesh& BuiltinMesh(const char* name)
    {
        auto* mesh = static_cast<Mesh*>(m_Resources->Table().GetResource(Mesh::kClassID, name));
        EXPECT_NE(mesh, nullptr) << name;
        return *mesh;
    }

    std::optional<WrittenDefaultResources> m_Resources;
};

// The plane, which faces +y, turned to face the camera (-z) and shrunk from
// 10 units to 1.
Matrix4x4f PlaneFacingTheCamera()
{
    Matrix4x4f world;
    world.SetTRS(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), -1.5707964f), Vector3f(0.1f, 0.1f, 0.1f));
    return world;
}

// Each solid shape drawn with back faces culled and depth written, then a
// green square through its middle: the shape's near side hides the square.
TEST_P(DefaultMeshPixelTest, TheNearSideOfEachShapeHidesWhatIsBehindIt)
{
    Material* red = MakeMaterial("Shader \"Red\" { SubShader { Pass { Cull Back Color (1,0,0,1) } } }");
    Material* green = MakeMaterial("Shader \"Green\" { SubShader { Pass { Cull Off Color (0,1,0,1) } } }");
    Mesh& plane = BuiltinMesh("New-Plane.fbx");
    LookAlongZ();
    ClearTarget(0, 0, 0, 1);
    Draw(*green, plane, PlaneFacingTheCamera());
    ASSERT_TRUE(IsNearPixel(ReadCenterPixel(), kMiddle)) << "the square alone";
    for (const char* name : {"Cube.fbx", "New-Sphere.fbx", "New-Capsule.fbx", "New-Cylinder.fbx"})
    {
        ClearTarget(0, 0, 0, 1);
        Draw(*red, BuiltinMesh(name), Matrix4x4f::identity);
        Draw(*green, plane, PlaneFacingTheCamera());
        EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kNear)) << name;
    }
}

// The plane shows from the side it faces and not from behind.
TEST_P(DefaultMeshPixelTest, ThePlaneShowsOnlyItsUpperSide)
{
    Material* red = MakeMaterial("Shader \"Red\" { SubShader { Pass { Cull Back Color (1,0,0,1) } } }");
    Mesh& plane = BuiltinMesh("New-Plane.fbx");
    LookAlongZ();
    ClearTarget(0, 0, 0, 1);
    Draw(*red, plane, PlaneFacingTheCamera());
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kNear));

    Matrix4x4f turnedAway;
    turnedAway.SetTRS(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f),
                      Vector3f(0.1f, 0.1f, 0.1f));
    ClearTarget(0, 0, 0, 1);
    Draw(*red, plane, turnedAway);
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), kBackground));
}

INSTANTIATE_ON_BOTH_GL_DEVICES(DefaultMeshPixelTest);
} // namespace
