/*
 * Decides for each drawn object how the lights reaching it are rendered, and later loads the base
 * pass constants from that decision. Setup ranks the lights, then hands them out as one main
 * light, additive lights, up to four vertex lights and a spherical harmonics (SH) sum that also
 * takes ambient and light probes. The result is a variable-size block appended to a shared byte
 * array, with additive light pointers first and vertex light pointers right behind them. Lights at
 * the edge of a share are faded by importance, so that a change in ranking does not show as a
 * jump.
 */
#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoops/LightProbeHooks.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"

static_assert(sizeof(ForwardObjectLights) % alignof(Light*) == 0,
              "the light pointers follow a block directly and must stay aligned");

namespace
{
// Four because the base pass packs one value per light into the components of its position and
// attenuation vectors.
constexpr int kMaxVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;
// 2·sqrt(pi): the constant SH term that reproduces a uniform ambient.
constexpr float kAmbientToSH = 3.5449078f;
// 16·pi/17: the windowing that keeps the nine-term projection from ringing.
constexpr float kSHLightScale = 2.956793f;
constexpr float kSHBasis0 = 0.28209479f;
// Below this a point light sits at the object's centre and has no direction.
constexpr float kMinLightDistance = 1e-5f;

// Expects a unit vector. The order is constant, y, z, x, xy, yz, z², xz, x² - y², and the negative
// signs are undone by the matching negative factors in SetSHConstants, so the two must change
// together.
void SHBasis(const Vector3f& d, float out[9])
{
    out[0] = kSHBasis0;
    out[1] = -0.48860252f * d.y;
    out[2] = 0.48860252f * d.z;
    out[3] = -0.48860252f * d.x;
    out[4] = 1.0925485f * d.x * d.y;
    out[5] = -1.0925485f * d.y * d.z;
    out[6] = 0.9461747f * (d.z * d.z - 1.0f / 3.0f);
    out[7] = -1.0925485f * d.x * d.z;
    out[8] = 0.54627424f * (d.x * d.x - d.y * d.y);
}

Renderer* ProbeRendererOf(const VisibleNode& node)
{
    // One-frame draws are not components and never use probes.
    if (node.renderer == nullptr || node.renderer->GetRendererType() == kRendererIntermediate)
        return nullptr;
    // The cast holds only because intermediate renderers were turned away above.
    Renderer* renderer = static_cast<Renderer*>(node.renderer);
    return renderer->GetUseLightProbes() ? renderer : nullptr;
}

bool IsDirectional(const Light& light)
{
    return light.GetType() == Light::kDirectional;
}

// The built-in vector slots of the base pass, found once.
struct ForwardBaseParamSlots
{
    int shA[3] = {FindBuiltinVectorParam("mirun_SHAr"), FindBuiltinVectorParam("mirun_SHAg"),
                  FindBuiltinVectorParam("mirun_SHAb")};
    int shB[3] = {FindBuiltinVectorParam("mirun_SHBr"), FindBuiltinVectorParam("mirun_SHBg"),
                  FindBuiltinVectorParam("mirun_SHBb")};
    int shC = FindBuiltinVectorParam("mirun_SHC");
    int lightPosX = FindBuiltinVectorParam("mirun_4LightPosX0");
    int lightPosY = FindBuiltinVectorParam("mirun_4LightPosY0");
    int lightPosZ = FindBuiltinVectorParam("mirun_4LightPosZ0");
    int lightAtten = FindBuiltinVectorParam("mirun_4LightAtten0");
    int lightColor[kMaxVertexLights] = {FindBuiltinVectorParam("mirun_LightColor0"),
                                        FindBuiltinVectorParam("mirun_LightColor1"),
                                        FindBuiltinVectorParam("mirun_LightColor2"),
                                        FindBuiltinVectorParam("mirun_LightColor3")};
    int mainLightColor = FindBuiltinVectorParam("_LightColor0");
    int vertexLightKeyword = GetOrCreateShaderKeyword("VERTEXLIGHT_ON");
};

// The static is built on the first call rather than at program start, and later calls skip the
// lookups by name.
const ForwardBaseParamSlots& GetForwardBaseParamSlots()
{
    static const ForwardBaseParamSlots slots;
    return slots;
}

// Lights whose split into additive, vertex and SH shares is being made.
struct ForwardSplit
{
    ForwardObjectLights* block;
    // The extra slot lets the boundary light be pushed in front of four lights before the count is
    // cut back.
    Light* vertexLights[kMaxVertexLights + 1];
};

// Writes straight into the block and leaves addCount at 0, so the list holds vertex lights alone.
// Lights ranked past the device limit or the eighth are dropped, not moved into SH.
void SplitVertexLitOnly(ForwardSplit& split, const ObjectLight* ranked, int count)
{
    const int limit = std::min(GetGraphicsCaps().maxLights, kMaxVertexLitLights);
    const int vertexCount = std::min(count, limit);
    for (int i = 0; i < vertexCount; ++i)
        split.block->GetLights()[i] = ranked[i].light;
    split.block->vertexCount = vertexCount;
}

// Walks the lights in ranked order, so the earlier ones get first claim on the limited additive
// and vertex places. Vertex lights are gathered aside because their place in the block depends on
// the final addCount, known only after the loop.
void SplitForward(ForwardSplit& split, const LightManager& manager, const VisibleNode& node,
                  const ForwardLightOptions& options, const ObjectLight* ranked, int count, std::uint32_t layerMask,
                  bool probesInsteadOfAuto)
{
    ForwardObjectLights& block = *split.block;
    Light** additive = block.GetLights();
    int vertexCount = 0;

    // The manager's main light is preferred but must pass this object's tests. A layer mask of 0
    // fails the culling test, which leaves the object without it.
    Light* main = manager.GetMainLight();
    if (main != nullptr && (main->GetCullingMask() & layerMask) != 0 && main->GetCookie() == nullptr &&
        !(main->GetLightmappingMode() == Light::kLightmappingAuto && probesInsteadOfAuto))
        block.mainLight = main;

    // Assigned, not added, so this has to come before anything else is summed into sh. An ambient
    // red of 0.2 becomes 0.709 here, and SetSHConstants multiplies it by 0.282 back to 0.2.
    block.sh[0] = options.ambient.r * kAmbientToSH;
    block.sh[1] = options.ambient.g * kAmbientToSH;
    block.sh[2] = options.ambient.b * kAmbientToSH;

    // Rank of the automatic light that took the last additive place; -1 when none did, which
    // GetBoundaryFade turns down.
    int boundary = -1;
    for (int i = 0; i < count; ++i)
    {
        Light& light = *ranked[i].light;
        const int renderMode = light.GetRenderMode();
        const bool realtimeOnLightmapped =
            options.lightmapped && light.GetLightmappingMode() == Light::kLightmappingRealtimeOnly;
        // The main light is already placed, except that a realtime-only light on a lightmapped
        // object goes on to compete for an additive place as well.
        if (&light == block.mainLight && !realtimeOnLightmapped)
            continue;
        bool tryAdditive = true;
        // With no main light yet, the first ranked directional light that is not marked
        // unimportant, has no cookie and is not realtime-only on a lightmapped object takes that
        // place and uses no additive budget.
        if (block.mainLight == nullptr && IsDirectional(light))
        {
            if (renderMode == Light::kRenderNotImportant)
            {
                tryAdditive = false;
            }
            else if (light.GetCookie() == nullptr && !realtimeOnLightmapped)
            {
                block.mainLight = &light;
                continue;
            }
        }
        // Important lights ignore the budget but still count towards it. With pixelLightCount 2
        // and two important lights ranked first, a following automatic light falls through to the
        // vertex or SH share.
        if (tryAdditive && !options.noAdditiveLights &&
            (renderMode == Light::kRenderImportant ||
             (renderMode != Light::kRenderNotImportant && block.addCount < options.pixelLightCount)))
        {
            // An additive light the camera cannot see is dropped, not demoted.
            if (ranked[i].visible)
            {
                additive[block.addCount++] = &light;
                if (renderMode != Light::kRenderImportant && block.addCount == options.pixelLightCount)
                    boundary = i;
            }
            continue;
        }
        // Lightmapped objects get no vertex or SH share from the remaining lights.
        if (options.lightmapped)
            continue;
        // The vertex constants hold positions, which a directional light lacks, so it goes to SH,
        // as do point and spot lights once the four vertex places are full.
        if (IsDirectional(light) || vertexCount >= kMaxVertexLights)
            AddLightToSH(node, light, block.sh, 1.0f);
        else
            split.vertexLights[vertexCount++] = &light;
    }

    const int total = block.addCount + vertexCount;
    int last = total - 1;
    float fade = 1.0f;
    const bool faded = GetBoundaryFade(ranked, count, boundary, fade);
    block.addFade = faded ? fade : 1.0f;
    if (faded && !options.lightmapped)
    {
        // The boundary light fades out of the additive share and into the vertex or SH share.
        Light& boundaryLight = *ranked[boundary].light;
        if (IsDirectional(boundaryLight))
        {
            AddLightToSH(node, boundaryLight, block.sh, 1.0f - block.addFade);
        }
        else
        {
            // Shifted up by one from the back, since source and target overlap. The boundary light
            // must come first because SetupForwardBaseLights applies 1 - addFade to vertex light
            // 0.
            std::copy_backward(split.vertexLights, split.vertexLights + vertexCount,
                               split.vertexLights + vertexCount + 1);
            split.vertexLights[0] = &boundaryLight;
            if (++vertexCount > kMaxVertexLights)
            {
                vertexCount = kMaxVertexLights;
                last = total - 2;
            }
        }
    }
    // The last vertex light fades towards the one ranked behind it. When GetBoundaryFade declines
    // it leaves vertexFade alone, so full strength is set here.
    if (vertexCount > 0 && !GetBoundaryFade(ranked, count, last, block.vertexFade))
        block.vertexFade = 1.0f;
    // Readers find the vertex lights at GetLights() + addCount, so they must follow the additive
    // ones without a gap.
    std::copy(split.vertexLights, split.vertexLights + vertexCount, additive + block.addCount);
    block.vertexCount = vertexCount;
}

void AddLightProbes(const VisibleNode& node, Renderer& renderer, float sh[kSHCoefficientCount])
{
    // Starts at zero and uses the layout of sh, coefficient times three plus channel, so the probe
    // can be added term by term.
    float probe[kSHCoefficientCount] = {};
    const Vector3f position = renderer.GetLightProbePosition(&node.transformInfo);
    InstalledHooks<LightProbeHooks>::Get().GetInterpolatedLightProbe(position, &renderer, probe);
    for (int i = 0; i < kSHCoefficientCount; ++i)
        sh[i] += probe[i];
}
} // namespace

