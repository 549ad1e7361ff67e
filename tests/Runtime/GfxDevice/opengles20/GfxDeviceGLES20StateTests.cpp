/*
 * Drives the ES 2.0 device and its vertex buffers without a GPU and compares the GL calls they
 * make with exact expected lists. A recorder stands in for GL and writes each call down as its
 * name followed by its arguments, with GL constants in decimal. A test usually brings the device
 * into a state, clears the record, performs one step and then compares the record, so the place of
 * the clear decides what is checked. Later tests also replace entries of the GL function table,
 * which must happen before the code under test calls them. A few tests at the middle need no
 * device and check computed values alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/PassTextureStage.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/GfxDevice/opengles20/RecordingGL.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Render targets change whenever asked.
class SwitchingTargets final : public GLES20TextureHooks
{
public:
    // Reports success without looking at its arguments, so a test can pass null surfaces and still
    // have the device treat its target as changed.
    bool SetRenderTargets(int, RenderSurface**, RenderSurface*, int) override { return true; }
};
} // namespace

// Every test starts with default caps, a new device and an empty record. A test that needs an
// optional feature sets its cap itself, after this constructor has run.
class GLES20StateTest : public ::testing::Test
{
protected:
    GLES20StateTest()
    {
        // The caps are global, so they are reset before the device is built, lest it see what an
        // earlier test left there.
        GetGLES20Caps() = GLES20Caps();
        m_Device = std::make_unique<GfxDeviceGLES20>();
        SetGfxDevice(m_Device.get());
        // Drops the calls made while the device was being constructed.
        RecordingGL::Calls().clear();
    }
    // The global pointer is cleared before the members are destroyed, so it never points at a dead
    // device.
    ~GLES20StateTest() override { SetGfxDevice(nullptr); }

    GfxDeviceGLES20& Device() { return *m_Device; }
    static std::vector<std::string>& Calls() { return RecordingGL::Calls(); }

    // Declared before the device so that it is destroyed after it: GL calls made by the device's
    // destructor still reach the recorder.
    RecordingGL m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

namespace
{
// In the write mask, bit 8 is red and the lower three bits are green, blue and alpha: 15 writes
// everything, 7 everything but red, and 8 red alone.
const BlendStateObject* AlphaBlend(GfxDevice& device, std::uint32_t mask = 15)
{
    BlendDescription blend;
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    blend.renderTargetWriteMask = mask;
    return device.CreateBlendState(blend);
}
} // namespace

TEST_F(GLES20StateTest, SameBlendObjectTwiceSendsNothing)
{
    const BlendStateObject* blend = AlphaBlend(Device());
    // Equal descriptions give the same object, which is what lets the device recognise a repeated
    // state by its pointer.
    EXPECT_EQ(blend, AlphaBlend(Device()));
    Device().SetBlendState(blend, 0.5f);
    // 770 and 771 are source alpha and one minus source alpha, and 3042 is GL_BLEND. The second
    // argument of 0.5 causes no GL call of its own.
    EXPECT_EQ(Calls(), (std::vector<std::string> {"ColorMask 1 1 1 1", "BlendFuncSeparate 770 771 770 771",
                                                  "Enable 3042"}));
    Calls().clear();
    Device().SetBlendState(blend, 0.5f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GLES20StateTest, AfterInvalidationTheSameStateObjectsAreSentAgain)
{
    const BlendStateObject* blend = AlphaBlend(Device(), 6);
    DepthDescription depth;
    depth.depthFunc = kFuncLess;
    const DepthStateObject* depthState = Device().CreateDepthState(depth);
    Device().SetBlendState(blend, 0.0f);
    Device().SetDepthState(depthState);
    // After this the device can no longer assume what GL holds, so an unchanged pointer is no
    // reason to skip a call.
    Device().InvalidateState();
    // Cleared after the invalidation, because the invalidation sends calls itself, such as the
    // front face.
    Calls().clear();
    Device().SetBlendState(blend, 0.0f);
    Device().SetDepthState(depthState);
    EXPECT_FALSE(RecordingGL::Matching("BlendFuncSeparate").empty());
    EXPECT_FALSE(RecordingGL::Matching("DepthFunc").empty());
}

TEST_F(GLES20StateTest, RenderTargetChangeResendsTheColorMask)
{
    SwitchingTargets targets;
    // The hook stays installed until the end of the test body, which covers the target change
    // below.
    const ScopedHooks<GLES20TextureHooks> installed(&targets);
    const BlendStateObject* blend = AlphaBlend(Device(), 7);
    Device().SetBlendState(blend, 0.0f);
    Device().SetRenderTargets(1, nullptr, nullptr, 0);
    Calls().clear();
    Device().SetBlendState(blend, 0.0f);
    // Mask 7 lacks bit 8, so red is off. The object is the same as before the target change, yet
    // its mask is sent again.
    EXPECT_EQ(RecordingGL::Matching("ColorMask"), std::vector<std::string> {"ColorMask 0 1 1 1"});
}

TEST_F(GLES20StateTest, DepthDisabledOrNeverTurnsTheDepthTestOff)
{
    for (int function : {kFuncDisabled, kFuncNever})
    {
        // Both functions lead to the same GL state. Without this the second turn would find
        // nothing to change and send nothing.
        Device().InvalidateState();
        DepthDescription depth;
        depth.depthFunc = function;
        depth.depthWrite = 1;
        Calls().clear();
        Device().SetDepthState(Device().CreateDepthState(depth));
        // 2929 is GL_DEPTH_TEST. kFuncNever is handled like a disabled test, so it does not reject
        // every fragment as GL's own "never" would.
        EXPECT_EQ(Calls(), (std::vector<std::string> {"Disable 2929", "DepthMask 1"})) << function;
    }
    DepthDescription less;
    less.depthFunc = kFuncLess;
    less.depthWrite = 0;
    Calls().clear();
    Device().SetDepthState(Device().CreateDepthState(less));
    // 513 is GL_LESS. The function is set before the test is enabled, and the depth mask follows
    // the description separately.
    EXPECT_EQ(Calls(), (std::vector<std::string> {"DepthFunc 513", "Enable 2929", "DepthMask 0"}));
}

TEST_F(GLES20StateTest, FrontFaceIsClockwiseUntilExactlyOneFlip)
{
    Device().InvalidateState();
    // 2304 is clockwise and 2305 counterclockwise.
    EXPECT_EQ(RecordingGL::Matching("FrontFace"), std::vector<std::string> {"FrontFace 2304"});
    Calls().clear();
    Device().SetNormalizationAndTransformFlip(0, true);
    Device().SetGlobalFrontFaceFlip(true);
    // The two flips combine as an exclusive or: the first turns the winding to counterclockwise,
    // and the second turns it back. Each is sent at once, without waiting for a draw.
    EXPECT_EQ(Calls(), (std::vector<std::string> {"FrontFace 2305", "FrontFace 2304"}));
}

TEST_F(GLES20StateTest, SameTextureBelowTheUsedUnitsBindsNothing)
{
    Device().SetTexture(0, 5, kTexDim2D);
    Calls().clear();
    // For a unit already in use the ID alone decides, so the same ID with another dimension binds
    // nothing.
    Device().SetTexture(0, 5, kTexDimCUBE);
    EXPECT_TRUE(Calls().empty());
    Device().SetTexture(0, 6, kTexDim2D);
    // 3553 is GL_TEXTURE_2D. A new ID on the same unit is bound immediately.
    EXPECT_EQ(Calls(), std::vector<std::string> {"BindTexture 3553 6"});
}

TEST_F(GLES20StateTest, ClearTurnsTheColorMaskOnAndForgetsTheBlendObject)
{
    const BlendStateObject* blend = AlphaBlend(Device(), 8);
    Device().SetBlendState(blend, 0.0f);
    const float red[4] = {1, 0, 0, 1};
    Calls().clear();
    Device().Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
    // GL's clear obeys the write masks, so both are opened first: with the mask of 8 still set,
    // only red would be cleared. 16640 is the colour bit 16384 plus the depth bit 256.
    EXPECT_EQ(Calls(), (std::vector<std::string> {"ColorMask 1 1 1 1", "ClearColor 1. 0. 0. 1.", "DepthMask 1",
                                                  "ClearDepthf 1.", "Clear 16640"}));
    Calls().clear();
    Device().SetBlendState(blend, 0.0f);
    // The clear changed the mask behind the blend object, so setting the same object must restore
    // its red-only mask.
    EXPECT_EQ(RecordingGL::Matching("ColorMask"), std::vector<std::string> {"ColorMask 1 0 0 0"});
}

TEST(GLES20Values, SpotLightAttenuation)
{
    const Vector4f atten = GfxDeviceGLES20::SpotLightAttenuation(60.0f, 0.25f);
    // x is the cosine of half the angle: cos 30 degrees is 0.8660254.
    EXPECT_NEAR(atten.x, 0.8660254f, 1e-6f);
    // y is one over the difference between the cosines of a quarter and a half of the angle: 1 /
    // (0.9659258 - 0.8660254) is about 10.01.
    EXPECT_NEAR(atten.y, 10.009968f, 1e-3f);
    // z is the second argument, passed through unchanged.
    EXPECT_EQ(atten.z, 0.25f);
}

TEST(GLES20Values, SphereMapUnderUniformScaleTwo)
{
    Matrix4x4f worldView;
    worldView.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    // The translation is here to show that it has no influence: the last column of the result
    // holds 0.5, not anything derived from 5.
    worldView.Get(0, 3) = 5.0f;
    const Matrix4x4f m = ComputeTexGenMatrix(kTexGenSphereMap, Matrix4x4f::identity, true, worldView, worldView);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.5f); // s = 0.25 times the scale of 2
    // The offset of 0.5 moves coordinates from the range -0.5 to 0.5 into 0 to 1.
    EXPECT_FLOAT_EQ(m.Get(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), 0.0f);
}

TEST(GLES20Values, FogParameters)
{
    FogParams exp2;
    exp2.mode = kFogExp;
    exp2.density = 0.5f;
    const Vector4f exponential = GfxDeviceGLES20::ComputeFogParams(exp2);
    // x is the density divided by the square root of ln 2: 0.5 / 0.8325546. It lets squared
    // exponential fog be computed as a power of two instead of a power of e.
    EXPECT_NEAR(exponential.x, 0.6005612f, 1e-6f);
    // y is the density divided by ln 2: 0.5 / 0.6931472, the same conversion for plain exponential
    // fog.
    EXPECT_NEAR(exponential.y, 0.7213475f, 1e-6f);
    EXPECT_EQ(exponential.z, 0.0f);
    EXPECT_EQ(exponential.w, 0.0f);

    FogParams flat;
    flat.mode = kFogLinear;
    flat.density = 2.0f;
    // An empty range would mean a division by zero, so z and w have to come out as 0.
    flat.start = flat.end = 10.0f;
    const Vector4f linear = GfxDeviceGLES20::ComputeFogParams(flat);
    // x and y depend on the density in linear mode as well: four times the density of the first
    // case gives four times its values.
    EXPECT_NEAR(linear.x, 2.4022448f, 1e-5f);
    EXPECT_NEAR(linear.y, 2.88539f, 1e-5f);
    EXPECT_EQ(linear.z, 0.0f);
    EXPECT_EQ(linear.w, 0.0f);
}

TEST_F(GLES20StateTest, ImmediateQuadsFlushBeforeTheIndexTableRunsOut)
{
    Device().ImmediateBegin(kPrimitiveQuads);
    for (int vertex = 0; vertex < 2048; ++vertex)
        Device().ImmediateVertex(0, 0, 0);
    Device().ImmediateEnd();
    // 3066 indices are 511 quads, or 2044 vertices, and the last 4 vertices make one more quad
    // with 6 indices. The flush falls between two quads, so none is split. 4 is GL_TRIANGLES and
    // 5123 unsigned short.
    EXPECT_EQ(RecordingGL::Matching("DrawElements"),
              (std::vector<std::string> {"DrawElements 4 3066 5123 null", "DrawElements 4 6 5123 null"}));
}

TEST_F(GLES20StateTest, ImmediateStripContinuesThroughTheFlush)
{
    Device().ImmediateBegin(kPrimitiveTriangleStripDeprecated);
    for (int vertex = 0; vertex < 2050; ++vertex)
        Device().ImmediateVertex(0, 0, 0);
    Device().ImmediateEnd();
    // 2044 + 8 vertices: the second strip repeats the last two, so no
    // triangle of the 2048 is lost and the winding is kept.
    EXPECT_EQ(RecordingGL::Matching("DrawArrays"),
              (std::vector<std::string> {"DrawArrays 5 0 2044", "DrawArrays 5 0 8"}));
    // 2050 vertices in one strip make 2048 triangles. The split gives 2044 - 2 = 2042 and 8 - 2 =
    // 6, the same total, because the two repeated vertices add no triangle. The first part has an
    // even length, so the second begins with the winding that was due.
    EXPECT_EQ(Device().GetFrameStats().drawCalls.tris, 2042 + 6);
}

TEST_F(GLES20StateTest, DynamicChunks)
{
    ChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexInputVertex);
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    {
        SCOPED_TRACE("quads of 4n vertices draw 6n indices from the shared table");
        // The order is to get a chunk, release it with the counts really used, and then draw it.
        // No indices are asked for here.
        ASSERT_TRUE(dynamic.GetChunk(ChannelBit(kShaderChannelVertex), 8, 0, kDrawQuads, &vertices, &indices));
        dynamic.ReleaseChunk(8, 0);
        dynamic.DrawChunk(channels, 4);
        // Eight vertices are two quads, hence 12 indices. The null is an offset of zero into the
        // bound index buffer, not a missing pointer.
        EXPECT_EQ(RecordingGL::Matching("DrawElements"), std::vector<std::string> {"DrawElements 4 12 5123 null"});
    }
    {
        SCOPED_TRACE("a chunk released empty draws nothing");
        Calls().clear();
        // An empty chunk still goes through all three steps, and the whole record has to stay
        // empty, not just the draws.
        ASSERT_TRUE(dynamic.GetChunk(ChannelBit(kShaderChannelVertex), 0, 0, kDrawTriangleStrip, &vertices, &indices));
        dynamic.ReleaseChunk(0, 0);
        dynamic.DrawChunk(channels, 0);
        EXPECT_TRUE(Calls().empty());
    }
    {
        SCOPED_TRACE("the vertex block grows to what a chunk asks");
        ASSERT_TRUE(dynamic.GetChunk(ChannelBit(kShaderChannelVertex), 1000, 0, kDrawTriangleStrip, &vertices,
                                     &indices));
        // The capacity is in bytes: 1000 vertices of three floats need 12000.
        EXPECT_GE(static_cast<DynamicGLES2VBO&>(dynamic).GetVertexCapacity(), 12000);
        // Gives the chunk back with nothing used, so it is not left open when the test ends.
        dynamic.ReleaseChunk(0, 0);
    }
}

TEST_F(GLES20StateTest, MeshSwitchedFromDynamicToStaticDeletesTwoBuffers)
{
    GLES2VBO vbo;
    const float positions[9] = {};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 3;
    // The hint is set before the upload, which then fills three buffers instead of one.
    vbo.SetUsageHint(1);
    vbo.UpdateVertexData(data);
    EXPECT_EQ(vbo.GetArrayBufferCount(), 3);
    Calls().clear();
    vbo.SetUsageHint(0);
    // The change is checked after a new upload, which keeps one buffer and deletes the other two.
    vbo.UpdateVertexData(data);
    EXPECT_EQ(vbo.GetArrayBufferCount(), 1);
    EXPECT_EQ(RecordingGL::Matching("DeleteBuffers").size(), 2u);
}

TEST_F(GLES20StateTest, TheDynamicStreamModeFillsThreeBuffers)
{
    GLES2VBO vbo;
    const float positions[9] = {};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 3;
    // The stream mode alone is enough for three buffers; no usage hint is set here.
    vbo.SetVertexStreamMode(1);
    vbo.UpdateVertexData(data);
    EXPECT_EQ(vbo.GetArrayBufferCount(), 3);
}

namespace
{
// What the recorded context does when a buffer is mapped for rewriting.
struct BufferMappingCase
{
    const char* name;
    // When false, the map call returns null and the code has to fall back on its own copy.
    bool mapGivesStore;
    // The result of the unmap call. GL_FALSE is how GL says that the buffer's contents were lost
    // while it was mapped.
    GLboolean unmapKeepsStore;
    // Whether the pointer handed to the caller is the mapped memory itself rather than the CPU
    // copy.
    bool writesGoToTheStore;
    // The number of BufferSubData calls expected once the stream is unmapped.
    std::size_t copiesAtUnmap;
};

// These live outside the test because the replaced GL functions are lambdas without captures,
// which can reach only globals. 64 bytes are enough for the 36 that get mapped.
std::uint8_t gMappedStore[64];
bool gMapGivesStore = false;
GLboolean gUnmapKeepsStore = GL_TRUE;
} // namespace

TEST_F(GLES20StateTest, RewrittenDynamicBuffersAreMappedWhereTheContextCan)
{
    const BufferMappingCase cases[] = {
        {"the store is written in place", true, GL_TRUE, true, 0},
        {"no pointer: the CPU copy is written and sent", false, GL_TRUE, false, 1},
        {"store lost at the unmap: the CPU copy is sent", true, GL_FALSE, true, 1},
    };
    GetGLES20Caps().hasBufferMapping = true;
    GLES2().MapBufferRangeEXT = [](GLenum, GLintptr, GLsizeiptr length, GLbitfield access) -> void* {
        // Three vertices of 12 bytes: the whole buffer is mapped, not a part.
        EXPECT_EQ(length, 36);
        // The invalidate flag lets GL discard the old contents, so whoever maps the stream must
        // write every vertex again.
        EXPECT_EQ(access, static_cast<GLbitfield>(GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT));
        return gMapGivesStore ? gMappedStore : nullptr;
    };
    GLES2().UnmapBufferOES = [](GLenum) { return gUnmapKeepsStore; };
    for (const BufferMappingCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        gMapGivesStore = test.mapGivesStore;
        gUnmapKeepsStore = test.unmapKeepsStore;
        GLES2VBO vbo;
        const float positions[9] = {};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = positions;
        data.vertexCount = 3;
        vbo.SetVertexStreamMode(1);
        vbo.UpdateVertexData(data);
        // Drops the first upload, so the count below covers the rewrite alone.
        Calls().clear();
        VertexStreamPointers mapped;
        ASSERT_TRUE(vbo.MapVertexStream(mapped));
        // A null from the map call still leaves the caller with a usable pointer, just not this
        // one.
        EXPECT_EQ(mapped.channels[kShaderChannelVertex] == gMappedStore, test.writesGoToTheStore);
        EXPECT_EQ(mapped.stride, 12);
        vbo.UnmapVertexStream();
        EXPECT_EQ(RecordingGL::Matching("BufferSubData").size(), test.copiesAtUnmap);
    }
}

TEST_F(GLES20StateTest, TexGenKeepsMeshDrawsOffVertexArrays)
{
    GetGLES20Caps().hasVertexArrayObjects = true;
    GLES2VBO vbo;
    const float positions[9] = {};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 3;
    vbo.UpdateVertexData(data);
    ChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexInputVertex);

    Device().SetTexture(0, 1, kTexDim2D);
    // Generated coordinates make the attributes depend on device state as well as on the mesh, so
    // a vertex array stored with the mesh would not describe the draw.
    Device().SetTextureTransform(0, kTexDim2D, kTexGenObject, true, nullptr);
    vbo.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    // Not even the creation of a vertex array is allowed while generation is on.
    EXPECT_TRUE(RecordingGL::Matching("GenVertexArraysOES").empty());

    Device().SetTextureTransform(0, kTexDim2D, kTexGenNone, true, nullptr);
    vbo.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    // The same buffer gets its vertex array with the first draw after generation is off.
    EXPECT_EQ(RecordingGL::Matching("GenVertexArraysOES").size(), 1u);
}

TEST_F(GLES20StateTest, AVertexArrayStaysBoundBetweenDrawsUntilADrawWithoutOneSetsUpAttributes)
{
    GetGLES20Caps().hasVertexArrayObjects = true;
    GLES2VBO vbo;
    const float positions[9] = {};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 3;
    vbo.UpdateVertexData(data);
    ChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexInputVertex);
    // Keeps the calls that matter for vertex arrays and cuts each after its first argument:
    // "DrawElements 4 3 5123 null" becomes "DrawElements 4". It also empties the record, so each
    // use covers the draws since the one before.
    auto vertexState = [] {
        std::vector<std::string> state;
        for (const std::string& call : Calls())
            if (call.rfind("BindVertexArrayOES", 0) == 0 || call.rfind("EnableVertexAttribArray", 0) == 0 ||
                call.rfind("VertexAttribPointer", 0) == 0 || call.rfind("DrawElements", 0) == 0)
                state.push_back(call.substr(0, call.find(' ', call.find(' ') + 1)));
        Calls().clear();
        return state;
    };

    Calls().clear();
    vbo.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    vbo.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    // The first draw stores its attributes in object 2. The second finds it still bound and sends
    // nothing but the draw.
    EXPECT_EQ(vertexState(), (std::vector<std::string> {"BindVertexArrayOES 0", "BindVertexArrayOES 2",
                                                        "EnableVertexAttribArray 0", "VertexAttribPointer 0",
                                                        "DrawElements 4", "DrawElements 4"}));

    // Texture generation keeps the draw off vertex arrays: GL's default one
    // comes back before its attributes are set, and the mesh's is bound again after.
    Device().SetTexture(0, 1, kTexDim2D);
    Device().SetTextureTransform(0, kTexDim2D, kTexGenObject, true, nullptr);
    vbo.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    Device().SetTextureTransform(0, kTexDim2D, kTexGenNone, true, nullptr);
    vbo.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    // Slot 3 carries the generated coordinates of unit 0 beside the position in slot 0. Returning
    // to object 2 needs no attribute calls, because it kept its own through the draw in between.
    EXPECT_EQ(vertexState(),
              (std::vector<std::string> {"BindVertexArrayOES 0", "EnableVertexAttribArray 0", "VertexAttribPointer 0",
                                         "EnableVertexAttribArray 3", "VertexAttribPointer 3", "DrawElements 4",
                                         "BindVertexArrayOES 2", "DrawElements 4"}));

    // Deleting the bound object leaves GL's default one bound, which the next
    // draw of another buffer does not unbind again.
    vbo.ReleaseGLObjects();
    GLES2VBO other;
    other.UpdateVertexData(data);
    // Generation is turned on again so that the other buffer draws without a vertex array too.
    Device().SetTextureTransform(0, kTexDim2D, kTexGenObject, true, nullptr);
    Calls().clear();
    other.DrawVBO(channels, 0, 3, 0, 1, 0, 3, 0);
    EXPECT_EQ(RecordingGL::Matching("BindVertexArrayOES").size(), 0u);
}

TEST_F(GLES20StateTest, MeshIndicesSurviveAContextLoss)
{
    GLES2VBO vbo;
    std::vector<std::uint16_t> indices = {0, 1, 2};
    IndexBufferData data;
    data.indices = indices.data();
    data.count = 3;
    vbo.UpdateIndexData(data);
    // Overwrites the caller's array after the upload, as a caller may do, so the buffer has to
    // rely on indices it kept itself.
    indices.assign(3, 99);
    Calls().clear();
    vbo.Recreate();
    // 34963 is the index buffer target and 35044 GL_STATIC_DRAW. Three 16-bit indices take 6
    // bytes.
    EXPECT_EQ(RecordingGL::Matching("BufferData"), std::vector<std::string> {"BufferData 34963 6 ptr 35044"});
}

TEST_F(GLES20StateTest, CustomIndicesBeyondTheStreamingBlockGrowIt)
{
    GLES2VBO vbo;
    const float positions[9] = {};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.vertexCount = 3;
    vbo.UpdateVertexData(data);
    ChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexInputVertex);
    // Each index is 1, which is valid for a mesh of three vertices however many are drawn.
    const std::vector<std::uint16_t> indices(6000, 1);
    Calls().clear();
    vbo.DrawCustomIndexed(channels, indices.data(), 6000, 0, 2000, 0, 2, 3, 0);
    // All 6000 indices, 12000 bytes, go out in a single draw: the block grows instead of the draw
    // being split.
    EXPECT_EQ(RecordingGL::Matching("DrawElements"), std::vector<std::string> {"DrawElements 4 6000 5123 ptr"});
}

TEST_F(GLES20StateTest, TexCoordForAUnitPastEightIsRefused)
{
    LogCapture log;
    // Units count from 0, so 8 is the first one past the eight that are accepted.
    Device().ImmediateTexCoord(8, 1, 1, 1);
    EXPECT_TRUE(log.Contains("Invalid unit for texcoord"));
}

TEST_F(GLES20StateTest, StageConstantColourBecomesTheUnitsEnvironmentColour)
{
    const int tint = FastPropertyName("_StageTint").index;
    // Magenta written into the stage, as an unusable shader draws; a
    // property's value read from whichever sheet the set is applied with.
    Glazier::PassTextureStage literal;
    literal.colorCombiner = literal.alphaCombiner = 0x01020000u;
    const float magenta[4] = {1, 0, 1, 1};
    // The colour is stored in the components themselves, so no property has to be looked up for
    // it.
    for (int i = 0; i < 4; ++i)
        literal.constantColor.components[i].value = magenta[i];
    literal.hasConstantColor = true;
    Glazier::PassTextureStage named;
    // Here the stage holds a property's ID, and the colour comes from the sheet passed when the
    // set is applied.
    named.constantColor.vectorId = tint;
    named.hasConstantColor = true;
    Glazier::PropertySheet first;
    first.SetVector(tint, 0.25f, 0.5f, 0.75f, 1.0f);
    Glazier::PropertySheet second;
    second.SetVector(tint, 0.0f, 1.0f, 0.0f, 0.5f);
    // The built-in parameter in which the generated program finds the colour of unit 0.
    const int envColor0 = FindBuiltinVectorParam("_glesTextureEnvColor0");

    struct Case
    {
        const Glazier::PassTextureStage* stage;
        const Glazier::PropertySheet* sheet;
        Vector4f expected;
    };
    // The literal colour works without a sheet. The other two cases share one stage and differ in
    // the sheet alone, so a colour fixed when the set was created would fail one of them.
    const Case cases[] = {{&literal, nullptr, Vector4f(1, 0, 1, 1)},
                          {&named, &first, Vector4f(0.25f, 0.5f, 0.75f, 1.0f)},
                          {&named, &second, Vector4f(0.0f, 1.0f, 0.0f, 0.5f)}};
    for (const Case& c : cases)
    {
        TextureCombinerSet* set = Device().CreateTextureCombiners(1, c.stage, nullptr);
        ASSERT_NE(set, nullptr);
        Device().SetTextureCombiners(set, c.sheet);
        // The colour is checked after the draw preparation, the point at which a draw would use
        // it.
        Device().PrepareDrawState(false);
        EXPECT_EQ(Device().GetBuiltinParamValues().GetVectorParam(envColor0), c.expected);
        Device().DeleteTextureCombiners(set);
    }
}

namespace
{
struct LinkedUniform
{
    const char* name;
    GLenum type;
    GLint location;
};

// Returns a reference to the pointer, so the same function serves to set the table and to read it
// from lambdas without captures. It is null until a test supplies a table.
const std::vector<LinkedUniform>*& LinkedUniforms()
{
    static const std::vector<LinkedUniform>* uniforms = nullptr;
    return uniforms;
}

// Each float is cut to an integer for the text, so tests that compare these records use whole
// numbers.
void RecordWithValues(std::string call, const GLfloat* values, int floatCount)
{
    for (int i = 0; i < floatCount; ++i)
        call += " " + std::to_string(static_cast<int>(values[i]));
    RecordingGL::Calls().push_back(call);
}

// Compiles and links every program, each declaring the uniforms given (in
// the order GL lists them); the calls that set vectors and matrices are
// written down with their floats. The table must outlive the test.
void MakeEveryProgramLinkWith(const std::vector<LinkedUniform>& uniforms)
{
    // Has to be set before a program is created, because linking asks for the uniforms.
    LinkedUniforms() = &uniforms;
    GLES20Functions& gl = GLES2();
    gl.CreateProgram = [] { return GLuint(7); };
    gl.GetShaderiv = [](GLuint, GLenum, GLint* value) { *value = GL_TRUE; };
    // The count of active uniforms comes from the table, and any other query, such as the link
    // status, is answered with true.
    gl.GetProgramiv = [](GLuint, GLenum what, GLint* value)
    { *value = what == GL_ACTIVE_UNIFORMS ? GLint(LinkedUniforms()->size()) : GL_TRUE; };
    gl.GetActiveUniform = [](GLuint, GLuint index, GLsizei, GLsizei* length, GLint* size, GLenum* type, GLchar* name)
    {
        const LinkedUniform& uniform = (*LinkedUniforms())[index];
        std::strcpy(name, uniform.name);
        *length = static_cast<GLsizei>(std::strlen(name));
        *size = 1;
        *type = uniform.type;
    };
    // An unknown name gives -1, as in GL, so properties absent from the table count as absent from
    // the program.
    gl.GetUniformLocation = [](GLuint, const GLchar* name)
    {
        for (const LinkedUniform& uniform : *LinkedUniforms())
            if (std::strcmp(uniform.name, name) == 0)
                return uniform.location;
        return GLint(-1);
    };
    // A vec4 has four floats, so an array of count elements writes 4 * count numbers into the
    // record.
    gl.Uniform4fv = [](GLint location, GLsizei count, const GLfloat* values)
    { RecordWithValues("Uniform4fv " + std::to_string(location) + " " + std::to_string(count), values, 4 * count); };
    gl.UniformMatrix4fv = [](GLint location, GLsizei count, GLboolean, const GLfloat* values)
    {
        RecordWithValues("UniformMatrix4fv " + std::to_string(location) + " " + std::to_string(count), values,
                         16 * count);
    };
}

// The stages are empty because the uniforms come from the table and not from the source.
const char kBlockProgram[] = "!!GLES\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
} // namespace

TEST_F(GLES20StateTest, PropertyBlockIsSentToTheNextProgramDrawOnly)
{
    // Static, so that the table outlives the test body, as the helper requires.
    static const std::vector<LinkedUniform> kUniforms = {{"_BlockTint", GL_FLOAT_VEC4, 11},
                                                         {"_BlockMatrix", GL_FLOAT_MAT4, 12}};
    MakeEveryProgramLinkWith(kUniforms);
    ShaderErrors errors;
    std::unique_ptr<Glazier::SubProgram> program(Glazier::SubProgram::Create(kBlockProgram, errors));
    ASSERT_TRUE(program->GetGpuProgram()->IsSupported());
    Matrix4x4f matrix;
    // Values 1 to 16 are all different, so a transposed or shifted matrix would show in the
    // record.
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = static_cast<float>(i + 1);
    MaterialPropertyBlock block;
    block.AddVector(FastPropertyName("_BlockTint").index, Vector4f(5, 6, 7, 8));
    block.AddMatrix(FastPropertyName("_BlockMatrix").index, matrix);
    // No uniform has this name, so the exact comparison below also proves that it sends nothing.
    block.AddVector(FastPropertyName("_NotInTheProgram").index, Vector4f(9, 9, 9, 9));
    // The sheet's values (none set: zero and identity) go first on every
    // draw; only the first draw after the block has the block's after them.
    const std::vector<std::string> sheetCalls = {"Uniform4fv 11 1 0 0 0 0",
                                                 "UniformMatrix4fv 12 1 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"};

    Device().SetShaders(program.get(), nullptr, nullptr);
    Device().SetMaterialProperties(block);
    Calls().clear();
    Device().PrepareDrawState(false);
    std::vector<std::string> expected = sheetCalls;
    // The block comes after the sheet's values for the same locations, and the later call wins in
    // GL.
    expected.push_back("Uniform4fv 11 1 5 6 7 8");
    expected.push_back("UniformMatrix4fv 12 1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    EXPECT_EQ(RecordingGL::Matching("Uniform"), expected);
    Calls().clear();
    // The second draw sets no block, so only the sheet's values remain: the first draw used the
    // block up.
    Device().PrepareDrawState(false);
    EXPECT_EQ(RecordingGL::Matching("Uniform"), sheetCalls);

    // A float for a vec4 goes out padded with zeros, never read past its value.
    MaterialPropertyBlock narrow;
    narrow.AddFloat(FastPropertyName("_BlockTint").index, 3.0f);
    Device().SetMaterialProperties(narrow);
    Calls().clear();
    Device().PrepareDrawState(false);
    // The block's value is sent last, so the final call is the one to check.
    EXPECT_EQ(RecordingGL::Matching("Uniform").back(), "Uniform4fv 11 1 3 0 0 0");

    // A draw without a program sends nothing of the block and drops it too.
    Device().SetMaterialProperties(block);
    Device().SetShaders(nullptr, nullptr, nullptr);
    // This draw has no program to send the block to, but it still counts as the draw the block was
    // meant for.
    Device().PrepareDrawState(false);
    Device().SetShaders(program.get(), nullptr, nullptr);
    Calls().clear();
    Device().PrepareDrawState(false);
    EXPECT_EQ(RecordingGL::Matching("Uniform"), sheetCalls);
    Device().SetShaders(nullptr, nullptr, nullptr);
}

TEST_F(GLES20StateTest, GeneratedProgramSamplersReadTheUnitTheirNameSays)
{
    // GL lists the second unit's sampler first.
    static const std::vector<LinkedUniform> kUniforms = {
        {"u_sampler1", GL_SAMPLER_2D, 21}, {"u_sampler0", GL_SAMPLER_2D, 20}, {"_glesFFColor", GL_FLOAT_VEC4, 22}};
    MakeEveryProgramLinkWith(kUniforms);
    // Asks the installed fixed function hook for the generated program, which links with the table
    // above.
    const GpuProgramParameters* params = InstalledHooks<GLES20FixedFunctionHooks>::Get().ApplyFixedFunctionProgram();
    ASSERT_NE(params, nullptr);
    // The units follow the digit in the name: location 20 gets unit 0 and location 21 unit 1,
    // although GL lists them the other way round.
    EXPECT_EQ(RecordingGL::Matching("Uniform1i"), (std::vector<std::string> {"Uniform1i 20 0", "Uniform1i 21 1"}));
    // The samplers are bound to their units for good, so they are not listed as texture
    // parameters.
    EXPECT_TRUE(params->GetTextureParams().empty());
    // Of the three uniforms only the colour remains as a value, at its location 22.
    ASSERT_EQ(params->GetValueParams().size(), 1u);
    EXPECT_EQ(params->GetValueParams()[0].index, 22);
}
