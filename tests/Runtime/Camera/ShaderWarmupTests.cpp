/*
 * Runs the shader warmup on a recording device and checks which keyword combinations it draws,
 * what totals it prints and what state it puts back. Shaders are built from generated text whose
 * keywords tell vertex and fragment variants apart. The warmup covers shaders beyond those a test
 * adds, so counts are compared as differences between a run before and a run after. The device's
 * chunk recorder holds the evidence: requested format, written bytes and the keywords at each
 * draw.
 */
#include "Runtime/Camera/ShaderWarmup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "External/glazier/Library/IntShader.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class FakeGpuProgram final : public GpuProgram
{
public:
    void ApplyForDraw() override {}
};

// Compiles every GL ES program text and notes the global keywords of each
// draw of the dynamic chunk.
class WarmupDevice final : public RecordingGfxDevice
{
public:
    class ChunkRecorder final : public DynamicVBO
    {
    public:
        bool GetChunk(std::uint32_t channelMask, int vertexCount, int, int renderMode, void** outVertices,
                      void** outIndices) override
        {
            if (refuse)
                return false;
            channels = channelMask;
            mode = renderMode;
            // Gives 64 bytes per vertex, prefilled with 0xCD, so a test can tell written bytes
            // from untouched ones.
            vertices.assign(static_cast<std::size_t>(vertexCount * 64), 0xCD);
            *outVertices = vertices.data();
            *outIndices = nullptr;
            return true;
        }
        void ReleaseChunk(int actualVertices, int) override { released = actualVertices; }
        // Stores a copy of the set in force at this draw, since the warmup restores the global
        // keywords before it returns.
        void DrawChunk(const ChannelBindings&, int) override { drawnKeywords.push_back(GetGlobalShaderKeywords()); }

        bool refuse = false;
        std::uint32_t channels = 0;
        int mode = -1;
        int released = 0;
        std::vector<std::uint8_t> vertices;
        std::vector<ShaderKeywordSet> drawnKeywords;
    };

    GpuProgram* CreateGpuProgram(Glazier::SubProgram*, const std::string&, ShaderErrors&) override
    {
        return new FakeGpuProgram();
    }
    DynamicVBO& GetDynamicVBO() override { return chunks; }

    ChunkRecorder chunks;
};

// Numbering starts at 1: prefix WV with count 2 gives keywords WV1 and WV2, with texts !!GLESWV1
// and !!GLESWV2.
std::string Variants(const char* prefix, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "SubProgram \"gles \" { Keywords { \"" + std::string(prefix) + std::to_string(i) + "\" } \"!!GLES" +
                prefix + std::to_string(i) + "\" } ";
    return text;
}

// Vertex and fragment variants use separate keywords, so the keywords seen at a draw show which
// program's variants were walked.
std::string ProgramPass(int vertexVariants, int fragmentVariants)
{
    return "Pass { Program \"vp\" { " + Variants("WV", vertexVariants) + "} Program \"fp\" { " +
           Variants("WF", fragmentVariants) + "} } ";
}

// Fields keep -1 when the printed line doesn't match.
struct WarmupLine
{
    int shaders = -1;
    int combinations = -1;
};

WarmupLine RunWarmup()
{
    testing::internal::CaptureStdout();
    WarmupAllShaders();
    const std::string output = testing::internal::GetCapturedStdout();
    WarmupLine line;
    double seconds = -1.0;
    // sscanf stops at the first mismatch and the seconds come last, so a value other than -1 means
    // all three numbers were parsed.
    std::sscanf(output.c_str(), "Shader warmup: %d shaders %d combinations %lfs", &line.shaders, &line.combinations,
                &seconds);
    EXPECT_GE(seconds, 0.0) << output;
    EXPECT_EQ(output.back(), '\n');
    return line;
}

class ShaderWarmupTest : public ::testing::Test
{
protected:
    ShaderWarmupTest() { SetGfxDevice(&device); }
    // Shaders go while the device is still installed, and the device is uninstalled before the
    // member itself is destroyed.
    ~ShaderWarmupTest() override
    {
        for (Shader* shader : m_Shaders)
            DestroySingleObject(shader);
        SetGfxDevice(nullptr);
    }
    Shader* AddShader(const std::string& body)
    {
        // Named by the number of shaders so far, so a test's first is Warm0, which a later shader
        // can name as its fallback.
        Material* material =
            Material::CreateWithShaderText("Shader \"Warm" + std::to_string(m_Shaders.size()) + "\" { " + body + "}", 0);
        m_Shaders.push_back(material->GetShader());
        DestroySingleObject(material);
        return m_Shaders.back();
    }

    WarmupDevice device;

private:
    std::vector<Shader*> m_Shaders;
};