std::size_t SetupForwardObjectLights(const LightManager& manager, const VisibleNode& node,
                                     const ForwardLightOptions& options, dynamic_array<std::uint8_t>& lightData,
                                     dynamic_array<std::uint8_t>& temp)
{
    // The layer is the game object's, another object scattered over the heap.
    const std::uint32_t layerMask = manager.CanLightObjects() ? 1u << node.renderer->GetLayer() : 0u;
    Renderer* probeRenderer = ProbeRendererOf(node);
    const bool usesProbes = probeRenderer != nullptr && InstalledHooks<LightProbeHooks>::Get().HasLightProbes();
    const bool probesInsteadOfAuto = usesProbes && !options.dualLightmaps;

    // temp is used like a stack: the ranked lights go on top of what the caller already has there,
    // and the old size is restored at the end.
    const std::size_t tempSize = temp.size();
    const TransformInfo& info = node.transformInfo;
    const int count = CollectObjectLights(manager, info.worldAABB, info.localAABB, info.worldMatrix, info.invScale,
                                          layerMask, temp, options.lightmapped || probesInsteadOfAuto);
    // Taken only after collecting, because growing temp may move its storage.
    const ObjectLight* ranked = reinterpret_cast<const ObjectLight*>(temp.data() + tempSize);

    // Room for every ranked light plus the boundary light listed twice.
    const std::size_t offset = lightData.size();
    std::uint8_t* bytes = GrowLightBlock(lightData, sizeof(ForwardObjectLights) + sizeof(Light*) * (count + 1));
    ForwardSplit split {};
    split.block = reinterpret_cast<ForwardObjectLights*>(bytes);
    // Zero gives empty counts, no main light and black SH, but a fade of 0 would mean fully faded
    // out, so both fades are then set to 1.
    std::memset(split.block, 0, sizeof(ForwardObjectLights));
    split.block->addFade = 1.0f;
    split.block->vertexFade = 1.0f;

    if (options.vertexLitOnly)
        SplitVertexLitOnly(split, ranked, count);
    else
        SplitForward(split, manager, node, options, ranked, count, layerMask, probesInsteadOfAuto);
    // Probes come after the split because the split overwrites the first three SH terms with the
    // ambient colour.
    if (!options.vertexLitOnly && usesProbes)
        AddLightProbes(node, *probeRenderer, split.block->sh);

    // Gives back the pointer places that were reserved but not used. This needs the final counts,
    // so it must follow the split.
    lightData.SetSize(offset + split.block->GetByteSize());
    temp.SetSize(tempSize);
    // An offset is returned rather than a pointer, as it stays valid when later objects make
    // lightData grow.
    return offset;
}

