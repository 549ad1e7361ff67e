/*
 * Draws one phase of a camera's objects, opaque or transparent, in three steps that must run in
 * order: Prepare, SortPasses, Draw. Prepare picks a technique and builds a light block for each
 * object it can draw and appends the selected passes to m_Passes. Sorting moves only those
 * entries, which find their object and record again by index. Draw walks them in order, reloads
 * lights, lightmaps and the material pass where the state differs from the cached one, and feeds
 * the draws to the batcher. Additive passes bypass the batcher and are drawn once per light.
 */
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include <cmath>
#include <cstring>

#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/LightModes.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderKeywords.h"
#include "Runtime/Camera/RenderLoops/ForwardLights.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPasses.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr std::size_t kInitialBlockBytes = 8192;
constexpr std::size_t kInitialBatchEntries = 128;
constexpr float kFadeTolerance = 1e-6f;
// Lightmap settings mode with near and far lightmaps.
constexpr int kDualLightmapsMode = 1;
// Index for GetChosenSubShader, next to the 0 and 1 from VertexLitPathFor. It is not the
// renderingPath number of DoRenderLoop, where 2 means the pre-pass.
constexpr int kForwardPath = 2;

bool SameLights(const ForwardObjectLights& a, const ForwardObjectLights& b)
{
    if (&a == &b)
        return true;
    // The counts are compared before std::equal runs, since it walks addCount + vertexCount
    // pointers in both blocks. The coefficients are compared bit for bit, so 0.0 and -0.0 count as
    // different, which costs only a reload.
    return a.mainLight == b.mainLight && a.addCount == b.addCount && a.vertexCount == b.vertexCount &&
           std::memcmp(a.sh, b.sh, sizeof(a.sh)) == 0 && std::fabs(a.addFade - b.addFade) < kFadeTolerance &&
           std::fabs(a.vertexFade - b.vertexFade) < kFadeTolerance &&
           std::equal(a.GetLights(), a.GetLights() + a.addCount + a.vertexCount, b.GetLights());
}

struct ForwardDrawState
{
    ObjectDrawState object;
    int lightMode = -1;
    const ForwardObjectLights* lights = nullptr;

    // The light blocks are compared last, only when all else agrees. A default-constructed state
    // has no lights and so matches nothing.
    bool Matches(const ForwardDrawState& other) const
    {
        return lightMode == other.lightMode && object.Matches(other.object) && lights != nullptr &&
               other.lights != nullptr && SameLights(*lights, *other.lights);
    }
};

// Which of the object's passes the forward path draws.
struct ForwardPassFilter
{
    std::uint32_t availableOptions;
    bool vertexLitOnly;
    bool hasAdditive;
    int vertexMode;

    bool Selects(std::uint32_t lightModeWord) const
    {
        if (!HasRequiredOptions(lightModeWord, availableOptions))
            return false;
        const int mode = Glazier::LightModeOfWord(lightModeWord);
        if (mode == Glazier::kLightModeAlways)
            return true;
        if (vertexLitOnly)
            return mode == vertexMode;
        // FORWARDADD counts only when the object has additive lights. An object with one base and
        // one additive pass and addCount 0 thus selects a single pass, gets no kMultiPassBit and
        // stays open to batching.
        return mode == Glazier::kLightModeForwardBase || (mode == Glazier::kLightModeForwardAdd && hasAdditive);
    }
};

// The order within a queue (and, for transparent objects, a distance):
// first passes, static batches, materials, pass index.
int CompareCommon(const RenderObjectData& a, const RenderObjectData& b, std::uint32_t pa, std::uint32_t pb)
{
    // Outranks everything below, so in one opaque queue objects A and B with two passes each draw
    // as A0, B0, then A1, B1. Transparent objects are split by distance first, which keeps A0 and
    // A1 together unless B lies at the same distance.
    if (const int first = CompareFlagFirst(pa, pb, ForwardRenderLoop::kFirstPassBit))
        return first;
    if (a.staticBatchID != b.staticBatchID)
        return a.staticBatchID > b.staticBatchID ? -1 : 1;
    if (a.staticBatchID == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    if (const int materials = CompareShaderThenMaterial(a, b))
        return materials;
    if (PassIndexOf(pa) != PassIndexOf(pb))
        return PassIndexOf(pa) < PassIndexOf(pb) ? -1 : 1;
    return 0;
}
} // namespace

