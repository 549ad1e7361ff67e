/*
 * Draws a zero-size triangle with the shader variants of the loaded shaders, so that the driver
 * compiles them ahead of their first real use. WarmupAllShaders writes the triangle once, sets
 * simple matrices and walks shaders, subshaders and passes, with WarmupState carrying the shared
 * buffer and the sets of passes and programs already handled. Global keywords are restored after
 * each shader and the device matrices at the end.
 */
#include "Runtime/Camera/ShaderWarmup.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/PassState.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
// Every vertex channel, so any program finds its inputs.
constexpr std::uint32_t kAllChannels = 63;
constexpr int kTriangleVertices = 3;

struct WarmupState
{
    DynamicVBO& vbo;
    // Borrowed from WarmupShader, which owns the sheet; it is valid only while that shader is
    // being drawn.
    const Glazier::PropertySheet* sheet = nullptr;
    std::unordered_set<const Glazier::Pass*> passesSeen;
    std::unordered_set<const Glazier::Program*> programsSeen;
};

// The program whose variants cover the pass: the one with more of them, the
// fragment program on a tie.
const Glazier::Program* ProgramToWarm(const Glazier::Pass& pass)
{
    const Glazier::Program* vertex = pass.GetState().programs[Glazier::kPassProgramVertex];
    const Glazier::Program* fragment = pass.GetState().programs[Glazier::kPassProgramFragment];
    // With one program missing the other is used; with both missing the result is null, and
    // WarmupPass draws once without keywords.
    if (vertex == nullptr || fragment == nullptr)
        return vertex != nullptr ? vertex : fragment;
    return vertex->GetVariantCount() > fragment->GetVariantCount() ? vertex : fragment;
}

void DrawPass(Glazier::Pass& pass, WarmupState& state)
{
    if (const ChannelBindings* channels = pass.Apply(state.sheet))
        state.vbo.DrawChunk(*channels, 1);
}

// The variants drawn for the pass.
int WarmupPass(Glazier::Pass& pass, WarmupState& state)
{
    // The kind is tested first, so only normal passes enter the set; insert reports false for a
    // pass met before.
    if (pass.GetKind() != Glazier::kPassNormal || !state.passesSeen.insert(&pass).second)
        return 0;
    const Glazier::Program* program = ProgramToWarm(pass);
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    if (program == nullptr)
    {
        // Clears what an earlier variant left switched on.
        keywords.Reset();
        DrawPass(pass, state);
        return 1;
    }
    // Passes that share a program are covered by the first of them, under that pass's state.
    if (!state.programsSeen.insert(program).second)
        return 0;
    for (int variant = 0; variant < program->GetVariantCount(); ++variant)
    {
        // Replaces the whole global set before the pass is applied, so no keyword carries over
        // from the previous variant. A program with 8 variants gives 8 rounds and adds 8 to the
        // total.
        keywords = program->GetVariantKeywords(variant);
        DrawPass(pass, state);
    }
    return program->GetVariantCount();
}

int WarmupShader(const Shader& shader, WarmupState& state)
{
    const std::unique_ptr<Glazier::PropertySheet> sheet = shader.CreatePropertySheet();
    state.sheet = sheet.get();
    // A copy, not a reference, because the passes overwrite the global set.
    const ShaderKeywordSet savedKeywords = GetGlobalShaderKeywords();
    int combinations = 0;
    for (const auto& subShader : shader.GetIntShader()->GetSubShaders())
    {
        for (Glazier::Pass* pass : subShader->GetPasses())
            combinations += WarmupPass(*pass, state);
    }
    GetGlobalShaderKeywords() = savedKeywords;
    state.sheet = nullptr;
    return combinations;
}
} // namespace

void WarmupAllShaders()
{
    const double start = GetMonotonicTimeSeconds();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Leaves before any device matrix is changed, so there is nothing to restore.
    if (!vbo.GetChunk(kAllChannels, kTriangleVertices, 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    // One degenerate triangle: the driver compiles, nothing is drawn.
    std::memset(vertices, 0, static_cast<std::size_t>(GetVertexStrideForMask(kAllChannels) * kTriangleVertices));
    // Every draw that follows reuses this one chunk of three vertices and no indices.
    vbo.ReleaseChunk(kTriangleVertices, 0);

    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    LoadUnitOrtho(device, -1.0f, 100.0f, false);

    WarmupState state {vbo, nullptr, {}, {}};
    int shaders = 0;
    int combinations = 0;
    std::vector<int> shaderIDs;
    FindObjectIDsOfType(Shader::kClassID, &shaderIDs, false);
    for (int instanceID : shaderIDs)
    {
        // An ID may no longer lead to a loaded shader, and WarmupShader uses the internal shader
        // untested, so both are checked here; skipped shaders are not counted.
        const Shader* shader = DynamicCast<Shader>(LookUpLoadedObject(instanceID));
        if (shader == nullptr || shader->GetIntShader() == nullptr)
            continue;
        combinations += WarmupShader(*shader, state);
        ++shaders;
    }
    ConsolePrintf("Shader warmup: %i shaders %i combinations %.3fs\n", shaders, combinations,
                  GetMonotonicTimeSeconds() - start);
    RestoreDeviceMatrices(device, saved);
}
