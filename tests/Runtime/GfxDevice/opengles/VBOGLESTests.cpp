/*
 * Covers the two vertex paths of the ES 1.1 device: chunks that are filled and drawn at once, and
 * vertex buffers that keep their data for repeated draws. A chunk goes through GetChunk, then
 * ReleaseChunk with the counts really used, then DrawChunk. A buffer is given its vertices and
 * indices first and is then drawn from client memory or through a vertex array object. Where a
 * test needs the address passed to GL, it swaps in its own function that stores the pointer in a
 * variable of this file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GLESDeviceFixture.h"

namespace
{
const std::uint16_t* gDrawnIndices = nullptr;
const void* gColorPointer = nullptr;
int gColorStride = 0;

// Replaces the recording entry, so it has to add its own line to the log. The bare name will do,
// as the tests that install it are after the index pointer.
void RecordIndexPointer(GLenum, GLsizei, GLenum, const void* indices)
{
    gDrawnIndices = static_cast<const std::uint16_t*>(indices);
    RecordingGLES::Calls().push_back("DrawElements");
}
} // namespace

using DynamicGLESVBOTest = GLESDeviceFixture;
using GLESVBOTest = GLESDeviceFixture;

TEST_F(DynamicGLESVBOTest, VertexBlockGrowsToTheChunkRoundedToWholeWords)
{
    DynamicGLESVBO vbo;
    void* vertices = nullptr;
    void* indices = nullptr;
    const std::uint32_t position = ChannelBit(kShaderChannelVertex);
    ASSERT_TRUE(vbo.GetChunk(position, 3001, 0, kDrawTriangleStrip, &vertices, &indices));
    // 3001 x 12 = 36012 bytes is not a multiple of 8: one more word.
    EXPECT_EQ(vbo.GetVertexCapacity(), 36016);
    EXPECT_EQ(indices, nullptr);
    // 10 x 12 = 120 bytes fit into the block already there, which keeps its size instead of
    // shrinking.
    ASSERT_TRUE(vbo.GetChunk(position, 10, 0, kDrawTriangleStrip, &vertices, &indices));
    EXPECT_EQ(vbo.GetVertexCapacity(), 36016);
}

TEST_F(DynamicGLESVBOTest, QuadChunksDrawTwoTrianglesPerQuadFromTheSharedList)
{
    GLES1().DrawElements = RecordIndexPointer;
    DynamicGLESVBO vbo;
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(vbo.GetChunk(ChannelBit(kShaderChannelVertex), 8, 0, kDrawQuads, &vertices, &indices));
    vbo.ReleaseChunk(8, 0);
    vbo.DrawChunk(DirectBindings({kShaderChannelVertex}), 4);
    ASSERT_NE(gDrawnIndices, nullptr);
    // Two quads at 6 indices each make 12. The second quad repeats the pattern 1 2 0, 2 3 0 with 4
    // added, the number of vertices in a quad.
    const std::vector<std::uint16_t> drawn(gDrawnIndices, gDrawnIndices + 12);
    EXPECT_EQ(drawn, (std::vector<std::uint16_t> {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    EXPECT_EQ(device->GetFrameStats().drawCalls.tris, 4);

    // More quads than the list holds cannot be drawn: the chunk is refused.
    EXPECT_FALSE(vbo.GetChunk(ChannelBit(kShaderChannelVertex), DynamicGLESVBO::kMaxQuadVertices + 4, 0, kDrawQuads,
                              &vertices, &indices));
}

TEST_F(DynamicGLESVBOTest, IndexedChunksWithoutIndicesDrawNothing)
{
    DynamicGLESVBO vbo;
    void* vertices = nullptr;
    void* indices = nullptr;
    const ChannelBindings bindings = DirectBindings({kShaderChannelVertex});
    for (int mode : {kDrawIndexedTriangles, kDrawTriangleStrip})
    {
        Calls().clear();
        // Six indices are requested, but ReleaseChunk then reports that none were written. The
        // indexed mode has nothing left to draw, while the strip needs no indices and draws its 4
        // vertices as 2 triangles.
        ASSERT_TRUE(vbo.GetChunk(ChannelBit(kShaderChannelVertex), 4, 6, mode, &vertices, &indices));
        vbo.ReleaseChunk(4, 0);
        vbo.DrawChunk(bindings, 2);
        const bool drew = !RecordingGLES::Matching("DrawArrays").empty();
        EXPECT_EQ(drew, mode == kDrawTriangleStrip) << mode;
    }
}

TEST_F(DynamicGLESVBOTest, ChannelsTheChunkLacksStayOff)
{
    DynamicGLESVBO vbo;
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(vbo.GetChunk(ChannelBit(kShaderChannelVertex), 3, 0, kDrawTriangleStrip, &vertices, &indices));
    vbo.ReleaseChunk(3, 0);
    // The bindings ask for normals, but the chunk holds positions only. Enabling the normal array
    // would let GL read through a pointer that this chunk never set.
    vbo.DrawChunk(DirectBindings({kShaderChannelVertex, kShaderChannelNormal}), 1);
    EXPECT_TRUE(RecordingGLES::Matching(Call("EnableClientState", GL_NORMAL_ARRAY)).empty());
    EXPECT_EQ(RecordingGLES::Matching(Call("EnableClientState", GL_VERTEX_ARRAY)).size(), 1u);
}

TEST_F(GLESVBOTest, VerticesAreInterleavedInChannelOrder)
{
    // Keeps the address and stride of the colour array, so that the layout can be compared with
    // the mapped stream further down.
    GLES1().ColorPointer = [](GLint, GLenum, GLsizei stride, const void* pointer) {
        gColorPointer = pointer;
        gColorStride = stride;
    };
    GLES1().DrawElements = RecordIndexPointer;
    const float positions[6] = {1, 2, 3, 4, 5, 6};
    const std::uint8_t colors[8] = {9, 9, 9, 9, 7, 7, 7, 7};
    const float uvs[4] = {0.5f, 0.25f, 1, 1};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.channels[kShaderChannelColor] = colors;
    data.channels[kShaderChannelTexCoord0] = uvs;
    data.vertexCount = 2;
    const std::uint16_t triangle[3] = {0, 1, 1};
    IndexBufferData indexData;
    indexData.indices = triangle;
    indexData.count = 3;

    VBO* vbo = device->CreateVBO();
    vbo->SetVertexStreamMode(kStreamModeClientMemory);
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(indexData);
    // A vertex takes 12 bytes of position, 4 of colour and 8 of texture coordinates, 24 in all, so
    // 2 vertices make 48.
    EXPECT_EQ(vbo->GetVertexBufferSize(), 48);
    // The 2 after the bindings is an offset in bytes, which is one 16-bit index, so the draw
    // starts at the second entry of the triangle.
    vbo->DrawVBO(DirectBindings({kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0}), 2, 1, 0, 0, 0,
                 2, 0);
    EXPECT_EQ(gColorStride, 24);
    VertexStreamPointers mapped;
    ASSERT_TRUE(vbo->MapVertexStream(mapped));
    // Mapping hands out the same memory that the draw pointed GL at, so writes through the mapped
    // pointers reach later draws directly.
    EXPECT_EQ(gColorPointer, mapped.channels[kShaderChannelColor]);
    EXPECT_EQ(static_cast<std::uint8_t*>(mapped.channels[kShaderChannelColor]) -
                  static_cast<std::uint8_t*>(mapped.channels[kShaderChannelVertex]),
              12);
    // The colour of the second vertex sits at 24 + 12 = 36 bytes and must equal the second group
    // of four, the sevens.
    EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(mapped.channels[kShaderChannelVertex]) + 24 + 12, colors + 4, 4),
              0);
    // The draw reads the caller's own index array and not a copy, so in this mode that array has
    // to live as long as the buffer is drawn.
    EXPECT_EQ(gDrawnIndices, triangle + 1);
    vbo->UnmapVertexStream();
    device->DeleteVBO(vbo);
}

TEST_F(GLESVBOTest, ABufferGLCouldNotMakeIsLostUntilUploadedAgain)
{
    const float positions[3] = {1, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 1;
    GLESVBO vbo;
    vbo.UpdateVertexData(data); // the recording table names no buffer
    // Without a buffer name the upload stops before BufferData, and the buffer reports itself lost
    // so that its owner knows to upload again.
    EXPECT_TRUE(vbo.IsVertexBufferLost(0));
    EXPECT_TRUE(RecordingGLES::Matching("BufferData").empty());

    GLES1().GenBuffers = [](GLsizei, GLuint* names) { names[0] = 5; };
    vbo.UpdateVertexData(data);
    EXPECT_FALSE(vbo.IsVertexBufferLost(0));
    // The failed first attempt is not counted. One vertex of 3 floats is 12 bytes.
    EXPECT_EQ(device->GetFrameStats().stateChanges.vboUploads, 1);
    EXPECT_EQ(device->GetFrameStats().stateChanges.vboUploadBytes, 12);
    vbo.SetVertexStreamMode(kStreamModeClientMemory);
    // With the vertices kept in client memory, releasing the GL objects takes nothing away from
    // them, so the buffer does not count as lost.
    vbo.ReleaseGLObjects();
    EXPECT_FALSE(vbo.IsVertexBufferLost(0));
}

TEST_F(GLESVBOTest, VertexArrayObjectsAreMadeOnceAndLeaveTheArrayMaskAsItWas)
{
    GetGraphicsCaps().hasVertexArrayObjects = true;
    GLES1().GenBuffers = [](GLsizei, GLuint* names) { names[0] = 5; };
    // Supplies a usable object name and, as it replaces the recording entry, logs the call itself
    // so that creations can be counted.
    GLES1().GenVertexArraysOES = [](GLsizei, GLuint* names) {
        names[0] = 8;
        RecordingGLES::Calls().push_back("GenVertexArraysOES");
    };
    const float positions[9] = {};
    const std::uint16_t triangle[3] = {0, 1, 2};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 3;
    IndexBufferData indexData;
    indexData.indices = triangle;
    indexData.count = 3;
    GLESVBO vbo;
    vbo.UpdateVertexData(data);
    vbo.UpdateIndexData(indexData);
    const ChannelBindings bindings = DirectBindings({kShaderChannelVertex});

    Calls().clear();
    // The first draw stores the array setup in object 8, then binds object 0 again so that later
    // array changes do not end up in object 8.
    vbo.DrawVBO(bindings, 0, 3, 0, 1, 0, 3, 0);
    EXPECT_EQ(RecordingGLES::Matching("GenVertexArraysOES").size(), 1u);
    EXPECT_EQ(RecordingGLES::Matching("VertexPointer").size(), 1u);
    EXPECT_EQ(Calls().back(), Call("BindVertexArrayOES", 0));
    Calls().clear();
    // The same bindings find the object already made: binding 8 brings back the whole setup, so no
    // pointer is set again.
    vbo.DrawVBO(bindings, 0, 3, 0, 1, 0, 3, 0);
    EXPECT_TRUE(RecordingGLES::Matching("GenVertexArraysOES").empty());
    EXPECT_TRUE(RecordingGLES::Matching("VertexPointer").empty());
    EXPECT_EQ(RecordingGLES::Matching("BindVertexArrayOES"),
              (std::vector<std::string> {Call("BindVertexArrayOES", 8), Call("BindVertexArrayOES", 0)}));

    // The default object's arrays are as they were, none enabled: a chunk
    // drawn next enables the position array itself.
    Calls().clear();
    DynamicGLESVBO chunk;
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(chunk.GetChunk(ChannelBit(kShaderChannelVertex), 3, 0, kDrawTriangleStrip, &vertices, &indices));
    chunk.ReleaseChunk(3, 0);
    // Array enables belong to the bound object. Had the device noted the position array as on
    // while object 8 was bound, this chunk would skip the enable and draw without positions.
    chunk.DrawChunk(bindings, 1);
    EXPECT_EQ(RecordingGLES::Matching(Call("EnableClientState", GL_VERTEX_ARRAY)).size(), 1u);
}