// Adds the light to sh as if it came from one direction for the whole object. weight is the part
// of the light wanted here, for instance 1 - addFade for a directional light at the additive
// boundary.
void AddLightToSH(const VisibleNode& node, const Light& light, float sh[kSHCoefficientCount], float weight)
{
    const AABB& bounds = node.transformInfo.worldAABB;
    const ColorRGBAf color = GammaToActiveColorSpace(light.GetColor());
    float intensity = light.GetIntensity();
    Vector3f direction;
    bool hasDirection = true;
    if (IsDirectional(light))
    {
        direction = -light.GetWorldForward();
    }
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - bounds.m_Center;
        const float distanceSq = SqrMagnitude(toLight);
        const float distance = std::sqrt(distanceSq);
        hasDirection = distance > kMinLightDistance;
        if (hasDirection)
            direction = toLight / distance;
        // Half the diagonal of the local box, brought to world size by dividing by the inverse
        // scale.
        const Vector3f halfSize = node.transformInfo.localAABB.m_Extent / node.transformInfo.invScale;
        const float radiusSq = SqrMagnitude(halfSize);
        // A light with less reach than the object's radius can light only part of it, so it is
        // weakened: squared range 1 against squared radius 4 leaves a quarter of the intensity.
        const float rangeSq = light.GetRange() * light.GetRange();
        if (rangeSq < radiusSq)
            intensity *= rangeSq / radiusSq;
        // The distance counts as at least the object's radius, so a light near or inside the
        // bounds does not flood the whole object.
        intensity *= light.AttenuationForDistance(std::max(radiusSq, distanceSq));
    }
    // A light at the centre lights the object from all sides: the constant term alone.
    float basis[9] = {kSHBasis0};
    if (hasDirection)
        SHBasis(direction, basis);
    // For a white light of intensity 1 along +z, SetSHConstants yields 0.18 constant, 0.94 linear
    // and 0.88 quadratic, which sum to 2 for a normal facing it. That equals the doubled intensity
    // of the vertex lights.
    const float scale = 2.0f * weight * kSHLightScale * intensity;
    const float channels[3] = {color.r * scale, color.g * scale, color.b * scale};
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
            sh[3 * k + c] += channels[c] * basis[k];
}

