#pragma once

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Fresh render settings (just reset) in the level's slot and the lights a
// test makes, for as long as the scene lives; what held the slot before is
// put back.
class LightTestScene
{
public:
    LightTestScene() : m_Previous(GetGlobalManagerTable().managers[kRenderSettingsSlot])
    {
        settings = NewTestObject<RenderSettings>();
        settings->Reset();
        SetGlobalManager(kRenderSettingsSlot, settings);
    }
    ~LightTestScene()
    {
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            DestroyObjectImmediately(*made);
        SetGlobalManager(kRenderSettingsSlot, m_Previous);
        DestroySingleObject(settings);
    }
    LightTestScene(const LightTestScene&) = delete;
    LightTestScene& operator=(const LightTestScene&) = delete;

    // An enabled light of that type in an active game object.
    Light& MakeLight(int type, const Vector3f& position = Vector3f::zero,
                     const Quaternionf& rotation = Quaternionf::identity)
    {
        GameObject& gameObject = CreateGameObject("Light", {"Transform", "Light"});
        m_Made.push_back(&gameObject);
        gameObject.QueryComponent<Transform>()->SetPositionAndRotation(position, rotation);
        Light& light = *gameObject.QueryComponent<Light>();
        light.SetType(type);
        return light;
    }
    static Transform& TransformOf(Light& light) { return *light.GetGameObject()->QueryComponent<Transform>(); }
    LightManager& Manager() { return settings->GetLightManager(); }

    RenderSettings* settings;

private:
    Object* m_Previous;
    std::vector<GameObject*> m_Made;
};

// A camera at eye looking along +z, 90°, far plane at 100.
inline LightCullingView ViewAlongZ(const Vector3f& eye = Vector3f::zero)
{
    LightCullingView view;
    view.eyePosition = eye;
    view.viewDirection = Vector3f(0, 0, 1);
    view.farPlane = 100.0f;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.3f, view.farPlane);
    Matrix4x4f worldToView;
    // A camera looks down its own -z: turned half round y.
    worldToView.SetTRInverse(eye, Quaternionf(0, 1, 0, 0));
    projection.MultiplyInPlace(worldToView);
    ExtractProjectionPlanes(projection, view.cullPlanes);
    return view;
}

// Records the fixed-function lighting the device is given.
class LightRecordingDevice final : public RecordingGfxDevice
{
public:
    void SetLight(int slot, const LightParams& params) override { lights.emplace_back(slot, params); }
    void DisableLights(int startLight) override { firstDisabledLight = startLight; }
    void SetAmbient(const float value[4]) override { ambient = Vector4f(value[0], value[1], value[2], value[3]); }

    std::vector<std::pair<int, LightParams>> lights;
    int firstDisabledLight = -1;
    Vector4f ambient;
};

class ScopedLightRecordingDevice
{
public:
    ScopedLightRecordingDevice() { SetGfxDevice(&device); }
    ~ScopedLightRecordingDevice() { SetGfxDevice(nullptr); }
    ScopedLightRecordingDevice(const ScopedLightRecordingDevice&) = delete;
    ScopedLightRecordingDevice& operator=(const ScopedLightRecordingDevice&) = delete;

    LightRecordingDevice device;
};
