/*
 * Tests the shared parts of the graphics device against RecordingGfxDevice, which keeps what would
 * have gone to the hardware in fields and call lists. Much of it drives a begin, add, end sequence
 * for static batches, dynamic batches or skinning and then inspects the recorded buffer. The rest
 * covers cached state objects, statistics, program texts and their parameters, vertex interleaving
 * and the graphics memory estimate. Tests that change the shared caps put the old value back.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/SkinningRecord.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// State objects are found by the contents of the description, not its address: a and b are
// separate but equal and give one pointer. Changing a single field in b afterwards gives another
// object, which carries the changed value.
TEST(GfxDeviceStateObjects, IdenticalDescriptionsShareOneObject)
{
    RecordingGfxDevice device;
    BlendDescription a;
    BlendDescription b;
    EXPECT_EQ(device.CreateBlendState(a), device.CreateBlendState(b));
    b.alphaToMask = 1;
    EXPECT_NE(device.CreateBlendState(a), device.CreateBlendState(b));
    EXPECT_EQ(device.CreateBlendState(b)->description.alphaToMask, 1);
    EXPECT_EQ(device.CreateDepthState(DepthDescription()), device.CreateDepthState(DepthDescription()));
}

TEST(GfxDeviceStateObjects, DescriptionsHaveTheirDefaults)
{
    const BlendDescription blend;
    EXPECT_EQ(blend.srcBlend, kBlendOne);
    EXPECT_EQ(blend.dstBlend, kBlendZero);
    EXPECT_EQ(blend.renderTargetWriteMask, 15u);
    const DepthDescription depth;
    EXPECT_EQ(depth.depthWrite, 1);
    EXPECT_EQ(depth.depthFunc, kFuncLess);
    const StencilDescription stencil;
    EXPECT_EQ(stencil.readMask, 255);
    EXPECT_EQ(stencil.stencilFuncBack, kFuncAlways);
}

// One type word carries two facts. The normalization arrives without the odd negative scale bit,
// which is passed on separately as the flip.
TEST(GfxDeviceBase, WorldMatrixTypeSplitsIntoNormalizationAndFlip)
{
    RecordingGfxDevice device;
    device.SetWorldMatrixAndType(Matrix4x4f::identity.m_Data, kNonUniformScaleTransform | kOddNegativeScaleTransform | 1);
    EXPECT_EQ(device.lastNormalization, kNonUniformScaleTransform);
    EXPECT_TRUE(device.lastFlip);
}

// The two flips combine as an exclusive or. An odd negative scale mirrors the mesh and so reverses
// its winding; a global flip on top reverses it again, which is why the last case is back to
// clockwise. Each case has its own device, so no flip carries over.
TEST(GfxDeviceBase, FrontFaceFlipsWhenExactlyOneFlipIsSet)
{
    struct Case
    {
        bool global;
        std::uint32_t transform;
        bool counterClockwise;
    };
    const Case cases[] = {{false, 0, false}, {true, 0, true}, {false, kOddNegativeScaleTransform, true},
                          {true, kOddNegativeScaleTransform, false}};
    for (const Case& c : cases)
    {
        RecordingGfxDevice device;
        device.SetGlobalFrontFaceFlip(c.global);
        device.SetWorldMatrixAndType(Matrix4x4f::identity.m_Data, c.transform);
        EXPECT_EQ(device.frontFaceCCW, c.counterClockwise) << c.global << " " << c.transform;
    }
}

TEST(GfxDeviceBase, TextureIDsStartAtOneAndStayUniqueAcrossThreads)
{
    RecordingGfxDevice device;
    const int first = device.GenerateUniqueID();
    EXPECT_GE(first, 1);
    // One list per thread, so the device is the only thing the threads share. Both are joined
    // before the lists are read, and 2000 distinct values in the set mean that no ID was handed
    // out twice.
    std::vector<int> ids[2];
    std::thread a([&] { for (int i = 0; i < 1000; ++i) ids[0].push_back(device.GenerateUniqueID()); });
    std::thread b([&] { for (int i = 0; i < 1000; ++i) ids[1].push_back(device.GenerateUniqueID()); });
    a.join();
    b.join();
    std::set<int> all(ids[0].begin(), ids[0].end());
    all.insert(ids[1].begin(), ids[1].end());
    EXPECT_EQ(all.size(), 2000u);
    EXPECT_GT(*all.begin(), first);
}

TEST(GfxDeviceBase, DepthBitsAndTextureSizes)
{
    EXPECT_EQ(DepthBitsToFormat(16), 1);
    EXPECT_EQ(DepthBitsToFormat(24), 2);
    EXPECT_EQ(DepthBitsToFormat(0), 0);
    RecordingGfxDevice device;
    DeviceCaps& caps = GetGraphicsCaps();
    const int saved = caps.maxRenderTextureSize;
    caps.maxRenderTextureSize = 1024;
    EXPECT_TRUE(device.IsTextureSizeSupported(1024, 1024, 0, 0));
    // The limit itself is allowed, and one side above it is enough for refusal, however small the
    // other is.
    EXPECT_FALSE(device.IsTextureSizeSupported(1025, 16, 0, 0));
    caps.maxRenderTextureSize = saved;
}

TEST(GfxDeviceBase, CapsAndStatsDefaults)
{
    // A fresh object, not the shared caps, which hold whatever the running tests have set.
    const DeviceCaps caps;
    EXPECT_TRUE(caps.hasFixedFunction);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_TRUE(caps.supportsTextureFormat[12]);
    EXPECT_FALSE(caps.supportsTextureFormat[13]);
    const FrameStats stats;
    EXPECT_EQ(stats.screen.screenBytes, 49152);
}

TEST(GfxDeviceBase, SaveAndRestoreKeepTheFrameFigures)
{
    RecordingGfxDevice device;
    device.GetFrameStats().drawCalls.AddDrawCall(2, 2, 6, 10);
    device.SaveStats();
    device.GetFrameStats().drawCalls.AddDrawCall(1, 1, 3, 10);
    // Drops the second draw call, counted after the save, so the count goes from 2 back to 1.
    device.RestoreStats();
    EXPECT_EQ(device.GetFrameStats().drawCalls.calls, 1);
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().drawCalls.calls, 0);
}

TEST(GfxDeviceBase, InverseScaleIsTheBuiltinScaleVector)
{
    RecordingGfxDevice device;
    device.SetInverseScale(0.5f);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kBuiltinVectorScale), Vector4f(0, 0, 0, 0.5f));
    EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kBuiltinVectorLightPosition0), Vector4f(1, 0, 0, 0));
}

// The strips 0 1 2 and 3 4 5 6 are joined by repeating the last index of one and the first of the
// next. The first strip has an odd length, so the 2 is repeated once more: the second strip then
// starts at position 6, an even one, and keeps its winding. Ten strip indices make 10 - 2 = 8
// triangles, and the figures count the degenerate ones too.
TEST(GfxDeviceBatching, StaticStripsJoinThroughDegenerateTriangles)
{
    RecordingGfxDevice device;
    VBO* vbo = device.CreateVBO();
    const std::uint16_t indices[] = {0, 1, 2, 3, 4, 5, 6};
    device.BeginStaticBatch(ChannelBindings(), true);
    EXPECT_TRUE(device.StaticBatchMesh(0, 3, 0, indices, 3));
    // The offset is in bytes from the same index array, so this mesh starts at its fourth index.
    EXPECT_TRUE(device.StaticBatchMesh(3, 4, 3 * sizeof(std::uint16_t), indices, 4));
    device.EndStaticBatch(*vbo, Matrix4x4f::identity.m_Data, 0, 1, 0, 0);
    const auto& drawn = static_cast<RecordingVBO*>(vbo)->drawnIndices;
    EXPECT_EQ(drawn, (std::vector<std::uint16_t> {0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));
    EXPECT_EQ(static_cast<RecordingVBO*>(vbo)->drawnRange, (std::vector<int> {0, 7, 7}));
    EXPECT_EQ(device.GetFrameStats().drawCalls.batches, 1);
    EXPECT_EQ(device.GetFrameStats().drawCalls.batchedCalls, 2);
    EXPECT_EQ(device.GetFrameStats().drawCalls.batchedTris, 8);
    device.DeleteVBO(vbo);
}

// The first mesh leaves room for 3 indices and the second asks for 6. It is refused whole with one
// log message, and the batch stays usable: ending it draws exactly the indices accepted before.
TEST(GfxDeviceBatching, StaticBatchRefusesAMeshThatWouldOverflow)
{
    LogCapture log;
    RecordingGfxDevice device;
    VBO* vbo = device.CreateVBO();
    std::vector<std::uint16_t> indices(kMaxStaticBatchIndices, 0);
    device.BeginStaticBatch(ChannelBindings(), false);
    EXPECT_TRUE(device.StaticBatchMesh(0, 3, 0, indices.data(), kMaxStaticBatchIndices - 3));
    EXPECT_FALSE(device.StaticBatchMesh(0, 3, 0, indices.data(), 6));
    EXPECT_EQ(log.Count(), 1u);
    device.EndStaticBatch(*vbo, Matrix4x4f::identity.m_Data, 0, 0, 0, 0);
    EXPECT_EQ(static_cast<RecordingVBO*>(vbo)->drawnIndices.size(), static_cast<std::size_t>(kMaxStaticBatchIndices - 3));
    device.DeleteVBO(vbo);
}

// The first mesh adds one vertex and no indices, so the second starts at vertex 1 and its indices
// 10, 11, 10 become 10 - 10 + 1 = 1, then 2 and 1. The third would fill the 6 indices exactly but
// need 5 vertices where 4 were reserved, so it is refused and adds nothing.
TEST(GfxDeviceBatching, DynamicBatchRebasesIndicesAndTransformsVertices)
{
    RecordingGfxDevice device;
    std::vector<Vector3f> positions(12, Vector3f(1, 2, 3));
    VertexStreamPointers source;
    source.channels[kShaderChannelVertex] = positions.data();
    const std::uint16_t indices[] = {10, 11, 10};
    Matrix4x4f move;
    move.SetTranslate(Vector3f(1, 0, 0));
    device.BeginDynamicBatch(ChannelBindings(), ChannelBit(kShaderChannelVertex), 4, 6, false);
    EXPECT_TRUE(device.DynamicBatchMesh(Matrix4x4f::identity.m_Data, source, 0, 1, indices, 0, 0));
    EXPECT_TRUE(device.DynamicBatchMesh(move.m_Data, source, 10, 2, indices, 0, 3));
    EXPECT_FALSE(device.DynamicBatchMesh(move.m_Data, source, 10, 2, indices, 0, 3));
    device.EndDynamicBatch(0, 1);
    EXPECT_EQ(device.dynamicVBO.indices, (std::vector<std::uint16_t> {1, 2, 1}));
    EXPECT_EQ(device.dynamicVBO.releasedVertices, 3);
    EXPECT_EQ(device.dynamicVBO.drawCount, 1);
    Vector3f moved;
    // With positions only, a vertex takes 12 bytes, so this is the second one: (1, 2, 3) moved by
    // 1 along x.
    std::memcpy(&moved, device.dynamicVBO.vertices.data() + 12, sizeof(moved));
    EXPECT_EQ(moved, Vector3f(2, 2, 3));
}

// A failed mapping is reported through the return value and does not end the skinning sequence:
// the same buffer succeeds on the next try and is left unmapped.
TEST(GfxDeviceBatching, SkinningRefusesABufferThatCannotBeMapped)
{
    RecordingGfxDevice device;
    auto* vbo = static_cast<RecordingVBO*>(device.CreateVBO());
    device.BeginSkinning(1);
    vbo->failMapping = true;
    EXPECT_FALSE(device.SkinMesh(SkinningRecord(), vbo, 0));
    vbo->failMapping = false;
    EXPECT_TRUE(device.SkinMesh(SkinningRecord(), vbo, 0));
    EXPECT_FALSE(vbo->IsMapped());
    device.EndSkinning();
    device.DeleteVBO(vbo);
}

TEST(GfxDeviceBase, ReloadRecreatesEveryRegisteredBuffer)
{
    RecordingGfxDevice device;
    VBO* a = device.CreateVBO();
    VBO* b = device.CreateVBO();
    // Deleting a buffer also unregisters it, so only b is recreated.
    device.DeleteVBO(a);
    device.RecreateAllVBOs();
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Recreate VBO"), 1);
    device.DeleteVBO(b);
}

struct ProgramTextCase
{
    const char* text;
    int renderer;
    // Null when the text is to be passed over without a message.
    const char* error;
};

// No text here yields a program; what differs is whether an error is added. The text !!error is
// silent only when it stands alone, since with more behind it the text is reported as
// unrecognized. That message quotes at most ten characters, so !!errorXYZW123 is cut after XYZ,
// while abc is quoted whole and still gets the dots.
TEST(GpuProgramCreation, PrefixesDecideWhatBecomesOfAText)
{
    const ProgramTextCase cases[] = {
        {"!!GLES void main(){}", kGfxRendererOpenGLES, nullptr},
        {"!!ARBfp1.0 MOV", kGfxRendererOpenGLES20, nullptr},
        {"3.0-!!ARBfp1.0 MOV", kGfxRendererOpenGLES20, nullptr},
        {"ps_2_0 mov", kGfxRendererOpenGLES20, nullptr},
        {"!!error", kGfxRendererOpenGLES20, nullptr},
        {"!!errorXYZW123", kGfxRendererOpenGLES20, "Unrecognized program string: !!errorXYZ ..."},
        {"abc", kGfxRendererOpenGLES20, "Unrecognized program string: abc ..."},
        {"", kGfxRendererOpenGLES20, "Empty program string"},
    };
    for (const ProgramTextCase& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(CreateGpuProgramForRenderer(c.renderer, nullptr, c.text, errors), nullptr) << c.text;
        if (c.error == nullptr)
            EXPECT_TRUE(errors.IsEmpty()) << c.text;
        else
        {
            // Stops here unless there is one message, as begin() of an empty collection must not
            // be dereferenced.
            ASSERT_EQ(errors.GetMessages().size(), 1u) << c.text;
            EXPECT_EQ(errors.GetMessages().begin()->text, c.error);
            EXPECT_EQ(errors.GetMessages().begin()->line, -1);
            EXPECT_TRUE(errors.HasErrors());
        }
    }
}

TEST(GpuProgramCreation, UsableTextsFollowTheRenderer)
{
    // CanUseProgramText takes no renderer, so the installed device has to supply it.
    ScopedRecordingDevice scoped(kGfxRendererOpenGLES);
    EXPECT_FALSE(CanUseProgramText("!!GLES x"));
    EXPECT_TRUE(CanUseProgramText("anything"));
    EXPECT_FALSE(CanUseProgramText("vs_2_0"));
}

// Built-in matrices go into numbered state slots that keep just the binding index, so the value
// list stays empty after the first call. Other names become values and are looked up by kind:
// _MyMatrix is found as a matrix but not as a vector.
TEST(GpuProgramParameters, StateMatricesAreBindingsNotValues)
{
    GpuProgramParameters params;
    EXPECT_TRUE(params.AddMatrixParam(3, "glstate_matrix_mvp", 4, 4));
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(params.GetStateMatrix(0).index, 3);
    params.AddMatrixParam(5, "_Object2World", 4, 4);
    EXPECT_EQ(params.GetStateMatrix(2).index, 5);
    params.AddVectorParam("_Color", 1, 4);
    params.AddMatrixParam(7, "_MyMatrix", 4, 4);
    params.AddTextureParam(0, "_MainTex", 2);
    EXPECT_EQ(params.GetValuesSize(), 16 + 64 + 80);
    EXPECT_EQ(params.FindVectorParam(FastPropertyName("_MyMatrix").index), nullptr);
    ASSERT_NE(params.FindMatrixParam(FastPropertyName("_MyMatrix").index), nullptr);
    EXPECT_EQ(params.FindMatrixParam(FastPropertyName("_MyMatrix").index)->index, 7);
    EXPECT_EQ(params.FindVectorParam(FastPropertyName("_Color").index)->index, 1);
    EXPECT_TRUE(params.IsReady());
}

// Position, colour and texture coordinate take 12 + 4 + 8 = 24 bytes, which puts colour at 12 and
// coordinates at 16 in each vertex. The second vertex starts at byte 24, so its first colour byte,
// 20, is at 36 and its u, 0.75, at 40.
TEST(VertexChannels, InterleavingFollowsChannelOrder)
{
    EXPECT_EQ(GetVertexChannelByteSize(kShaderChannelVertex), 12);
    EXPECT_EQ(GetVertexChannelByteSize(kShaderChannelColor), 4);
    EXPECT_EQ(GetVertexChannelByteSize(kShaderChannelTangent), 16);
    const float positions[] = {1, 2, 3, 4, 5, 6};
    const std::uint8_t colors[] = {10, 11, 12, 13, 20, 21, 22, 23};
    const float uvs[] = {0.5f, 0.25f, 0.75f, 1.0f};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = positions;
    data.channels[kShaderChannelColor] = colors;
    data.channels[kShaderChannelTexCoord0] = uvs;
    data.vertexCount = 2;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(data.GetVertexDataSize()));
    EXPECT_EQ(InterleaveVertexData(data, block.data()), 24);
    const VertexStreamPointers pointers =
        MakeInterleavedStreamPointers(data.GetChannelMask(), block.data());
    EXPECT_EQ(static_cast<std::uint8_t*>(pointers.channels[kShaderChannelColor]) - block.data(), 12);
    EXPECT_EQ(static_cast<std::uint8_t*>(pointers.channels[kShaderChannelTexCoord0]) - block.data(), 16);
    EXPECT_EQ(block[24 + 12], 20);
    float secondU = 0;
    std::memcpy(&secondU, block.data() + 24 + 16, sizeof(float));
    EXPECT_EQ(secondU, 0.75f);

    // Already interleaved at the device's stride: the same bytes come out.
    VertexBufferData packed;
    packed.channels[kShaderChannelVertex] = block.data();
    packed.channels[kShaderChannelColor] = block.data() + 12;
    packed.channels[kShaderChannelTexCoord0] = block.data() + 16;
    packed.stride = 24;
    packed.vertexCount = 2;
    std::vector<std::uint8_t> copy(block.size());
    EXPECT_EQ(InterleaveVertexData(packed, copy.data()), 24);
    EXPECT_EQ(copy, block);
}
} // namespace

// For 260 the next power is 512: the gap of 252 is capped at a quarter, 128. For 700 the gap to
// 1024 is 324, capped at 256. For 500 the gap is only 12, so the sixteenth wins, 31 after rounding
// down, and 1 MB rounds down to 0.
TEST(DeviceCaps, GraphicsMemoryIsEstimatedFromPhysicalMemory)
{
    struct Case
    {
        int physicalMB;
        int expectedMB;
    };
    // A power of two gives a sixteenth; otherwise the gap to the next power
    // (at most a quarter of it), but never less than a sixteenth.
    const Case cases[] = {{256, 16}, {1024, 64}, {260, 128}, {700, 256}, {500, 31}, {1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EstimateGraphicsMemoryMB(c.physicalMB), c.expectedMB) << c.physicalMB;
}