TEST_F(ShaderWarmupTest, EachPassCountsTheVariantsOfItsRicherProgramOnce)
{
    DeviceCaps& caps = GetGraphicsCaps();
    const bool hadRenderToTexture = caps.hasRenderToTexture;
    caps.hasRenderToTexture = true;
    const WarmupLine before = RunWarmup();
    const std::size_t drawsBefore = device.chunks.drawnKeywords.size();
    // 4 + 4 variants: the fragment program's 4; a fixed-function pass: 1; a grab pass: 0.
    AddShader("SubShader { " + ProgramPass(4, 4) + "Pass { } GrabPass { } }");
    // 3 vertex against 2 fragment variants: the vertex program's 3.
    AddShader("SubShader { " + ProgramPass(3, 2) + "}");
    caps.hasRenderToTexture = hadRenderToTexture;
    const WarmupLine after = RunWarmup();
    EXPECT_EQ(after.shaders - before.shaders, 2);
    EXPECT_EQ(after.combinations - before.combinations, 4 + 1 + 3);
    // The recorder holds the draws of both runs. Those of the second must equal the total it
    // printed, which still includes shaders that were there before.
    EXPECT_EQ(device.chunks.drawnKeywords.size() - drawsBefore, static_cast<std::size_t>(after.combinations));

    // Each name must turn up exactly once. WF1 and WF4 come from the first shader, WV1 and WV3
    // from the second. If the warmup also walked the poorer program, or the other one on a tie,
    // WF1 or WV1 would appear twice. Sorting removes the draw order from the comparison.
    std::vector<std::string> drawnWith;
    for (const ShaderKeywordSet& keywords : device.chunks.drawnKeywords)
        for (const char* name : {"WF1", "WF4", "WV1", "WV3"})
            if (keywords.IsEnabled(GetOrCreateShaderKeyword(name)))
                drawnWith.push_back(name);
    std::sort(drawnWith.begin(), drawnWith.end());
    EXPECT_EQ(drawnWith, (std::vector<std::string> {"WF1", "WF4", "WV1", "WV3"}));
}

TEST_F(ShaderWarmupTest, PassesSharedWithAFallbackAreWarmedOnce)
{
    Object* previousMapper = GetGlobalManagerTable().managers[kScriptMapperSlot];
    ScriptMapper* mapper = NewTestObject<ScriptMapper>();
    SetGlobalManager(kScriptMapperSlot, mapper);
    const WarmupLine before = RunWarmup();
    // Has to be in the mapper before the next shader is created, because that one looks up its
    // fallback by name.
    mapper->AddShader(AddShader("SubShader { " + ProgramPass(2, 3) + "}"));
    // Its own fixed-function pass, then the first shader's pass again.
    const Shader* withFallback = AddShader("SubShader { Pass { } } Fallback \"Warm0\"");
    ASSERT_EQ(withFallback->GetIntShader()->GetSubShaders().size(), 2u);
    const WarmupLine after = RunWarmup();
    EXPECT_EQ(after.shaders - before.shaders, 2);
    // Three variants and one fixed-function pass. Warming the shared pass again through the
    // fallback would make it seven.
    EXPECT_EQ(after.combinations - before.combinations, 3 + 1);
    SetGlobalManager(kScriptMapperSlot, previousMapper);
    DestroySingleObject(mapper);
}

TEST_F(ShaderWarmupTest, TheChunkIsOneZeroTriangleAndKeywordsAndMatricesAreRestored)
{
    AddShader("SubShader { " + ProgramPass(2, 2) + "}");
    const ShaderKeywordSet keywords(0x5);
    GetGlobalShaderKeywords() = keywords;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    device.SetWorldMatrix(world.GetPtr());
    DeviceMatrices before;
    SaveDeviceMatrices(device, before);

    RunWarmup();
    EXPECT_EQ(device.chunks.channels, 63u);
    EXPECT_EQ(device.chunks.mode, 1);
    EXPECT_EQ(device.chunks.released, 3);
    // Three vertices of 60 bytes lie packed in the first 180 bytes and must be zero. The last 12
    // of the 192 keep the 0xCD fill, which shows that nothing was written past the triangle.
    for (int i = 0; i < 3 * 64; ++i)
        ASSERT_EQ(device.chunks.vertices[static_cast<std::size_t>(i)], i < 3 * 60 ? 0 : 0xCD) << i;
    EXPECT_EQ(GetGlobalShaderKeywords(), keywords);
    DeviceMatrices after;
    SaveDeviceMatrices(device, after);
    EXPECT_TRUE(CompareApproximately(after.world, before.world, 1e-6f));
    EXPECT_TRUE(CompareApproximately(after.view, before.view, 1e-6f));
    EXPECT_TRUE(CompareApproximately(after.projection, before.projection, 1e-6f));
    // The keywords are global and would carry over into later tests.
    GetGlobalShaderKeywords().Reset();
}

TEST_F(ShaderWarmupTest, ARefusedChunkEndsTheWarmupSilently)
{
    AddShader("SubShader { Pass { } }");
    device.chunks.refuse = true;
    // RunWarmup can't be used here, as it expects a printed line and a refused chunk prints
    // nothing.
    testing::internal::CaptureStdout();
    WarmupAllShaders();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(device.chunks.drawnKeywords.empty());
}
} // namespace
