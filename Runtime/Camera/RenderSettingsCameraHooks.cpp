/*
 * Answers the camera code's request for a skybox material from the current render settings,
 * through one static hook object that is installed and removed together with the settings class.
 */
#include "Runtime/Camera/RenderSettingsCameraHooks.h"

#include "Runtime/Camera/CameraSkyboxHooks.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
class RenderSettingsCameraHooks final : public CameraRenderSettingsHooks
{
public:
    Material* GetSkyboxMaterial() override
    {
        // Fetched on each call, so the answer follows a change of settings.
        const RenderSettings* settings = GetRenderSettings();
        return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
    }
};

RenderSettingsCameraHooks gRenderSettingsCameraHooks;
} // namespace

void InstallRenderSettingsCameraHooks()
{
    InstalledHooks<CameraRenderSettingsHooks>::Install(&gRenderSettingsCameraHooks);
}

void UninstallRenderSettingsCameraHooks()
{
    InstalledHooks<CameraRenderSettingsHooks>::Install(nullptr);
}
