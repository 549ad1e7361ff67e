// A mesh of two submeshes uploaded through its shared buffer and drawn one
// submesh at a time: each colours its own rectangle of the target and
// nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Draws two parts of one mesh from one vertex buffer, each in its own colour, and compares the
// target with the expected picture pixel by pixel. Positions and indices go into the mesh first,
// and the shared buffer is asked for once they are complete. Each draw then joins two sources: the
// channel bindings returned by SetPass and the index range, vertex range and strip flag recorded
// in the submesh. One submesh is a triangle list and the other a strip, so both index layouts are
// read from the same buffer.
class MeshPixelTest : public EnginePixelTest
{
};
INSTANTIATE_ON_BOTH_GL_DEVICES(MeshPixelTest);

// The colour is four comma-separated components without brackets, as in "0,1,0,1". Cull Off makes
// the winding of the triangles irrelevant, and ZTest Always lets them draw whatever the depth
// buffer holds.
Material* SolidMaterial(EngineDeviceFixture& fixture, const char* color)
{
    return fixture.MakeMaterial(std::string("Shader \"Solid\" { SubShader { Pass { Cull Off ZTest Always Color (") +
                                color + ") } } }");
}

TEST_P(MeshPixelTest, EachSubmeshColoursItsOwnRectangle)
{
    Mesh* mesh = Keep(NewTestObject<Mesh>());
    mesh->FinishLoad(Mesh::kAwakeCreated);
    // Submesh 0 covers the lower-left quarter of the target, submesh 1 the upper-right.
    const Vector3f positions[] = {{-1, -1, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 0},
                                  {0, 0, 0},   {1, 0, 0},  {0, 1, 0},   {1, 1, 0}};
    mesh->SetVertices(positions, 8);
    // Set before the indices, because the second SetTriangles call below addresses submesh 1.
    mesh->SetSubMeshCount(2);
    const std::uint16_t lowerLeft[] = {0, 1, 2, 2, 1, 3};
    // As a strip these four indices make two triangles, on vertices 4, 5, 6 and 5, 6, 7. They
    // count from the start of the whole vertex array, not from the submesh's first vertex.
    const std::uint16_t upperRight[] = {4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(lowerLeft, 6, 0, kTriangles16Bit));
    ASSERT_TRUE(mesh->SetTriangles(upperRight, 4, 1, kTriangles16Bit | kTrianglesStrip));

    std::uint32_t missing = 0;
    VBO* vbo = mesh->GetSharedVBO(1u << kShaderChannelVertex, missing);
    ASSERT_NE(vbo, nullptr);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    const char* const colors[] = {"0,1,0,1", "0,0,1,1"};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        // SetPass has to come before the draw: it applies the colour and also returns the bindings
        // that DrawVBO needs.
        const ChannelBindings* channels = SolidMaterial(*this, colors[i])->SetPass(0);
        ASSERT_NE(channels, nullptr);
        const SubMesh& submesh = mesh->GetSubMesh(i);
        vbo->DrawVBO(*channels, static_cast<int>(submesh.firstByte), static_cast<int>(submesh.indexCount),
                     static_cast<int>(submesh.isTriStrip), static_cast<int>(submesh.triangleCount),
                     static_cast<int>(submesh.firstVertex), static_cast<int>(submesh.vertexCount), 0);
    }

    constexpr int kHalf = kTargetSize / 2;
    for (int y = 0; y < kTargetSize; ++y)
    {
        for (int x = 0; x < kTargetSize; ++x)
        {
            // Pixels beside a rectangle's inner edges may go either way.
            if (x == kHalf - 1 || x == kHalf || y == kHalf - 1 || y == kHalf)
                continue;
            // The positions are clip coordinates, so 0 falls on the middle of the target and the
            // rectangles touch only at the centre. The other two quarters must stay black, which
            // fails if a draw runs on into the other submesh's indices.
            const bool lower = x < kHalf && y < kHalf;
            const bool upper = x >= kHalf && y >= kHalf;
            const PixelRGBA expected = lower ? PixelRGBA {0, 255, 0, 255}
                                       : upper ? PixelRGBA {0, 0, 255, 255}
                                               : PixelRGBA {0, 0, 0, 255};
            EXPECT_TRUE(IsNearPixel(ReadPixel(x, y), expected)) << x << ", " << y;
        }
    }
}
} // namespace