ForwardRenderLoop::ForwardRenderLoop()
{
    m_LightData.Reserve(kInitialBlockBytes);
    m_Temp.Reserve(kInitialBlockBytes);
    m_Batcher.Reserve(kInitialBatchEntries);
}

void ForwardRenderLoop::Render(RenderLoop& renderLoop, RenderObjectList& objects, bool opaque, bool linear)
{
    m_RenderLoop = &renderLoop;
    m_Objects = &objects;
    Prepare(linear);
    SortPasses(opaque);
    Draw(ComputeSRGBWrite(renderLoop, linear));
}

const ForwardObjectLights& ForwardRenderLoop::LightsOf(const PerObject& record) const
{
    // The reference points into m_LightData and holds only until the next append, which can move
    // the storage; records therefore keep byte offsets.
    return *reinterpret_cast<const ForwardObjectLights*>(m_LightData.data() + record.lightDataOffset);
}

void ForwardRenderLoop::Prepare(bool linear)
{
    m_PerObject.clear();
    m_Passes.clear();
    m_LightData.clear();
    m_Temp.clear();

    RenderSettings* settings = GetRenderSettings();
    const QualitySettings* quality = GetQualitySettings();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    ForwardLightOptions options;
    options.pixelLightCount = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    options.dualLightmaps = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
    if (settings != nullptr)
        options.ambient = linear ? settings->GetAmbientLightInActiveColorSpace() : settings->GetAmbientLight();
    const std::uint32_t availableOptions = GetAvailablePassOptions();
    const bool rgbm = UsesRGBMLightmapPasses();

    for (std::size_t k = 0; k < m_Objects->size(); ++k)
    {
        const RenderObjectData& object = (*m_Objects)[k];
        // One record per object, pushed before any continue, keeps m_PerObject[k] in step with
        // m_Objects[k]. A skipped object keeps subShaderIndex -1 and adds no passes, so Draw does
        // not look its record up.
        m_PerObject.push_back(PerObject {1.0f, 0.0f, 0, -1});
        const Glazier::IntShader* shader = object.shader != nullptr ? object.shader->GetIntShader() : nullptr;
        if (shader == nullptr || settings == nullptr)
            continue;
        const VisibleNode& node = *object.node;
        options.lightmapped = node.renderer->IsLightmapped();
        int tech = shader->GetChosenSubShader(kForwardPath);
        options.vertexLitOnly = tech < 0;
        if (options.vertexLitOnly)
        {
            tech = shader->GetChosenSubShader(VertexLitPathFor(options.lightmapped));
            if (tech < 0)
                continue;
            // options is shared by all objects of the loop, so the flag left by the previous one
            // must be overwritten here.
            options.noAdditiveLights = false;
        }
        else
            options.noAdditiveLights = !shader->GetSubShaders()[tech]->HasForwardAdd();

        PerObject& record = m_PerObject[k];
        record.subShaderIndex = tech;
        record.lightDataOffset = static_cast<std::int32_t>(
            SetupForwardObjectLights(settings->GetLightManager(), node, options, m_LightData, m_Temp));
        record.invScale = node.transformInfo.invScale;
        record.lodFade = node.lodFade;
        const ForwardPassFilter filter {availableOptions, options.vertexLitOnly, LightsOf(record).addCount != 0,
                                        VertexLightModeFor(options.lightmapped, rgbm)};
        PushSelectedPasses(*shader->GetSubShaders()[tech], static_cast<int>(k), kFirstPassBit, kMultiPassBit,
                           [&filter](std::uint32_t word) { return filter.Selects(word); }, m_Passes);
    }
}

void ForwardRenderLoop::SortPasses(bool opaque)
{
    SortPhasePasses<CompareCommon>(m_Passes, *m_Objects, opaque);
}