// Measures where a light's importance lies between its two neighbours: 5, 3, 1 gives 2 / 4.001,
// about 0.5. It nears 0 as the light sinks to the next one's level, just before they would swap
// places. outFade is written only when the result is true.
bool GetBoundaryFade(const ObjectLight* lights, int count, int index, float& outFade)
{
    // A neighbour on each side is needed, so the first and last lights do not fade.
    if (index <= 0 || index >= count - 1)
        return false;
    const float next = lights[index + 1].importance;
    const float diff = lights[index - 1].importance - next;
    if (diff >= 1000.0f)
        return false;
    // The small addend prevents division by zero when all three importances are equal; the fade is
    // then 0.
    outFade = std::clamp((lights[index].importance - next) / (diff + 0.001f), 0.0f, 1.0f);
    return true;
}

// Folds the basis factors into the coefficients, leaving a plain polynomial in the normal: shA
// holds the x, y, z and constant terms, shB holds xy, yz, z² and xz, and shC holds x² - y².
void SetSHConstants(const float sh[kSHCoefficientCount])
{
    const ForwardBaseParamSlots& slots = GetForwardBaseParamSlots();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const auto s = [sh](int k, int c) { return sh[3 * k + c]; };
    for (int c = 0; c < 3; ++c)
    {
        // The z² basis term contains -1/3, so a third of its factor, 0.0788 of 0.2365, is taken
        // off the constant here.
        values.GetVectorParam(slots.shA[c]) =
            Vector4f(-0.32573497f * s(3, c), -0.32573497f * s(1, c), 0.32573497f * s(2, c),
                     0.28209478f * s(0, c) - 0.07884789f * s(6, c));
        values.GetVectorParam(slots.shB[c]) =
            Vector4f(0.2731371f * s(4, c), -0.2731371f * s(5, c), 0.23654369f * s(6, c), -0.2731371f * s(7, c));
    }
    values.GetVectorParam(slots.shC) =
        Vector4f(0.13656855f * s(8, 0), 0.13656855f * s(8, 1), 0.13656855f * s(8, 2), 1.0f);
}

