#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Light;

// A light that may matter to the camera being rendered.
struct ActiveLight
{
    Light* light;
    // Its volume meets the camera's culling planes and is not beyond the far plane.
    bool visible;
    AABB worldBounds;
};

// A light chosen for one object, with the importance it was ranked by.
struct ObjectLight
{
    Light* light;
    float importance;
    bool visible;
};

// What the light culling needs of the camera's view.
struct LightCullingView
{
    Vector3f eyePosition;
    Vector3f viewDirection;
    // The camera's far clip plane distance.
    float farPlane = 0.0f;
    // Left, right, bottom, top, near, far.
    Plane cullPlanes[6];
};

// The level's lights, its main directional light, and per camera the lights
// that can matter to it.
class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    // Lets the light take, keep or give up the main-light role.
    void UpdateMainLight(Light& light);
    void FindMainLight();
    Light* GetMainLight() const { return m_MainLight; }

    void CullLights(const LightCullingView& view);
    void EndLightCulling();
    bool IsCulling() const { return m_Culling; }
    const dynamic_array<ActiveLight>& GetActiveLights() const { return m_ActiveLights; }
    // False when no light can reach an object in the current culling: then
    // no object's layer needs reading.
    bool CanLightObjects() const { return m_MainLight != nullptr || !m_ActiveLights.empty(); }

    // The script query: listed lights of that type whose culling mask has the layer's bit.
    std::vector<Light*> GetLights(int type, int layer) const;
    const IntrusiveList<Light>& GetAllLights() const { return m_Lights; }

private:
    IntrusiveList<Light> m_Lights;
    dynamic_array<ActiveLight> m_ActiveLights;
    Light* m_MainLight = nullptr;
    float m_MainLightBrightness = 0.0f;
    bool m_Culling = false;
};

// Appends the ranked lights of one object to out, a growable byte block used
// as an array of ObjectLight from its current size on; returns their number.
// excludeAutoLights leaves out lights whose lightmapping mode is automatic.
int CollectObjectLights(const LightManager& manager, const AABB& worldBounds, const AABB& localBounds,
                        const Matrix4x4f& worldMatrix, float invScale, std::uint32_t layerMask,
                        dynamic_array<std::uint8_t>& out, bool excludeAutoLights);

// Makes room for bytes more at the end of block, growing it to the larger of
// twice its capacity and twice the size needed; returns the first new byte.
std::uint8_t* GrowLightBlock(dynamic_array<std::uint8_t>& block, std::size_t bytes);
