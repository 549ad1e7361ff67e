/*
 * Keeps the list of registered lights, tracks the brightest suitable directional one as the main
 * light, and selects and ranks the lights that affect each object. CullLights runs first for a
 * view and fills the active list with bounds and a visibility flag. CollectObjectLights then tests
 * those entries against one object at a time and appends the hits, sorted by importance, to a byte
 * block shared between objects. EndLightCulling empties the active list, so collecting belongs
 * between the two calls. Lights report their own changes through UpdateMainLight.
 */
#include "Runtime/Camera/LightManager.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Graphics/Transform/Transform.h"

static_assert(sizeof(ObjectLight) % alignof(ObjectLight) == 0 && alignof(ObjectLight) <= 8,
              "object lights pack back to back in a byte block that keeps 8-byte offsets");

namespace
{
// A shadow-casting directional light of brightness 0.1 counts as 1.6 and so outranks one of
// brightness 1 without shadows.
constexpr float kShadowCasterBoost = 16.0f;
// Far above what a light can otherwise reach: with colours up to 1 and the intensity limit of 8,
// the shadow boost gives at most 128. Important lights therefore sort before automatic ones, and
// unimportant ones after them.
constexpr float kImportantBoost = 1000.0f;

float Luminance(const ColorRGBAf& color)
{
    return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
}

bool CastsShadows(const Light& light)
{
    return light.GetShadowType() != 0;
}

// Signed distance along the view direction, negative behind the eye.
float Depth(const LightCullingView& view, const Vector3f& point)
{
    return Dot(point - view.eyePosition, view.viewDirection);
}

Matrix4x4f LightToWorldNoScale(const Light& light)
{
    const GameObject* gameObject = light.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform != nullptr)
        return transform->GetLocalToWorldMatrixNoScale();
    // Without a transform, the cached world-to-light matrix is inverted instead.
    Matrix4x4f lightToWorld;
    InvertAffineMatrix4x4(light.GetWorldToLightMatrix(), lightToWorld);
    return lightToWorld;
}

// The apex and the four far corners of a spot light's cone, in world space.
void CullSpotOrPoint(const Light& light, const LightCullingView& view, ActiveLight& out)
{
    const Matrix4x4f lightToWorld = LightToWorldNoScale(light);
    const Vector3f position = lightToWorld.GetPosition();
    const bool spot = light.GetType() == Light::kSpot;
    // The sphere is centred on the apex and has to reach the rim of the cone's flat base, which is
    // farther away than the range. A 60 degree cone with range 10 needs 10 / cos(30), about 11.55.
    const float radius = spot ? light.GetRange() * light.GetInvCosHalfSpotAngle() : light.GetRange();
    // A light that fails this test stays in the active list; the flag is only passed on to each
    // object's entry.
    out.visible = IntersectSpherePlanes(position, radius, view.cullPlanes, 6);
    if (!spot)
    {
        out.worldBounds = AABB(position, Vector3f(radius, radius, radius));
        return;
    }
    Vector3f corners[5];
    GetSpotLightPyramid(light.GetRange(), light.GetCotanHalfSpotAngle(), lightToWorld, corners);
    MinMaxAABB box;
    float minDepth = std::numeric_limits<float>::infinity();
    for (const Vector3f& corner : corners)
    {
        box.Encapsulate(corner);
        minDepth = std::min(minDepth, Depth(view, corner));
    }
    // Both values are lower bounds on the light's nearest depth, so the larger one is the tighter.
    // With the far plane at 100, an apex at depth 105 and a radius of 11, the sphere alone gives
    // 94, but a cone pointing away has no corner nearer than 105 and is marked invisible.
    if (view.farPlane < std::max(Depth(view, position) - radius, minDepth))
        out.visible = false;
    out.worldBounds = MinMaxToAABB(box);
}

// Builds one matrix from object space to the light's clip space and takes the frustum planes from
// it. The planes are then in object space, so the local box can be tested as it is, without
// growing it to fit world axes.
bool SpotReachesObject(const Light& light, const AABB& localBounds, const Matrix4x4f& worldMatrix)
{
    const float range = light.GetRange();
    Matrix4x4f toClip;
    toClip.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.0001f, range * 0.00001f), range);
    Matrix4x4f flipZ;
    // The light shines along its positive z axis while the projection looks down negative z.
    toClip.MultiplyInPlace(flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f)));
    toClip.MultiplyInPlace(light.GetWorldToLightMatrix());
    toClip.MultiplyInPlace(worldMatrix);
    Plane planes[6];
    ExtractProjectionPlanes(toClip, planes);
    return IntersectAABBFrustum(localBounds, planes);
}