// Expects a block made without vertexLitOnly: the local arrays hold four lights, while a
// vertex-lit block may list eight. All the vectors are written on each call, so nothing of the
// previous object remains.
void SetupForwardBaseLights(const ForwardObjectLights& lights)
{
    SetSHConstants(lights.sh);
    float posX[kMaxVertexLights] = {};
    float posY[kMaxVertexLights] = {};
    float posZ[kMaxVertexLights] = {};
    // Unused places keep attenuation 1 and a black colour, so they add no light.
    float atten[kMaxVertexLights] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4f colors[kMaxVertexLights] = {};
    Light* const* vertexLights = lights.GetLights() + lights.addCount;
    for (int j = 0; j < lights.vertexCount; ++j)
    {
        const Light& light = *vertexLights[j];
        const Vector3f& position = light.GetWorldPosition();
        posX[j] = position.x;
        posY[j] = position.y;
        posZ[j] = position.z;
        // Scales squared distance by the light's range: range 10 gives 0.25, range 5 gives 1.
        atten[j] = 25.0f / (light.GetRange() * light.GetRange());
        float amount = light.GetIntensity() * 2.0f;
        if (j == 0 && lights.addFade != 1.0f)
            amount *= 1.0f - lights.addFade;
        else if (j == lights.vertexCount - 1)
            amount *= lights.vertexFade;
        const ColorRGBAf color = GammaToActiveColorSpace(light.GetColor());
        colors[j] = Vector4f(color.r * amount, color.g * amount, color.b * amount, color.a * amount);
    }

    const ForwardBaseParamSlots& slots = GetForwardBaseParamSlots();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.GetVectorParam(slots.lightPosX) = Vector4f(posX[0], posX[1], posX[2], posX[3]);
    values.GetVectorParam(slots.lightPosY) = Vector4f(posY[0], posY[1], posY[2], posY[3]);
    values.GetVectorParam(slots.lightPosZ) = Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]);
    values.GetVectorParam(slots.lightAtten) = Vector4f(atten[0], atten[1], atten[2], atten[3]);
    for (int j = 0; j < kMaxVertexLights; ++j)
        values.GetVectorParam(slots.lightColor[j]) = colors[j];

    // The keyword is global and outlasts this object, so it has to be switched off explicitly when
    // there are no vertex lights.
    if (lights.vertexCount > 0)
        GetGlobalShaderKeywords().Enable(slots.vertexLightKeyword);
    else
        GetGlobalShaderKeywords().Disable(slots.vertexLightKeyword);

    // Without a main light the colour is set to black, or the one from an earlier object would
    // still apply.
    if (lights.mainLight == nullptr)
        values.GetVectorParam(slots.mainLightColor) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    else
        lights.mainLight->SetupForwardBaseLight();
}
