/*
 * Checks how a GUI texture becomes geometry, first in the mesh helpers for snapping, padding and
 * the nine-slice grid, then in whole draws. A draw snaps the rectangle, builds four or sixteen
 * vertices in a chunk of the vertex buffer and submits it with a material whose _MainTex it sets.
 * The tests read the result from the fixture's recording buffer, where the chunks of one test add
 * up. In these draws y points down while texture v runs upwards, so row 0 pairs the largest y with
 * the smallest v.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Camera/RenderLayers/GUITextureMesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
class DrawGUITextureTest : public GUIRecordingTest
{
};

// The cases agree with floor(value + 0.5): 10.5 gives floor(11.0) = 11 and -0.5 gives floor(0.0) =
// 0. Rounding halves away from zero would send -0.5 to -1, so halves on the two sides of the
// origin would snap in opposite directions.
TEST(GUITextureMesh, SnapsHalvesUpwardsOnBothSidesOfZero)
{
    const struct
    {
        float value;
        float snapped;
    } cases[] = {{10.4f, 10.0f}, {10.5f, 11.0f}, {-0.5f, 0.0f}, {-0.6f, -1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapToPixel(c.value), c.snapped) << c.value;
}

// The ratio is image size over stored size on each axis, 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
// In the last case 3 and 4 shift to 1 and 2, giving 0.5, while the stored height 1 shifts to 0 and
// must not become a divisor.
TEST(GUITextureMesh, PaddingRatioMapsTheImageInsideItsDeviceTexture)
{
    const struct
    {
        int dataWidth, dataHeight, storedWidth, storedHeight, mipLimit;
        float x, y;
    } cases[] = {
        {100, 60, 128, 64, 0, 0.78125f, 0.9375f},
        {128, 128, 128, 128, 0, 1.0f, 1.0f},
        // One mip level dropped halves both sizes first.
        {100, 60, 128, 64, 1, 50.0f / 64.0f, 30.0f / 32.0f},
        // A stored size that shifts to nothing leaves that axis alone.
        {3, 1, 4, 1, 1, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        const Vector2f ratio =
            GetNonPowerOfTwoRatio(c.dataWidth, c.dataHeight, c.storedWidth, c.storedHeight, c.mipLimit);
        EXPECT_FLOAT_EQ(ratio.x, c.x) << c.dataWidth << " over " << c.storedWidth;
        EXPECT_FLOAT_EQ(ratio.y, c.y) << c.dataHeight << " over " << c.storedHeight;
    }
}

// Left border 8 puts x[1] at 8 and right border 8 puts x[2] at 10 - 8 = 2, so the inner lines swap
// order. Both u values meet at 0.5, since 8 / 16 = 1 - 8 / 16.
TEST(GUITextureMesh, BordersWiderThanTheRectangleCrossUnclamped)
{
    const GUITextureGrid grid = MakeNineSliceGridYUp(Rectf(0, 0, 10, 10), Rectf(0, 0, 1, 1), 8, 8, 0, 0, 16, 16);
    EXPECT_EQ(grid.x[1], 8.0f);
    EXPECT_EQ(grid.x[2], 2.0f);
    EXPECT_FLOAT_EQ(grid.u[1], 0.5f);
    EXPECT_FLOAT_EQ(grid.u[2], 0.5f);
}

TEST_F(DrawGUITextureTest, WithoutBordersAQuadOfTwoTrianglesYDown)
{
    Texture2D* texture = MakeTexture(16, 16);
    const ColorRGBA32 color(10, 20, 30, 40);
    // The edges are snapped, not the size: right is 10.4 + 30 = 40.4, snapped to 40, and bottom is
    // 20 + 40.5 = 60.5, snapped to 61.
    DrawGUITexture(Rectf(10.4f, 20.0f, 30.0f, 40.5f), texture, Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0, color,
                   nullptr);

    ASSERT_EQ(VBO().chunks.size(), 1u);
    const RecordedChunk& chunk = VBO().chunks[0];
    EXPECT_EQ(chunk.channelMask, 13u);
    EXPECT_EQ(chunk.renderMode, kDrawIndexedTriangles);
    EXPECT_EQ(chunk.releasedVertices, 4);
    EXPECT_EQ(chunk.indices, (std::vector<std::uint16_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(chunk.triangleCount, 2);
    const std::vector<GUITextureVertex> v = VerticesOf(chunk);
    // Row 0 is the bottom edge (larger y in GUI coordinates) with the
    // bottom of the source rectangle.
    const float expected[4][4] = {{10, 61, 0.25f, 0.5f}, {40, 61, 0.75f, 0.5f}, {10, 20, 0.25f, 0.75f},
                                  {40, 20, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].position.x, expected[i][0]) << i;
        EXPECT_EQ(v[i].position.y, expected[i][1]) << i;
        EXPECT_EQ(v[i].position.z, 0.0f) << i;
        EXPECT_FLOAT_EQ(v[i].uv.x, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].uv.y, expected[i][3]) << i;
        EXPECT_EQ(v[i].color, color) << i;
    }
}

TEST_F(DrawGUITextureTest, AnyBorderMakesANineSliceWithRowsFromTheBottomUp)
{
    Texture2D* texture = MakeTexture(32, 16);
    for (int border = 0; border < 4; ++border)
    {
        int borders[4] = {0, 0, 0, 0};
        borders[border] = 4;
        DrawGUITexture(Rectf(0, 0, 100, 50), texture, borders[0], borders[1], borders[2], borders[3],
                       ColorRGBA32(255, 255, 255, 255), nullptr);
        // Chunks pile up in the buffer, one for each pass of the loop. Sixteen vertices enclose 3
        // * 3 = 9 cells, which makes 18 triangles and 54 indices.
        ASSERT_EQ(VBO().chunks.size(), static_cast<std::size_t>(border + 1));
        EXPECT_EQ(VBO().chunks.back().releasedVertices, 16) << border;
        EXPECT_EQ(VBO().chunks.back().indices.size(), 54u) << border;
        EXPECT_EQ(VBO().chunks.back().triangleCount, 18) << border;
    }

    // Borders come as left, right, top, bottom. The columns thus fall at 0, 8, 100 - 4 = 96 and
    // 100, and the rows, from the bottom, at 50, 50 - 6 = 44, 2 and 0.
    DrawGUITexture(Rectf(0, 0, 100, 50), texture, 8, 4, 2, 6, ColorRGBA32(), nullptr);
    const RecordedChunk& chunk = VBO().chunks.back();
    const std::vector<std::uint16_t> firstCell = {0, 4, 1, 1, 4, 5};
    EXPECT_EQ(std::vector<std::uint16_t>(chunk.indices.begin(), chunk.indices.begin() + 6), firstCell);
    const std::vector<std::uint16_t> lastCell = {10, 14, 11, 11, 14, 15};
    EXPECT_EQ(std::vector<std::uint16_t>(chunk.indices.end() - 6, chunk.indices.end()), lastCell);
    const std::vector<GUITextureVertex> v = VerticesOf(chunk);
    const float rowY[4] = {50, 44, 2, 0};
    const float rowV[4] = {0, 6.0f / 16, 1 - 2.0f / 16, 1};
    const float columnX[4] = {0, 8, 96, 100};
    const float columnU[4] = {0, 8.0f / 32, 1 - 4.0f / 32, 1};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& vertex = v[4 * row + column];
            EXPECT_EQ(vertex.position.x, columnX[column]) << row << "," << column;
            EXPECT_EQ(vertex.position.y, rowY[row]) << row << "," << column;
            EXPECT_FLOAT_EQ(vertex.uv.x, columnU[column]) << row << "," << column;
            EXPECT_FLOAT_EQ(vertex.uv.y, rowV[row]) << row << "," << column;
        }
    }
}

TEST_F(DrawGUITextureTest, ANullTextureIsReportedAndDrawsNothing)
{
    // Has to exist before the draw, so that the message falls within its lifetime.
    LogCapture log;
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(), nullptr);
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    EXPECT_TRUE(VBO().chunks.empty());
}

TEST_F(DrawGUITextureTest, ALockedOutBufferSkipsTheDraw)
{
    // Makes the buffer turn down one chunk request; the draw must then end without submitting
    // anything.
    VBO().refusedChunks = 1;
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), MakeTexture(4, 4), ColorRGBA32(), nullptr);
    EXPECT_EQ(VBO().drawCount, 0);
}

TEST_F(DrawGUITextureTest, DrawsWithTheGivenMaterialElseTheSharedOneAndSetsItsTexture)
{
    Texture2D* texture = MakeTexture(8, 8);
    const int mainTex = FastPropertyName("_MainTex").index;
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), texture, ColorRGBA32(), nullptr);
    Material* shared = GetGUITextureMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(GetGUITextureMaterial(), shared) << "made once";
    EXPECT_EQ(shared->GetShader()->GetName(), std::string("Test GUI Texture"));
    EXPECT_EQ(shared->GetHideFlags(), 13);
    EXPECT_EQ(VBO().drawCount, 1);
    EXPECT_EQ(shared->GetProperties().GetTexEnv(mainTex)->GetAssignedTextureID(), texture->GetTextureID());

    Material* own = Keep(Material::CreateWithShaderText(kTestGUITextureShader, 0));
    Keep(own->GetShader());
    Texture2D* other = MakeTexture(4, 4);
    // A draw with its own material must leave the shared one alone, so afterwards each still holds
    // the texture it was last drawn with.
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), other, ColorRGBA32(), own);
    EXPECT_EQ(own->GetProperties().GetTexEnv(mainTex)->GetAssignedTextureID(), other->GetTextureID());
    EXPECT_EQ(shared->GetProperties().GetTexEnv(mainTex)->GetAssignedTextureID(), texture->GetTextureID());
}

TEST_F(DrawGUITextureTest, APowerOfTwoTextureKeepsItsUVScale)
{
    Glazier::PropertySheet sheet;
    SetGUITextureProperty(sheet, *MakeTexture(128, 128));
    const int mainTex = FastPropertyName("_MainTex").index;
    const Glazier::PropertySheet::TextureEntry* entry = sheet.GetTextureEntry(mainTex);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->scaleOffset, nullptr);
    EXPECT_EQ(*entry->scaleOffset, Vector4f(1, 1, 0, 0));
}
} // namespace