void ForwardRenderLoop::Draw(bool srgbWrite)
{
    GfxDevice& device = GetGfxDevice();
    RenderSettings* settings = GetRenderSettings();
    RenderLoop& loop = *m_RenderLoop;
    SetNoShadowKeywords();
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    device.SetSRGBWrite(srgbWrite);

    RenderableCalls renderables(loop.queueMin);
    int lastQueue = loop.queueMin;
    ForwardDrawState cached;
    bool haveCached = false;
    int reuseCount = 0;
    const ChannelBindings* channels = nullptr;
    for (const RenderPassEntry& entry : m_Passes)
    {
        RenderObjectData& object = (*m_Objects)[entry.objectIndex];
        const PerObject& record = m_PerObject[entry.objectIndex];
        const ForwardObjectLights& lights = LightsOf(record);
        BaseRenderer& renderer = *object.node->renderer;
        if (object.queue > lastQueue)
        {
            // The collected draws go out before the renderables are called. With lastQueue 0 and a
            // first object at queue 2000, renderables keyed 0 to 2000 run before that object is
            // drawn.
            m_Batcher.Flush();
            renderables.CallUpTo(object.queue);
            reuseCount = 0;
            lastQueue = object.queue;
        }

        const int passIndex = PassIndexOf(entry.packed);
        const int lightMode = PassLightModeOf(entry.packed);
        const ForwardDrawState state {
            ObjectDrawState(object, record.invScale, record.lodFade, record.subShaderIndex, passIndex), lightMode,
            &lights};
        const bool multiPass = object.staticBatchID == 0 && (entry.packed & kMultiPassBit) != 0;
        // Additive passes always land here, and their light mode stays in cached, so a base pass
        // that follows one cannot match and loads its own lights. The comparison is with the state
        // last loaded, not with the previous object, so differences within the tolerances do not
        // add up along a run.
        if (multiPass || lightMode == Glazier::kLightModeForwardAdd || !haveCached || !state.Matches(cached))
        {
            m_Batcher.Flush();
            cached = state;
            haveCached = true;
            reuseCount = 0;
        }
        else
            ++reuseCount;

        // Goes straight to the device, so it has to follow the flush above: draws of another state
        // still waiting in the batcher would otherwise be issued with this object's values.
        SetObjectScaleAndLodFade(device, record.lodFade, record.invScale);
        if (renderer.ApplyCustomProperties(*object.material, object.shader, record.subShaderIndex))
        {
            m_Batcher.Flush();
            // A null material matches no listed object, so the next entry reloads its pass instead
            // of inheriting these properties; the zero count makes this entry reload as well.
            cached.object.material = nullptr;
            reuseCount = 0;
        }
        // A reused pass draws with the ambient its first draw loaded: nothing in between changes it.
        if (settings != nullptr && (reuseCount == 0 || lightMode == Glazier::kLightModeForwardAdd))
            settings->ApplyAmbient();

        const TransformInfo& info = object.node->transformInfo;
        if (lightMode == Glazier::kLightModeForwardAdd)
        {
            Light* const* additive = lights.GetLights();
            for (int k = 0; k < lights.addCount; ++k)
            {
                // Only the last additive light is cross-faded: with addCount 3 and addFade 0.4 the
                // three draws use 1, 1 and 0.4.
                additive[k]->SetupForwardAddLight(k == lights.addCount - 1 ? lights.addFade : 1.0f);
                const ChannelBindings* addChannels =
                    object.material->SetPassWithShader(passIndex, *object.shader, record.subShaderIndex);
                if (addChannels == nullptr)
                    continue;
                LoadWorldMatrixWithType(info.worldMatrix, static_cast<int>(info.transformType));
                renderer.Render(object.subsetIndex, *addChannels);
            }
            continue;
        }

        if (reuseCount == 0)
        {
            switch (lightMode)
            {
                case Glazier::kLightModeAlways:
                {
                    // Always passes get no lights and zero SH; otherwise they would keep whatever
                    // an earlier entry loaded.
                    device.DisableLights(0);
                    const float zeroSH[kSHCoefficientCount] = {};
                    SetSHConstants(zeroSH);
                    SetupObjectLightmaps(state.object, false);
                    break;
                }
                case Glazier::kLightModeVertex:
                case Glazier::kLightModeVertexLM:
                case Glazier::kLightModeVertexLMRGBM:
                    // An earlier draw can leave its object's matrix on the device, so the lights
                    // are set up under identity.
                    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                    SetupObjectLightmaps(state.object, true);
                    SetupVertexLightList(lights.vertexCount, lights.GetLights() + lights.addCount);
                    break;
                case Glazier::kLightModeForwardBase:
                    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                    SetupForwardBaseLights(lights);
                    SetupObjectLightmaps(state.object, false);
                    break;
                default: break;
            }
            // Reused entries keep this pointer, so a null result here skips them too.
            channels = object.material->SetPassWithShader(passIndex, *object.shader, record.subShaderIndex);
        }
        if (channels != nullptr)
            m_Batcher.Add(renderer, object.subsetIndex, channels, info.worldMatrix,
                          static_cast<int>(info.transformType));
    }

    m_Batcher.Flush();
    SetNoShadowKeywords();
    renderables.CallRemaining(loop.queueMax);
    // Off on return; DoRenderLoop sets it again itself for the skybox.
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
}