// Moves the light into object space and compares distances there, which needs a uniform scale with
// invScale as its reciprocal. The axes carry the scale, hence the squared factor: at scale 2, an
// offset of 4 along x gives 4 * 2 * 0.25 = 2, and a range of 10 becomes a reach of 5.
bool PointReachesObject(const Light& light, const AABB& localBounds, const Matrix4x4f& worldMatrix, float invScale)
{
    const Vector3f offset = light.GetWorldPosition() - worldMatrix.GetPosition();
    const float invScaleSq = invScale * invScale;
    const Vector3f local(Dot(offset, worldMatrix.GetAxisX()) * invScaleSq,
                         Dot(offset, worldMatrix.GetAxisY()) * invScaleSq,
                         Dot(offset, worldMatrix.GetAxisZ()) * invScaleSq);
    const float reach = light.GetRange() * invScale;
    return SqrDistancePointAABB(local, localBounds) < reach * reach;
}

float ImportanceFor(const Light& light, const AABB& worldBounds)
{
    float importance = Luminance(light.GetColor()) * light.GetIntensity();
    const int type = light.GetType();
    if (type == Light::kDirectional && CastsShadows(light))
        importance *= kShadowCasterBoost;
    // Distance is measured to the centre of the object's bounds. A white light of intensity 1 and
    // range 10 whose object is 10 away scores 1/26.
    if (type == Light::kSpot || type == Light::kPoint)
        importance *= light.AttenuationForDistance(SqrMagnitude(worldBounds.m_Center - light.GetWorldPosition()));
    if (light.GetRenderMode() == Light::kRenderImportant)
        importance += kImportantBoost;
    else if (light.GetRenderMode() == Light::kRenderNotImportant)
        importance -= kImportantBoost;
    return importance;
}

// Highest importance first; equal ones keep their order, so the ranking is
// the same every frame.
void SortByImportance(ObjectLight* lights, int count)
{
    for (int i = 1; i < count; ++i)
    {
        const ObjectLight moving = lights[i];
        int j = i;
        // The strict comparison stops at an equal entry, which is what preserves the order of
        // ties.
        for (; j > 0 && lights[j - 1].importance < moving.importance; --j)
            lights[j] = lights[j - 1];
        lights[j] = moving;
    }
}
} // namespace

LightManager::LightManager() : m_ActiveLights(kMemRenderer)
{
}

LightManager::~LightManager()
{
    m_ActiveLights.ClearAndRelease();
    m_Lights.Clear();
}

void LightManager::AddLight(Light& light)
{
    m_Lights.PushBack(light.GetManagerLink());
    UpdateMainLight(light);
}

void LightManager::RemoveLight(Light& light)
{
    // Unlinking comes first; otherwise the search below would find the departing light again.
    light.GetManagerLink().Unlink();
    if (m_MainLight == &light)
        FindMainLight();
}

// Call after any change to a registered light's brightness or eligibility. An unsuitable light
// gets brightness 0, which can never win. If the current main light has dimmed, another may now be
// brighter, so all are compared again: when it drops from 1 to 0.4 and another has 0.7, the other
// takes over.
void LightManager::UpdateMainLight(Light& light)
{
    float brightness = 0.0f;
    if (light.GetType() == Light::kDirectional && light.GetRenderMode() != Light::kRenderNotImportant &&
        light.GetLightmappingMode() != Light::kLightmappingBakedOnly)
    {
        brightness = Luminance(light.GetColor()) * light.GetIntensity();
        if (CastsShadows(light))
            brightness *= kShadowCasterBoost;
    }
    if (m_MainLight == &light && brightness < m_MainLightBrightness)
    {
        FindMainLight();
        return;
    }
    if ((m_MainLight == nullptr || brightness > m_MainLightBrightness) && brightness > 0.0f)
    {
        m_MainLight = &light;
        m_MainLightBrightness = brightness;
    }
}

