/*
 * Checks how single vertices are gathered into batches and when a batch is sent to GL. The fixture
 * feeds vertices one by one and collects the counts returned whenever a vertex forced a draw; End
 * then draws what is left. The expected GL calls are read from the recording table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/opengles/GLESImmediate.h"
#include "Runtime/GfxDevice/GLQuadIndices.h"
#include "tests/Runtime/GfxDevice/opengles/RecordingGLES.h"

// Named outside an anonymous namespace: the test classes derive from it.
struct GLESImmediateFixture : ::testing::Test
{
    RecordingGLES gl;
    GLESImmediate immediate;
    int prepared = 0;
    std::function<void()> prepare = [this] { ++prepared; };

    std::vector<GLESImmediate::DrawnCounts> AddVertices(int count)
    {
        std::vector<GLESImmediate::DrawnCounts> draws;
        for (int i = 0; i < count; ++i)
        {
            const GLESImmediate::DrawnCounts drawn = immediate.Vertex(float(i), 0, 0, prepare);
            // Zero vertices means that the vertex was only stored and nothing was drawn.
            if (drawn.vertices != 0)
                draws.push_back(drawn);
        }
        return draws;
    }
};

TEST(GLESQuadIndices, TwoTrianglesPerQuad)
{
    // Each quad uses four vertices and six indices; the second quad repeats the pattern of the
    // first with 4 added.
    const std::vector<std::uint16_t> expected = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(MakeQuadIndices(2), expected);
    EXPECT_TRUE(MakeQuadIndices(0).empty());
}

TEST_F(GLESImmediateFixture, The253rdTriangleVertexDrawsTheFirst252)
{
    immediate.Begin(kPrimitiveTriangles);
    const auto draws = AddVertices(253);
    ASSERT_EQ(draws.size(), 1u);
    // 252 divides by both 3 and 4, so a cut there splits neither a triangle (84 of them) nor a
    // quad (63).
    EXPECT_EQ(draws[0].vertices, 252);
    EXPECT_EQ(draws[0].triangles, 84);
    EXPECT_EQ(RecordingGLES::Matching("DrawArrays"), std::vector<std::string>{"DrawArrays 4 0 252"});
    EXPECT_EQ(immediate.VertexCount(), 1);
    EXPECT_EQ(prepared, 1);
}

TEST_F(GLESImmediateFixture, QuadsFlushAtTheSamePointFromTheQuadList)
{
    immediate.Begin(kPrimitiveQuads);
    AddVertices(253);
    // 252 vertices are 63 quads, and 63 times 6 gives 378 indices. 5123 is GL_UNSIGNED_SHORT.
    EXPECT_EQ(RecordingGLES::Matching("DrawElements"), std::vector<std::string>{"DrawElements 4 378 5123 ptr"});
    const GLESImmediate::DrawnCounts last = immediate.End(prepare);
    EXPECT_EQ(last.vertices, 1);
    EXPECT_EQ(immediate.End(prepare).vertices, 0) << "an empty list draws nothing";
}

TEST_F(GLESImmediateFixture, ACutStripGoesOnFromItsLastTwoVertices)
{
    immediate.Begin(kPrimitiveTriangleStripDeprecated);
    const auto draws = AddVertices(260);
    ASSERT_EQ(draws.size(), 1u);
    // A strip of 252 vertices has 250 triangles. Its last two vertices are carried over and joined
    // by the 8 still to come, which makes 10 vertices and 8 more triangles.
    EXPECT_EQ(draws[0].triangles, 250);
    const GLESImmediate::DrawnCounts rest = immediate.End(prepare);
    // 260 vertices make 258 triangles in one strip; none is lost at the cut.
    EXPECT_EQ(rest.vertices, 10);
    EXPECT_EQ(draws[0].triangles + rest.triangles, 258);
}

TEST_F(GLESImmediateFixture, ColoursClampAndClientArraysAreLeftOff)
{
    // Static because the lambda below must convert to a plain function pointer and so cannot
    // capture a local.
    static const std::uint8_t* colors = nullptr;
    GLES1().ColorPointer = [](GLint, GLenum, GLsizei, const void* pointer) {
        colors = static_cast<const std::uint8_t*>(pointer);
    };
    std::vector<int> seen;
    // Reads the colour array while the draw is being prepared, so the pointer must have been given
    // to GL before this callback runs.
    prepare = [&] { seen.assign(colors, colors + 4); };
    immediate.Begin(kPrimitiveTriangles);
    immediate.Color(2.0f, -1.0f, 0.5f, 1.0f);
    EXPECT_FALSE(immediate.TexCoord(8, 0, 0));
    AddVertices(3);
    immediate.End(prepare);
    // 2.0 clamps to 255 and -1.0 to 0, while 0.5 times 255 is 127.5 and is cut down to 127, not
    // rounded up.
    EXPECT_EQ(seen, (std::vector<int>{255, 0, 127, 255}));
    EXPECT_EQ(RecordingGLES::Matching("EnableClientState").size(),
              RecordingGLES::Matching("DisableClientState").size());
}
