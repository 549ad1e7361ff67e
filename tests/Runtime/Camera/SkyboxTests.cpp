/*
 * Renders skyboxes on a device that records each draw with its pass colour, matrices and vertices,
 * then compares these with a table of cube faces. A material of six passes streams one quad per
 * face through the dynamic chunk, while other pass counts draw the whole cube in immediate mode
 * once per pass. Pass i of a generated shader sets red to i / 10, which is how a draw is traced
 * back to its pass. The remaining tests cover placement, projection, restored device state and the
 * component's own streaming.
 */
#include "Runtime/Camera/Skybox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using Matrix = std::array<float, 16>;

// Takes a snapshot, since the device's pointer shows whatever matrix is loaded later. Arrays also
// compare by value with ==.
Matrix Copy(const float* m)
{
    Matrix result;
    std::memcpy(result.data(), m, sizeof(float) * 16);
    return result;
}

// One draw as the device saw it: the pass colour set, the matrices loaded
// and the vertices, five floats each for a streamed face or position and
// texture coordinate for an immediate one.
struct SkyDraw
{
    bool streamed = false;
    std::uint32_t channels = 0;
    int renderMode = -1;
    float passRed = 0.0f;
    Matrix world {};
    Matrix projection {};
    std::vector<std::array<float, 5>> faceVertices;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> texCoords;
};

// The buffer refers to the device and the device contains the buffer, so this declaration comes
// first and DrawChunk is defined once both types are complete.
class SkyDevice;

// Streams faces; the chunk with refuseIndex (counting from 0) is refused.
class SkyDynamicVBO final : public DynamicVBO
{
public:
    explicit SkyDynamicVBO(SkyDevice& device) : m_Device(device) {}
    bool GetChunk(std::uint32_t channelMask, int vertexCount, int, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(int actualVertices, int) override { m_Released = actualVertices; }
    void DrawChunk(const ChannelBindings&, int) override;

    // -1 refuses nothing, as the request count starts at 0.
    int refuseIndex = -1;

private:
    SkyDevice& m_Device;
    std::vector<float> m_Vertices;
    std::uint32_t m_Channels = 0;
    int m_Mode = -1;
    // Counts across the buffer's whole life, refused requests included.
    int m_Requests = 0;
    int m_Released = 0;
};

class SkyDevice final : public RecordingGfxDevice
{
public:
    DynamicVBO& GetDynamicVBO() override { return vbo; }
    // Opens a new record with the state at this moment. The texture coordinates and vertices that
    // follow go into the latest record, so they need a begin before them.
    void ImmediateBegin(int primitive) override
    {
        RecordingGfxDevice::ImmediateBegin(primitive);
        draws.push_back(Current());
    }
    void ImmediateTexCoordAll(float x, float y, float z) override { draws.back().texCoords.push_back({x, y, z}); }
    void ImmediateVertex(float x, float y, float z) override { draws.back().positions.push_back({x, y, z}); }

    SkyDraw Current() const
    {
        SkyDraw draw;
        draw.passRed = lastColor.x;
        draw.world = Copy(GetWorldMatrix());
        draw.projection = Copy(GetProjectionMatrix());
        return draw;
    }

    // Takes a reference to the device still under construction, which works because the buffer's
    // constructor just stores it.
    SkyDynamicVBO vbo {*this};
    std::vector<SkyDraw> draws;
};

bool SkyDynamicVBO::GetChunk(std::uint32_t channelMask, int vertexCount, int, int renderMode, void** outVertices,
                             void** outIndices)
{
    if (m_Requests++ == refuseIndex)
        return false;
    m_Channels = channelMask;
    m_Mode = renderMode;
    // Five floats per vertex: three for the position and two for the texture coordinate.
    m_Vertices.assign(static_cast<std::size_t>(vertexCount * 5), 0.0f);
    *outVertices = m_Vertices.data();
    *outIndices = nullptr;
    return true;
}

// Relies on the order get, release, draw: channels and mode come from the request, and the vertex
// count from the release, so unused room in the chunk isn't recorded.
void SkyDynamicVBO::DrawChunk(const ChannelBindings&, int)
{
    SkyDraw draw = m_Device.Current();
    draw.streamed = true;
    draw.channels = m_Channels;
    draw.renderMode = m_Mode;
    for (int v = 0; v < m_Released; ++v)
    {
        std::array<float, 5> vertex;
        std::memcpy(vertex.data(), &m_Vertices[static_cast<std::size_t>(v * 5)], sizeof(vertex));
        draw.faceVertices.push_back(vertex);
    }
    m_Device.draws.push_back(draw);
}

// A shader of passCount passes, pass i setting the colour (i / 10, 0, 0).
std::string SkyShaderText(int passCount)
{
    std::string passes;
    for (int i = 0; i < passCount; ++i)
        passes += "Pass { Cull Off Color (" + std::to_string(i / 10.0) + ",0,0,1) } ";
    return "Shader \"Sky" + std::to_string(passCount) + "\" { SubShader { " + passes + "} }";
}

class SkyboxTest : public ::testing::Test
{
protected:
    SkyboxTest()
    {
        SetGfxDevice(&device);
        cameraObject = &CreateGameObject("Camera", {"Transform", "Camera", "Skybox"});
        camera = cameraObject->QueryComponent<Camera>();
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetAspect(1.0f);
        cameraObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(1, 2, 3));
    }
    ~SkyboxTest() override
    {
        DestroyObjectImmediately(cameraObject);
        for (Material* material : m_Materials)
        {
            // The shader has to be fetched while the material still exists; both are destroyed
            // here.
            Shader* shader = material->GetShader();
            DestroySingleObject(material);
            DestroySingleObject(shader);
        }
        SetGfxDevice(nullptr);
    }
    Material* SkyMaterial(int passCount)
    {
        m_Materials.push_back(Material::CreateWithShaderText(SkyShaderText(passCount), 0));
        return m_Materials.back();
    }

