/*
 * Turns a list of objects into sorted passes and draws them through a batcher with per-vertex
 * lights. Render runs three steps in a fixed order: Prepare picks a subshader, a light list and
 * the passes for each usable object, SortPasses orders those passes, and Draw walks them. The
 * steps share member arrays tied together by object index, and light lists are found by byte
 * offset into one shared block. Draw sets a pass up again only when its state differs from the
 * previous one, so the sort order decides how much is batched.
 */
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include <algorithm>
#include <cstring>

#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/LightModes.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPasses.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr std::size_t kInitialBlockBytes = 8192;
constexpr std::size_t kInitialBatchEntries = 128;
constexpr std::size_t kInitialObjects = 256;
constexpr int kMaxVertexLitLights = 8;

// Raised only while Draw submits its own passes and lowered around each renderable callback, so
// code reading IsVertexLitDrawing there gets false.
bool gVertexLitDrawing = false;

// The count, then the lights.
std::int32_t LightCountAt(const std::uint8_t* list)
{
    // The list is raw bytes, so the count is copied out rather than read through a cast pointer.
    std::int32_t count = 0;
    std::memcpy(&count, list, sizeof(count));
    return count;
}

Light* const* LightsAt(const std::uint8_t* list)
{
    // The lights start one pointer's width in, not right after the four-byte count. With 8-byte
    // pointers a list of two lights takes 24 bytes: count at 0, lights at 8 and 16.
    return reinterpret_cast<Light* const*>(list + sizeof(Light*));
}

struct VertexLitDrawState
{
    ObjectDrawState object;
    const std::uint8_t* lights = nullptr;

    // Both light pointers must be set. The counts are compared before the lights, so std::equal
    // cannot run past the shorter list. Order matters: the same lights ranked differently count as
    // a change.
    bool Matches(const VertexLitDrawState& other) const
    {
        const std::int32_t count = LightCountAt(lights);
        return object.Matches(other.object) && count == LightCountAt(other.lights) &&
               std::equal(LightsAt(lights), LightsAt(lights) + count, LightsAt(other.lights));
    }
};

bool HasLightmapTexture(const BaseRenderer& renderer)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const int index = renderer.GetLightmapIndex();
    // The negative test must come before the cast, which would turn -1 into a huge index. An index
    // in range still yields false when its texture no longer resolves.
    if (settings == nullptr || index < 0 || static_cast<std::size_t>(index) >= settings->GetLightmaps().size())
        return false;
    return settings->GetLightmaps()[static_cast<std::size_t>(index)].m_Lightmap.Resolve() != nullptr;
}

// Orders passes so that those able to share a setup end up next to each other. Zero means these
// keys cannot tell the two apart.
int CompareCommon(const RenderObjectData& a, const RenderObjectData& b, std::uint32_t pa, std::uint32_t pb)
{
    if (const int first = CompareFlagFirst(pa, pb, VertexLitRenderLoop::kFirstPassBit))
        return first;
    if (a.staticBatchID != b.staticBatchID)
        return a.staticBatchID < b.staticBatchID ? -1 : 1;
    // Both IDs are equal here, so this separates unbatched objects only. Two objects of batch 7
    // skip it and go straight to the material, whatever their slots.
    if (a.staticBatchID == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    if (const int materials = CompareInstanceIDs(a.material, b.material))
        return materials;
    if (PassIndexOf(pa) != PassIndexOf(pb))
        return PassIndexOf(pa) < PassIndexOf(pb) ? -1 : 1;
    return 0;
}
} // namespace

bool IsVertexLitDrawing()
{
    return gVertexLitDrawing;
}

