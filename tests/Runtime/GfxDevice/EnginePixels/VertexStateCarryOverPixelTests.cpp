// A draw whose mesh lacks a vertex channel looks the same whether or not a
// mesh that had that channel was drawn just before: the per-vertex values of
// the earlier draw do not linger in place of the missing channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The ES 1.1 device only, where a draw without a channel relies on its client
// array being off: one left on from the earlier mesh feeds that mesh's values
// again. The ES 2.0 device draws these cases alike.
class VertexStateCarryOverPixelTest : public EnginePixelTest
{
protected:
    // A quad over the whole target at identity matrices; decorate adds channels.
    Mesh* MakeQuad(const std::function<void(Mesh&)>& decorate = {})
    {
        Mesh* mesh = Keep(NewTestObject<Mesh>());
        mesh->FinishLoad(Mesh::kAwakeCreated);
        const Vector3f positions[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(positions, 4);
        const std::uint16_t triangles[] = {0, 1, 2, 2, 1, 3};
        EXPECT_TRUE(mesh->SetTriangles(triangles, 6, 0, kTriangles16Bit));
        if (decorate)
            decorate(*mesh);
        return mesh;
    }

    static void Draw(Material& material, Mesh& mesh, const std::function<void()>& afterPass = {})
    {
        const ChannelBindings* channels = material.SetPass(0);
        ASSERT_NE(channels, nullptr);
        if (afterPass)
            afterPass();
        DrawMeshNow(*channels, &mesh, Matrix4x4f::identity, -1);
    }

    // The centre pixel of plain drawn alone, then again after primer was drawn.
    void ExpectUnchangedByPrimer(const std::string& name, const std::function<void()>& drawPlain,
                                 const std::function<void()>& drawPrimer)
    {
        Device().SetViewMatrix(Matrix4x4f::identity.GetPtr());
        Device().SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
        ClearTarget(0, 0, 0, 1);
        drawPlain();
        ReadBackAndSave(kTargetSize, name + "_alone_" + DeviceNameOf({GetParam(), 0}));
        const PixelRGBA alone = ReadCenterPixel();

        ClearTarget(0, 0, 0, 1);
        drawPrimer();
        ClearTarget(0, 0, 0, 1);
        drawPlain();
        ReadBackAndSave(kTargetSize, name + "_after_" + DeviceNameOf({GetParam(), 0}));
        EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), alone));
    }
};
INSTANTIATE_TEST_SUITE_P(Devices, VertexStateCarryOverPixelTest, ::testing::Values(1), DeviceNameOf);

TEST_P(VertexStateCarryOverPixelTest, AConstantColourPassIgnoresTheVertexColoursDrawnBeforeIt)
{
    Mesh* plain = MakeQuad();
    Mesh* coloured = MakeQuad([](Mesh& mesh) {
        const ColorRGBAf red[] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
        mesh.SetColors(red, 4);
    });
    Material* green = MakeMaterial("Shader \"Green\" { SubShader { Pass { Cull Off ZTest Always Color (0,1,0,1) } } }");
    Material* vertexColour = MakeMaterial("Shader \"Vertex Colour\" { SubShader { Pass { Cull Off ZTest Always "
                                          "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }");
    ExpectUnchangedByPrimer(
        "carry_over_colour", [&] { Draw(*green, *plain); }, [&] { Draw(*vertexColour, *coloured); });
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), {0, 255, 0, 255}));
}

TEST_P(VertexStateCarryOverPixelTest, ALitPassOnAMeshWithoutNormalsIgnoresTheNormalsDrawnBefore)
{
    Mesh* plain = MakeQuad();
    // Facing away from the light: unlit.
    Mesh* turnedAway = MakeQuad([](Mesh& mesh) {
        const Vector3f away[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        mesh.SetNormals(away, 4);
    });
    Material* lit = MakeMaterial("Shader \"Lit\" { SubShader { Pass { Cull Off ZTest Always Lighting On "
                                 "Material { Diffuse (1,1,1,1) } } } }");
    const auto lightFromFront = [] {
        LightParams light;
        // Shining along -z, onto a face whose normal is +z.
        light.position[2] = -1.0f;
        light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1.0f;
        Device().SetLight(0, light);
    };
    ExpectUnchangedByPrimer(
        "carry_over_normal", [&] { Draw(*lit, *plain, lightFromFront); },
        [&] { Draw(*lit, *turnedAway, lightFromFront); });
}

TEST_P(VertexStateCarryOverPixelTest, ATexturedPassOnAMeshWithoutCoordinatesIgnoresTheCoordinatesDrawnBefore)
{
    // Red texels in the left column, green in the right.
    auto* texture = Keep(NewTestObject<Texture2D>());
    texture->Resize(2, 2, kTexFormatRGBA32, false);
    const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255);
    const ColorRGBA32 texels[4] = {red, green, red, green};
    texture->SetPixels32(0, texels);
    texture->Apply(false, false);
    Material* textured = MakeMaterial("Shader \"Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                                      "SubShader { Pass { Cull Off ZTest Always SetTexture [_MainTex] { combine texture } } } }");
    textured->SetTexture(FastPropertyName("_MainTex").index, texture);

    Mesh* plain = MakeQuad();
    // Every vertex samples the middle of a green texel.
    Mesh* onGreen = MakeQuad([](Mesh& mesh) {
        const Vector2f uvs[] = {{0.75f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.75f}};
        mesh.SetUV(0, uvs, 4);
    });
    ExpectUnchangedByPrimer(
        "carry_over_texcoord", [&] { Draw(*textured, *plain); }, [&] { Draw(*textured, *onGreen); });
}
} // namespace