    SkyDevice device;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;

private:
    std::vector<Material*> m_Materials;
};

// One row per pass, in the order +z, -z, +x, -x, +y, -y. Each corner is x, y, z followed by the
// texture coordinate.
constexpr float kFaceVertices[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

TEST_F(SkyboxTest, SixPassesStreamOneQuadPerFaceEachWithItsPass)
{
    Skybox::RenderSkybox(SkyMaterial(6), *camera);
    ASSERT_EQ(device.draws.size(), 6u);
    for (int face = 0; face < 6; ++face)
    {
        const SkyDraw& draw = device.draws[static_cast<std::size_t>(face)];
        SCOPED_TRACE(face);
        EXPECT_TRUE(draw.streamed);
        EXPECT_EQ(draw.channels, 9u);
        EXPECT_EQ(draw.renderMode, kDrawQuads);
        EXPECT_NEAR(draw.passRed, face / 10.0f, 1e-6f);
        ASSERT_EQ(draw.faceVertices.size(), 4u);
        for (int v = 0; v < 4; ++v)
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(draw.faceVertices[static_cast<std::size_t>(v)][static_cast<std::size_t>(i)],
                          kFaceVertices[face][v][i]);
    }
}

// The third request is the one refused. The record at position 2 is therefore face 3, with red
// 0.3, which shows that the later faces keep their own passes.
TEST_F(SkyboxTest, ARefusedChunkSkipsOnlyItsFace)
{
    device.vbo.refuseIndex = 2;
    Skybox::RenderSkybox(SkyMaterial(6), *camera);
    ASSERT_EQ(device.draws.size(), 5u);
    EXPECT_NEAR(device.draws[2].passRed, 0.3f, 1e-6f);
}

// Six faces of four corners give 24 vertices, in the table's order: vertex 13 is face 3, corner 1,
// at (-1, 1, 1). The position doubles as a three-part texture coordinate, so the table's own
// coordinates aren't used here.
TEST_F(SkyboxTest, OtherPassCountsDrawTheWholeCubePerPassWithDirectionsAsCoordinates)
{
    for (int passCount : {1, 2})
    {
        device.draws.clear();
        Skybox::RenderSkybox(SkyMaterial(passCount), *camera);
        ASSERT_EQ(device.draws.size(), static_cast<std::size_t>(passCount));
        for (int pass = 0; pass < passCount; ++pass)
        {
            const SkyDraw& draw = device.draws[static_cast<std::size_t>(pass)];
            EXPECT_FALSE(draw.streamed);
            EXPECT_NEAR(draw.passRed, pass / 10.0f, 1e-6f);
            ASSERT_EQ(draw.positions.size(), 24u);
            EXPECT_EQ(draw.texCoords, draw.positions);
            for (int v = 0; v < 24; ++v)
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(draw.positions[static_cast<std::size_t>(v)][static_cast<std::size_t>(i)],
                              kFaceVertices[v / 4][v % 4][i]);
        }
        EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "ImmediateBegin 2"), device.calls.end());
    }
}

