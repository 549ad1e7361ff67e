/*
 * Runs one camera's frame: light culling, opaque objects, skybox, image filters, transparent
 * objects, then the end of culling. DoRenderLoop sorts the material slots of the visible nodes
 * into two lists by queue and hands each list to the vertex-lit or the forward loop, with the
 * phase's queue range in queueMin and queueMax. The forward loop in turn calls the helpers further
 * down to compare state, load lightmaps and vertex lights, and run the renderables that fall
 * between queues. Shader replacement is a separate path that builds and sorts its own list and
 * uses no RenderLoop.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/LightModes.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderKeywords.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Compared exactly in SetObjectScaleAndLodFade, so a node without a fade must carry this very
// float; 1.0 would turn the keyword on.
constexpr float kNoLodFade = 0.999f;
constexpr float kInvScaleTolerance = 1e-6f;
// One sixteenth: fades 0.50 and 0.55 can share a state, 0.50 and 0.60 cannot.
constexpr float kLodFadeTolerance = 0.0625f;
// Transparency sort modes of the camera.
constexpr int kSortPerspective = 1;
constexpr int kSortOrthographic = 2;
constexpr int kPrePassPath = 2;

int gLodFadeKeyword = -1;

// Row 2 of the world-to-camera matrix applied to a point.
float ViewDepth(const Matrix4x4f& worldToCamera, const Vector3f& p)
{
    // The matrix is stored by columns, so row 2 sits at elements 2, 6, 10 and 14. Points farther
    // ahead of the camera give smaller values.
    const float* m = worldToCamera.GetPtr();
    return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

Material* ResolveSlotMaterial(const BaseRenderer& renderer, int slot)
{
    // An empty slot yields the blank material, so the callers use the result without a null check.
    Material* material = renderer.GetMaterial(slot).Resolve();
    return material != nullptr ? material : Material::GetBlankMaterial();
}

void PrepareLoop(RenderLoop& loop)
{
    Camera& camera = loop.camera;
    loop.worldToCamera = camera.GetWorldToCameraMatrix();
    loop.cameraPosition = camera.GetWorldPosition();
    const int sortMode = camera.GetTransparencySortMode();
    // An explicit mode wins; any other value follows the camera's own projection.
    loop.orthographicSort = sortMode == kSortOrthographic || (sortMode != kSortPerspective && camera.GetOrthographic());
    // The entries point at the nodes of the last call, so they are dropped before the lists are
    // rebuilt.
    loop.opaqueObjects.clear();
    loop.transparentObjects.clear();
}

void StartLightCulling(RenderLoop& loop, LightManager& manager)
{
    // Needs the cameraPosition that PrepareLoop stored, and fills loop.lightCullParameters, from
    // which the culling view is copied.
    SetupShadowCullData(loop.camera, loop.cameraPosition, loop.lightCullParameters);
    const ShadowCullData& data = loop.lightCullParameters;
    LightCullingView view;
    view.eyePosition = data.eyePosition;
    view.viewDirection = data.viewDirection;
    view.farPlane = data.farPlane;
    std::copy(std::begin(data.cameraCullPlanes), std::end(data.cameraCullPlanes), view.cullPlanes);
    manager.CullLights(view);
}

void BuildObjectLists(RenderLoop& loop, VisibleNodes& nodes)
{
    for (VisibleNode& node : nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const Vector3f centre = node.transformInfo.worldAABB.m_Center;
        // Both measures fall with distance, so ascending order is farthest first: in perspective,
        // centres 3 and 5 units away give -9 and -25. A positive sort bias lowers the value and
        // makes the object count as farther.
        float distance = 0.0f;
        if (loop.orthographicSort)
            distance = ViewDepth(loop.worldToCamera, centre);
        else
            distance = -SqrMagnitude(centre - loop.cameraPosition);
        const float sortDistance = distance - renderer->GetSortBias();
        const int staticBatchID = renderer->GetStaticBatchIndex();
        const int slotCount = renderer->GetMaterialCount();
        for (int slot = 0; slot < slotCount; ++slot)
        {
            Material* material = ResolveSlotMaterial(*renderer, slot);
            const int queue = material->GetRenderQueue();
            // One entry per material slot, each pointing at its node, so the nodes must stay in
            // place until both phases are drawn.
            const RenderObjectData object {material,
                                           static_cast<std::int16_t>(queue),
                                           static_cast<std::uint16_t>(renderer->GetSubsetIndex(slot)),
                                           slot,
                                           staticBatchID,
                                           sortDistance,
                                           &node,
                                           material->GetShader()};
            (queue > kOpaqueQueueLast ? loop.transparentObjects : loop.opaqueObjects).push_back(object);
        }
    }
}

void DrawObjects(RenderLoop& loop, int path, RenderObjectList& objects, bool opaque, bool linear)
{
    // Any path other than 0 takes the forward loop, including the pre-pass path when the
    // transparent objects are drawn.
    if (path == 0)
        loop.vertexLitLoop->Render(loop, objects, opaque, linear);
    else
        loop.forwardLoop->Render(loop, objects, opaque, linear);
}
} // namespace

RenderLoop::RenderLoop(Camera& owner)
    : camera(owner), forwardLoop(std::make_unique<ForwardRenderLoop>()),
      vertexLitLoop(std::make_unique<VertexLitRenderLoop>())
{
}

RenderLoop::~RenderLoop() = default;

void DoRenderLoop(RenderLoop& loop, int renderingPath, VisibleNodes& nodes)
{
    RenderSettings* settings = GetRenderSettings();
    PrepareLoop(loop);
    // Without render settings there is no light manager; both this start and the matching
    // EndLightCulling below are then left out.
    if (settings != nullptr)
        StartLightCulling(loop, settings->GetLightManager());
    BuildObjectLists(loop, nodes);

    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    loop.queueMin = 0;
    // An exclusive bound: renderables keyed exactly kTransparentQueueFirst are left for the second
    // phase, whose lower_bound starts at that key.
    loop.queueMax = kTransparentQueueFirst;
    if (renderingPath == kPrePassPath)
        LogConsoleMessage("Pre-pass rendering loop should never happen on this platform!", 0,
                          "Runtime/Camera/RenderLoops/RenderLoopPrivate", 382, kLogError);
    else
        DrawObjects(loop, renderingPath, loop.opaqueObjects, true, linear);

    GfxDevice& device = GetGfxDevice();
    // The forward loop ends with sRGB writes off, so linear rendering has to switch them on again
    // for the skybox.
    device.SetSRGBWrite(linear);
    loop.camera.RenderSkybox();
    device.SetSRGBWrite(false);

    // Placed between the phases, so these filters work on the opaque objects and the skybox,
    // before any listed transparent object is drawn.
    RenderImageFilters(loop.camera, loop.imageFilters, loop.camera.GetTargetTexture(), true);

    loop.queueMin = kTransparentQueueFirst;
    loop.queueMax = kQueueEnd;
    DrawObjects(loop, renderingPath, loop.transparentObjects, false, linear);

    if (settings != nullptr)
        settings->GetLightManager().EndLightCulling();
}

void ReleaseTempBuffers(RenderLoop& loop)
{
    RenderBufferManager* buffers = GetRenderBufferManager();
    // Null slots are skipped, and without a manager no buffer is returned. The array and the count
    // are cleared either way, so a second call releases nothing.
    for (int index = 0; index < loop.tempBufferCount; ++index)
        if (buffers != nullptr && loop.tempBuffers[index] != nullptr)
            buffers->ReleaseTempBuffer(loop.tempBuffers[index]);
    std::fill(std::begin(loop.tempBuffers), std::end(loop.tempBuffers), nullptr);
    loop.tempBufferCount = 0;
}

void RenderSceneShaderReplacement(VisibleNodes& nodes, Shader& replacement, const std::string& tag)
{
    struct Entry
    {
        float viewZ;
        int subShaderIndex;
        Material* material;
        VisibleNode* node;
        int materialIndex;
    };
    const Glazier::IntShader* replacementShader = replacement.GetIntShader();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (replacementShader == nullptr || camera == nullptr)
        return;
    const bool tagIsEmpty = tag.empty();
    const int tagID = tagIsEmpty ? -1 : TagNameToID(tag);
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();

    std::vector<Entry> entries;
    entries.reserve(nodes.size() / 4);
    for (VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        const float viewZ = ViewDepth(worldToCamera, node.transformInfo.worldAABB.m_Center);
        for (int slot = 0; slot < node.renderer->GetMaterialCount(); ++slot)
        {
            Material* material = ResolveSlotMaterial(*node.renderer, slot);
            // An empty tag takes subshader 0 of the replacement for every slot, whatever the
            // material's own shader is.
            int subShaderIndex = 0;
            if (!tagIsEmpty)
            {
                const Shader* shader = material->GetShader();
                const Glazier::IntShader* own = shader != nullptr ? shader->GetIntShader() : nullptr;
                // With a tag, a slot is drawn only if its own shader carries that tag and the
                // replacement has a subshader with the same value; otherwise it is left out.
                const int value = own != nullptr ? own->GetTag(tagID, true) : -1;
                if (value < 0)
                    continue;
                subShaderIndex = replacementShader->FindSubShaderWithTagValue(tagID, value);
                if (subShaderIndex < 0)
                    continue;
            }
            entries.push_back(Entry {viewZ, subShaderIndex, material, &node, slot});
        }
    }
    // Grouped by subshader, then nearest first: view depth is negative ahead of the camera, so -2
    // comes before -7. The stable sort keeps the slots of one node in order within a subshader.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.subShaderIndex != b.subShaderIndex)
            return a.subShaderIndex < b.subShaderIndex;
        return a.viewZ > b.viewZ;
    });

    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const Entry& entry : entries)
    {
        device.SetInverseScale(1.0f);
        const auto& subShader = *replacementShader->GetSubShaders()[entry.subShaderIndex];
        const int passCount = static_cast<int>(subShader.GetPasses().size());
        for (int pass = 0; pass < passCount; ++pass)
        {
            // The slot's own material is set up with the replacement's technique; a null result
            // skips only this pass.
            const ChannelBindings* channels =
                entry.material->SetPassWithShader(pass, replacement, entry.subShaderIndex);
            if (channels == nullptr)
                continue;
            const TransformInfo& info = entry.node->transformInfo;
            LoadWorldMatrixWithType(info.worldMatrix, static_cast<int>(info.transformType));
            entry.node->renderer->Render(entry.node->renderer->GetSubsetIndex(entry.materialIndex), *channels);
        }
    }
}

void RegisterLodFadeKeyword()
{
    gLodFadeKeyword = GetOrCreateShaderKeyword("ENABLE_LOD_FADE");
}

void SetObjectScaleAndLodFade(GfxDevice& device, float lodFade, float invScale)
{
    device.SetInverseScale(invScale);
    // A reference into the device's parameters, written in place; w is not touched here.
    Vector4f& scale = device.GetBuiltinParamValues().GetVectorParam(kBuiltinVectorScale);
    scale.x = 0.0f;
    scale.y = 0.0f;
    scale.z = lodFade;
    if (lodFade == kNoLodFade)
        GetGlobalShaderKeywords().Disable(gLodFadeKeyword);
    else
        GetGlobalShaderKeywords().Enable(gLodFadeKeyword);
}

void SetupVertexLightList(int count, Light* const* lights)
{
    GfxDevice& device = GetGfxDevice();
    // Clamped to what the device supports: with 6 lights and maxLights 4 only the first four are
    // loaded, and a negative count gives 0.
    const int used = std::max(0, std::min(count, GetGraphicsCaps().maxLights));
    for (int slot = 0; slot < used; ++slot)
        lights[slot]->SetupVertexLight(slot);
    // Starts at the first unused slot, so lights loaded there for an earlier object do not carry
    // over.
    device.DisableLights(used);
}

RenderableCalls::RenderableCalls(int queueMin)
    : m_Renderables(GetRenderManager().GetRenderables()), m_Next(m_Renderables.lower_bound(queueMin))
{
}

void RenderableCalls::CallUpTo(int queue)
{
    // The bound is inclusive: CallUpTo(2000) also calls renderables keyed 2000. m_Next only moves
    // forward and has already passed the entry when its callback runs, so no entry is called twice
    // in a phase.
    while (m_Next != m_Renderables.end() && m_Next->first <= queue)
        (m_Next++)->second->RenderRenderable();
}

void RenderableCalls::CallRemaining(int queueMax)
{
    while (m_Next != m_Renderables.end() && m_Next->first < queueMax)
        (m_Next++)->second->RenderRenderable();
}

std::uint32_t GetAvailablePassOptions()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && quality->GetCurrent().softVegetation ? Glazier::kPassOptionSoftVegetation : 0u;
}

bool UsesRGBMLightmapPasses()
{
    const DeviceCaps& caps = GetGraphicsCaps();
    return caps.maxTexUnits > 2 && caps.hasRGBMLightmapPasses;
}

bool ComputeSRGBWrite(const RenderLoop& loop, bool linear)
{
    const RenderTexture* target = loop.camera.GetCurrentTarget();
    // A null target still gets sRGB writes in linear space; a render texture gets them only if it
    // is set up for sRGB.
    return linear && (target == nullptr || target->GetSRGBReadWrite());
}

int VertexLightModeFor(bool lightmapped, bool rgbm)
{
    if (!lightmapped)
        return Glazier::kLightModeVertex;
    return rgbm ? Glazier::kLightModeVertexLMRGBM : Glazier::kLightModeVertexLM;
}

// Objects in a static batch all get scale (1, 1) and offset (0, 0) instead of their own lightmap
// tiling, so that value cannot keep two members from matching.
ObjectDrawState::ObjectDrawState(const RenderObjectData& object, float objectInvScale, float objectLodFade,
                                 int subShader, int pass)
    : rendererKind(object.node->renderer->GetRendererType()), transformType(object.node->transformInfo.transformType),
      invScale(objectInvScale), lodFade(objectLodFade), material(object.material), shader(object.shader),
      subShaderIndex(subShader), passIndex(pass), lightmapIndex(object.node->renderer->GetLightmapIndex()),
      lightmapScaleOffset(object.staticBatchID != 0 ? Vector4f(1, 1, 0, 0)
                                                    : object.node->renderer->GetLightmapTilingOffset())
{
}

bool ObjectDrawState::Matches(const ObjectDrawState& other) const
{
    return rendererKind == other.rendererKind && transformType == other.transformType && material == other.material &&
           shader == other.shader && subShaderIndex == other.subShaderIndex && passIndex == other.passIndex &&
           lightmapIndex == other.lightmapIndex && lightmapScaleOffset == other.lightmapScaleOffset &&
           std::fabs(invScale - other.invScale) < kInvScaleTolerance &&
           std::fabs(lodFade - other.lodFade) < kLodFadeTolerance;
}

void SetupObjectLightmaps(const ObjectDrawState& state, bool vertexPass)
{
    // Passes the scale and offset held in state, not the renderer's own, so static batch members
    // load the shared values set by the constructor.
    if (const LightmapSettings* settings = GetLightmapSettings())
        SetupLightmaps(*settings, static_cast<unsigned>(state.lightmapIndex), state.lightmapScaleOffset, vertexPass);
}
