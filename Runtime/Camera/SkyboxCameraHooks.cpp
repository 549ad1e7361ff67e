#include "Runtime/Camera/SkyboxCameraHooks.h"

#include "Runtime/Camera/CameraSkyboxHooks.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
class SkyboxCameraHooks final : public CameraSkyboxHooks
{
public:
    // The camera hands over the enabled behaviour it found by the skybox's class ID.
    Material* GetSkyboxMaterial(Behaviour& skybox) override { return static_cast<Skybox&>(skybox).GetMaterial(); }
    void RenderSkybox(Material& material, Camera& camera) override { Skybox::RenderSkybox(&material, camera); }
};

SkyboxCameraHooks gSkyboxCameraHooks;
} // namespace

void InstallSkyboxCameraHooks()
{
    InstalledHooks<CameraSkyboxHooks>::Install(&gSkyboxCameraHooks);
}

void UninstallSkyboxCameraHooks()
{
    InstalledHooks<CameraSkyboxHooks>::Install(nullptr);
}