TEST_F(SkyboxTest, TheCubeIsCentredOnTheCameraFarBeyondItsFarPlane)
{
    Skybox::RenderSkybox(SkyMaterial(1), *camera);
    ASSERT_EQ(device.draws.size(), 1u);
    Matrix4x4f world;
    std::memcpy(world.GetPtr(), device.draws[0].world.data(), sizeof(Matrix));
    // The cube is scaled by 10000, ten times the far plane, and moved to the camera: (1, 2, 3) +
    // 10000 * (1, -1, 1) = (10001, -9998, 10003).
    EXPECT_EQ(world.MultiplyPoint3(Vector3f(1, -1, 1)), Vector3f(10001, -9998, 10003));

    Matrix4x4f projection;
    std::memcpy(projection.GetPtr(), device.draws[0].projection.data(), sizeof(Matrix));
    const Matrix4x4f expected = camera->BuildProjection(0.003f, 1000.0f);
    EXPECT_FLOAT_EQ(projection.Get(0, 0), expected.Get(0, 0));
    EXPECT_FLOAT_EQ(projection.Get(1, 1), expected.Get(1, 1));
    // These elements keep so distant a cube from being clipped. At distance d, clip z is 0.999999
    // * d - 0.006 and w is d, so the depth stays just below 1 however large d gets; at 10000 it is
    // about 0.9999984. Depth -1 falls at 0.003, a hundredth of the camera's near plane.
    EXPECT_FLOAT_EQ(projection.Get(2, 2), -0.999999f);
    EXPECT_FLOAT_EQ(projection.Get(3, 2), -1.0f);
    EXPECT_NEAR(projection.Get(2, 3), -0.006f, 1e-6f);
    EXPECT_FLOAT_EQ(projection.Get(3, 3), 0.0f);
}

// Here element (3, 3) keeps the identity's 1, where the perspective case has 0. The comparison is
// exact over all sixteen elements.
TEST_F(SkyboxTest, AnOrthographicCameraGetsTheIdentityWithTheSameThreeElements)
{
    camera->SetOrthographic(true);
    Skybox::RenderSkybox(SkyMaterial(1), *camera);
    ASSERT_EQ(device.draws.size(), 1u);
    Matrix4x4f expected = Matrix4x4f::identity;
    expected.Get(2, 2) = -0.999999f;
    expected.Get(3, 2) = -1.0f;
    expected.Get(2, 3) = -1.999999f * 0.003f;
    EXPECT_EQ(device.draws[0].projection, Copy(expected.GetPtr()));
}

// The three matrices loaded first differ from anything the camera would supply, so a matrix left
// over from the skybox would be noticed. The materials cover the streamed path, the immediate path
// and the early way out for null.
TEST_F(SkyboxTest, TheDeviceMatricesAreAsBeforeAndNoMaterialDrawsNothing)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(4, 5, 6));
    device.SetViewMatrix(view.GetPtr());
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 2, 2));
    device.SetWorldMatrix(world.GetPtr());
    Matrix4x4f projection;
    projection.SetPerspective(45.0f, 2.0f, 1.0f, 10.0f);
    device.SetProjectionMatrix(projection.GetPtr());

    // The cast gives all three list entries the type Material*, without which the braced list has
    // no common type.
    for (Material* material : {SkyMaterial(6), SkyMaterial(1), static_cast<Material*>(nullptr)})
    {
        Skybox::RenderSkybox(material, *camera);
        EXPECT_EQ(Copy(device.GetWorldMatrix()), Copy(world.GetPtr()));
        EXPECT_EQ(Copy(device.GetViewMatrix()), Copy(view.GetPtr()));
        EXPECT_EQ(Copy(device.GetProjectionMatrix()), Copy(projection.GetPtr()));
    }
    EXPECT_EQ(device.draws.size(), 7u) << "six faces, one cube, then nothing";
}

TEST_F(SkyboxTest, TheComponentKeepsItsMaterialAndStreamsIt)
{
    Skybox& skybox = *cameraObject->QueryComponent<Skybox>();
    EXPECT_TRUE(skybox.GetEnabled());
    EXPECT_EQ(skybox.GetMaterial(), nullptr);
    Material* material = SkyMaterial(1);
    skybox.SetMaterial(material);
    EXPECT_EQ(skybox.GetMaterial(), material);

    const std::vector<std::uint8_t> bytes = WriteObjectBytes(skybox);
    // Cleared between writing and reading, so the material found afterwards can only have come
    // from the stream, resolved to the same object.
    skybox.SetMaterial(nullptr);
    EXPECT_EQ(skybox.GetMaterial(), nullptr);
    ReadObjectBytes(skybox, bytes);
    EXPECT_EQ(skybox.GetMaterial(), material);

    TypeTree tree;
    BuildTypeTree(skybox, tree, 0);
    // The last child is the field streamed last, here the material reference.
    const TypeTree& last = tree.m_Children.back();
    EXPECT_EQ(last.m_Name, "m_CustomSkybox");
    EXPECT_EQ(last.m_Type, "PPtr<Material>");
    EXPECT_EQ(last.m_MetaFlag, 0x800);
}
} // namespace