void LightManager::FindMainLight()
{
    // Cleared before the loop so that UpdateMainLight starts from nothing and does not start
    // another search for a light visited once. On a tie the light earlier in the list wins.
    m_MainLight = nullptr;
    m_MainLightBrightness = 0.0f;
    for (auto* node = m_Lights.front(); node != nullptr && node != m_Lights.end(); node = node->GetNext())
        UpdateMainLight(*node->GetData());
}

void LightManager::CullLights(const LightCullingView& view)
{
    m_Culling = true;
    m_ActiveLights.clear();
    for (auto* node = m_Lights.front(); node != nullptr && node != m_Lights.end(); node = node->GetNext())
    {
        Light& light = *node->GetData();
        if (light.GetLightmappingMode() == Light::kLightmappingBakedOnly || light.GetCullingMask() == 0)
            continue;
        ActiveLight active {&light, true, AABB()};
        switch (light.GetType())
        {
        case Light::kDirectional:
            // Reaches everywhere, so it keeps its visible flag and CollectObjectLights skips the
            // bounds tests for it.
            active.worldBounds = AABB(Vector3f::zero, Vector3f::infinityVec);
            break;
        case Light::kSpot:
        case Light::kPoint:
            CullSpotOrPoint(light, view, active);
            break;
        default:
            continue;
        }
        m_ActiveLights.push_back(active);
    }
}

void LightManager::EndLightCulling()
{
    m_Culling = false;
    m_ActiveLights.ClearAndRelease();
}

std::vector<Light*> LightManager::GetLights(int type, int layer) const
{
    std::vector<Light*> found;
    // A layer outside 0 to 31 gives an empty mask and thus no lights, and avoids an undefined
    // shift.
    const std::uint32_t layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    for (auto* node = m_Lights.front(); node != nullptr && node != m_Lights.end(); node = node->GetNext())
    {
        Light* light = node->GetData();
        if (light->GetType() == type && (light->GetCullingMask() & layerBit) != 0)
            found.push_back(light);
    }
    return found;
}

// Appends room for the given bytes and returns its start. The pointer holds only until the block
// grows again. A full block of 100 bytes asked for 20 more reserves 240, the larger of 200 and
// 240, so repeated small appends seldom reallocate.
std::uint8_t* GrowLightBlock(dynamic_array<std::uint8_t>& block, std::size_t bytes)
{
    const std::size_t offset = block.size();
    const std::size_t needed = offset + bytes;
    if (needed > block.capacity())
        block.Reserve(std::max(block.capacity() * 2, needed * 2));
    block.SetSize(needed);
    return block.data() + offset;
}

int CollectObjectLights(const LightManager& manager, const AABB& worldBounds, const AABB& localBounds,
                        const Matrix4x4f& worldMatrix, float invScale, std::uint32_t layerMask,
                        dynamic_array<std::uint8_t>& out, bool excludeAutoLights)
{
    // Kept as an offset and not a pointer, because appending may move the block.
    const std::size_t first = out.size();
    int count = 0;
    for (const ActiveLight& active : manager.GetActiveLights())
    {
        const Light& light = *active.light;
        if (excludeAutoLights && light.GetLightmappingMode() == Light::kLightmappingAuto)
            continue;
        if ((light.GetCullingMask() & layerMask) == 0 || !light.IsValidToRender())
            continue;
        const int type = light.GetType();
        if (type == Light::kSpot || type == Light::kPoint)
        {
            // The cheap world box test comes first and spares most distant lights the exact test
            // in object space.
            if (!IntersectAABBAABB(worldBounds, active.worldBounds))
                continue;
            const bool reaches = type == Light::kSpot ? SpotReachesObject(light, localBounds, worldMatrix)
                                                      : PointReachesObject(light, localBounds, worldMatrix, invScale);
            if (!reaches)
                continue;
        }
        const ObjectLight entry {active.light, ImportanceFor(light, worldBounds), active.visible};
        std::memcpy(GrowLightBlock(out, sizeof(ObjectLight)), &entry, sizeof(entry));
        ++count;
    }
    // Sorts only the entries added by this call; those of earlier objects in the block stay as
    // they are.
    SortByImportance(reinterpret_cast<ObjectLight*>(out.data() + first), count);
    return count;
}