void SetupVertexLitObjectLights(const LightManager& manager, const VisibleNode& node, bool lightmapped,
                                dynamic_array<std::uint8_t>& lightData, dynamic_array<std::uint8_t>& temp)
{
    // temp is used like a stack: results are appended past the current size and cut off again at
    // the end, so whatever the caller had in it survives.
    const std::size_t tempSize = temp.size();
    const TransformInfo& info = node.transformInfo;
    // The layer is the game object's, another object scattered over the heap.
    const std::uint32_t layerMask = manager.CanLightObjects() ? 1u << node.renderer->GetLayer() : 0u;
    int count = CollectObjectLights(manager, info.worldAABB, info.localAABB, info.worldMatrix, info.invScale,
                                    layerMask, temp, lightmapped);
    // Collected lights come ranked, so the cut drops the lowest ranked. With 12 collected and a
    // device limit of 4, min(12, 4, 8) keeps the first 4.
    count = std::min({count, GetGraphicsCaps().maxLights, kMaxVertexLitLights});
    const auto* ranked = reinterpret_cast<const ObjectLight*>(temp.data() + tempSize);
    // The count takes a pointer's room so the lights after it stay aligned.
    std::uint8_t* list = GrowLightBlock(lightData, sizeof(Light*) * (count + 1));
    const std::int32_t stored = count;
    // Clears the whole slot first, because the count fills only four bytes of it where pointers
    // are wider.
    std::memset(list, 0, sizeof(Light*));
    std::memcpy(list, &stored, sizeof(stored));
    auto* lights = reinterpret_cast<Light**>(list + sizeof(Light*));
    for (int index = 0; index < count; ++index)
        lights[index] = ranked[index].light;
    temp.SetSize(tempSize);
}

VertexLitRenderLoop::VertexLitRenderLoop()
{
    m_PerObject.Reserve(kInitialObjects);
    m_LightData.Reserve(kInitialBlockBytes);
    m_Temp.Reserve(kInitialBlockBytes);
    m_Batcher.Reserve(kInitialBatchEntries);
}

// The passes refer to objects by index, so the list must keep its order and size until Draw has
// finished.
void VertexLitRenderLoop::Render(RenderLoop& renderLoop, RenderObjectList& objects, bool opaque, bool linear)
{
    m_RenderLoop = &renderLoop;
    m_Objects = &objects;
    Prepare();
    SortPasses(opaque);
    Draw(ComputeSRGBWrite(renderLoop, linear));
}

void VertexLitRenderLoop::Prepare()
{
    GetGfxDevice().InvalidateTextureCombiners();
    m_PerObject.clear();
    m_Passes.clear();
    m_LightData.clear();
    m_Temp.clear();

    RenderSettings* settings = GetRenderSettings();
    const std::uint32_t availableOptions = GetAvailablePassOptions();
    const bool rgbm = UsesRGBMLightmapPasses();
    for (std::size_t k = 0; k < m_Objects->size(); ++k)
    {
        const RenderObjectData& object = (*m_Objects)[k];
        // Pushed before any skip so that record k always belongs to object k. A skipped object
        // keeps subshader -1 and gets no passes, so Draw never reads its defaults.
        m_PerObject.push_back(PerObject {1.0f, 0.0f, 0, -1});
        const Glazier::IntShader* shader = object.shader != nullptr ? object.shader->GetIntShader() : nullptr;
        if (shader == nullptr || settings == nullptr)
            continue;
        const VisibleNode& node = *object.node;
        const bool lightmapped = HasLightmapTexture(*node.renderer);
        const int tech = shader->GetChosenSubShader(VertexLitPathFor(lightmapped));
        if (tech < 0)
            continue;
        PerObject& record = m_PerObject[k];
        record.subShaderIndex = tech;
        // An offset rather than a pointer, since the block may move as later objects append their
        // lists.
        record.lightListOffset = static_cast<std::int32_t>(m_LightData.size());
        SetupVertexLitObjectLights(settings->GetLightManager(), node, lightmapped, m_LightData, m_Temp);
        record.invScale = node.transformInfo.invScale;
        record.lodFade = node.lodFade;
        const int vertexMode = VertexLightModeFor(lightmapped, rgbm);
        PushSelectedPasses(
            *shader->GetSubShaders()[tech], static_cast<int>(k), kFirstPassBit, kMultiPassBit,
            [availableOptions, vertexMode](std::uint32_t word) {
                // Keeps passes that always draw and those of the one mode fitting this object. A
                // lightmapped object on a device using RGBM passes thus takes VERTEXLMRGBM and
                // leaves VERTEX and VERTEXLM out.
                const int mode = Glazier::LightModeOfWord(word);
                return HasRequiredOptions(word, availableOptions) &&
                       (mode == Glazier::kLightModeAlways || mode == vertexMode);
            },
            m_Passes);
    }
}

