// What an authored ES 2.0 program reads: each vertex attribute from its mesh
// channel, and float uniforms from float properties. Each program paints what
// it read over a quad that fills the viewport (identity matrices).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A quad over clip space whose vertices all carry the same normal, colour
// and texture coordinates, so every pixel shows them.
Mesh* MakeFilledQuad()
{
    // Builds the mesh from six indices and four vertices; only the positions differ between
    // vertices, so interpolation leaves the other channels constant over the quad.
    Mesh* mesh = NewTestObject<Mesh>();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    // These reach gl_Position unchanged, so -1 to 1 is the whole viewport and the centre pixel is
    // covered.
    const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Unit length, as 0.36 + 0.64 = 1, so normalising would not change it, and no component is
    // negative, so none is clamped when painted as a colour.
    const Vector3f normals[4] = {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}};
    const ColorRGBAf colors[4] = {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}};
    const Vector2f uv0[4] = {{0.25f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.75f}};
    // Differs from the first set in both components, so a program that read the wrong set would
    // paint another colour.
    const Vector2f uv1[4] = {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetColors(colors, 4);
    mesh->SetUV(0, uv0, 4);
    mesh->SetUV(1, uv1, 4);
    mesh->SetTriangles(indices, 6, 0, kTriangles16Bit);
    return mesh;
}

// A shader of one pass whose vertex program declares `declarations` and
// paints `color` (a vec4 expression).
std::string PaintingShader(const std::string& properties, const std::string& bindChannels,
                           const std::string& declarations, const std::string& color)
{
    // Both stages share one source, split by the VERTEX and FRAGMENT conditionals. The fragment
    // side needs a precision on its varying because ES 2.0 gives floats no default there, and lowp
    // is enough for values from 0 to 1. Cull Off and ZTest Always let the quad paint whatever its
    // winding or the depth buffer holds. `declarations` must not declare _glesVertex again.
    return "Shader \"Paint\" { Properties { " + properties + " } SubShader { Pass { Cull Off ZTest Always " +
           bindChannels +
           " Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n" +
           declarations +
           "\nvarying vec4 painted;\n"
           "void main() { painted = " +
           color +
           "; gl_Position = _glesVertex; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "varying lowp vec4 painted;\n"
           "void main() { gl_FragColor = painted; }\n"
           "#endif\n"
           "\" } } } } }";
}

// Adds the quad and identity matrices to the ES 2.0 fixture; tests go through Paint, which draws
// with the first pass of a material and returns the centre pixel.
class GlslInputPixelTest : public EngineES20PixelTest
{
protected:
    void SetUp() override
    {
        // The base class has to start the device before Device() can be used below.
        EngineES20PixelTest::SetUp();
        GfxDevice& device = Device();
        device.SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        m_Quad = Keep(MakeFilledQuad());
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. Without channels
    // the draw is skipped and the clear colour comes back, which matches none of the expected
    // colours in these tests.
    PixelRGBA Paint(Material& material)
    {
        // Clears on every call, so that a draw that fails cannot pass on the pixel left by an
        // earlier one; the two normal cases expect the same colour.
        ClearTarget(0, 0, 0, 1);
        // The pass is set again for each call, so a property changed between two calls is seen by
        // the second.
        const ChannelBindings* channels = material.SetPass(0);
        EXPECT_NE(channels, nullptr);
        if (channels != nullptr)
            DrawMeshNow(*channels, m_Quad, Matrix4x4f::identity, -1);
        return ReadCenterPixel();
    }

private:
    Mesh* m_Quad = nullptr;
};

TEST_F(GlslInputPixelTest, EachAttributeReadsItsMeshChannel)
{
    struct Case
    {
        const char* name;
        const char* bindChannels;
        const char* declaration;
        const char* color;
        PixelRGBA expected;
    };
    // Names the normal channel explicitly; the other cases leave the bindings out, so there the
    // channel follows from the attribute's name alone.
    const char* const kBindNormal = "BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }";
    // Expected bytes are the channel values times 255, rounded: 0.6 gives 153, 0.8 gives 204, 0.25
    // gives 64, 0.75 gives 191 and 0.5 gives 128.
    const Case cases[] = {
        {"normal", "", "attribute vec3 _glesNormal;", "vec4(_glesNormal, 1.0)", {0, 153, 204, 255}},
        {"normal bound", kBindNormal, "attribute vec3 _glesNormal;", "vec4(_glesNormal, 1.0)", {0, 153, 204, 255}},
        {"colour", "", "attribute vec4 _glesColor;", "_glesColor", {255, 128, 0, 255}},
        {"uv", "", "attribute vec4 _glesMultiTexCoord0;", "vec4(_glesMultiTexCoord0.xy, 0.0, 1.0)",
         {64, 191, 0, 255}},
        {"uv2", "", "attribute vec4 _glesMultiTexCoord1;", "vec4(_glesMultiTexCoord1.xy, 0.0, 1.0)",
         {128, 255, 0, 255}},
    };
    for (const Case& test : cases)
    {
        // Puts the case's name into any failure message, including one raised inside Paint.
        SCOPED_TRACE(test.name);
        Material* material = MakeMaterial(PaintingShader("", test.bindChannels, test.declaration, test.color));
        EXPECT_TRUE(IsNearPixel(Paint(*material), test.expected));
    }
}

TEST_F(GlslInputPixelTest, AFloatUniformReadsTheFloatProperty)
{
    Material* material = MakeMaterial(PaintingShader("_SquashAmount (\"Squash\", Float) = 0.5", "",
                                                     "uniform float _SquashAmount;",
                                                     "vec4(_SquashAmount, 0.0, 0.0, 1.0)"));
    // Nothing has set the property yet, so this is the default from the Properties block: 0.5 *
    // 255 = 127.5, about 128.
    EXPECT_TRUE(IsNearPixel(Paint(*material), {128, 0, 0, 255}));
    // Changes the same material after it has been drawn, so the next Paint shows that the uniform
    // is uploaded again: 0.25 * 255 is about 64.
    material->SetFloat(FastPropertyName("_SquashAmount").index, 0.25f);
    EXPECT_TRUE(IsNearPixel(Paint(*material), {64, 0, 0, 255}));
}

TEST_F(GlslInputPixelTest, AFloatUniformOfAVectorPropertyReadsItsFirstComponent)
{
    // The first component gives 0.75 * 255, about 191, while the others would give 64, 0 or 255,
    // so reading the wrong one shows.
    Material* material = MakeMaterial(PaintingShader("_Tint (\"Tint\", Color) = (0.75, 0.25, 0, 1)", "",
                                                     "uniform float _Tint;", "vec4(_Tint, 0.0, 0.0, 1.0)"));
    EXPECT_TRUE(IsNearPixel(Paint(*material), {191, 0, 0, 255}));
}
} // namespace