void VertexLitRenderLoop::SortPasses(bool opaque)
{
    SortPhasePasses<CompareCommon>(m_Passes, *m_Objects, opaque);
}

// Needs the arrays filled by Prepare and sorted by SortPasses. It must not grow m_LightData,
// because the current and cached states point straight into it.
void VertexLitRenderLoop::Draw(bool srgbWrite)
{
    GfxDevice& device = GetGfxDevice();
    RenderSettings* settings = GetRenderSettings();
    RenderLoop& loop = *m_RenderLoop;
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    device.SetSRGBWrite(srgbWrite);
    gVertexLitDrawing = true;

    RenderableCalls renderables(loop.queueMin);
    int lastQueue = loop.queueMin;
    VertexLitDrawState cached;
    bool haveCached = false;
    int reuseCount = 0;
    const ChannelBindings* channels = nullptr;
    for (const RenderPassEntry& entry : m_Passes)
    {
        RenderObjectData& object = (*m_Objects)[entry.objectIndex];
        const PerObject& record = m_PerObject[entry.objectIndex];
        BaseRenderer& renderer = *object.node->renderer;
        // Entering a higher queue first lets the renderables up to that queue draw. With queueMin
        // 0 and a first object in queue 2000, those at 2000 and below are called before it. The
        // flush comes first so that batched objects of lower queues are drawn ahead of them.
        if (object.queue > lastQueue)
        {
            m_Batcher.Flush();
            gVertexLitDrawing = false;
            renderables.CallUpTo(object.queue);
            gVertexLitDrawing = true;
            reuseCount = 0;
            lastQueue = object.queue;
        }

        const int passIndex = PassIndexOf(entry.packed);
        const VertexLitDrawState state {
            ObjectDrawState(object, record.invScale, record.lodFade, record.subShaderIndex, passIndex),
            m_LightData.data() + record.lightListOffset};
        // While this loop draws, the device may skip a combiner set that looks repeated. Another
        // lightmap needs a real one, so the remembered set is dropped.
        if (haveCached && state.object.lightmapIndex != cached.object.lightmapIndex)
            device.InvalidateTextureCombiners();
        // An object outside any static batch that has several passes gets a full setup for each,
        // even when the state matches.
        const bool multiPass = object.staticBatchID == 0 && (entry.packed & kMultiPassBit) != 0;
        if (multiPass || !haveCached || !state.Matches(cached))
        {
            // Entries waiting in the batcher were added under the old state and must be drawn
            // before it is replaced.
            m_Batcher.Flush();
            cached = state;
            haveCached = true;
            reuseCount = 0;
        }
        else
            ++reuseCount;

        // The object's own matrix goes to the batcher with its entry below, so objects at
        // different places can share one setup.
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        SetObjectScaleAndLodFade(device, record.lodFade, record.invScale);
        if (renderer.ApplyCustomProperties(*object.material, object.shader, record.subShaderIndex))
        {
            m_Batcher.Flush();
            // No drawn object has a null material, so the next pass cannot match and is set up
            // without this renderer's properties.
            cached.object.material = nullptr;
            reuseCount = 0;
        }
        if (reuseCount == 0)
        {
            // A reused pass draws with the ambient its first draw loaded: nothing in between changes it.
            if (settings != nullptr)
                settings->ApplyAmbient();
            SetupObjectLightmaps(state.object, true);
            SetupVertexLightList(LightCountAt(state.lights), LightsAt(state.lights));
            // The bindings stay in use for the reused passes that follow. When they are null, this
            // pass and its reuses add nothing to the batcher.
            channels = object.material->SetPassWithShader(passIndex, *object.shader, record.subShaderIndex);
        }
        if (channels != nullptr)
        {
            const TransformInfo& info = object.node->transformInfo;
            m_Batcher.Add(renderer, object.subsetIndex, channels, info.worldMatrix,
                          static_cast<int>(info.transformType));
        }
    }

    // The last batch is drawn while the flag and the sRGB write still hold. Both are then reset
    // and the camera's view matrix restored before the remaining renderables run.
    m_Batcher.Flush();
    gVertexLitDrawing = false;
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    renderables.CallRemaining(loop.queueMax);
}
