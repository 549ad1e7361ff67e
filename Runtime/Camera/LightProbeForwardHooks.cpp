/*
 * Answers the forward loops' light probe queries with the probes of the current lightmap settings.
 * Installing registers one static object with the hook table; each query then looks the probes up
 * afresh, so a change of settings needs no new install, and uninstalling puts null back.
 */
#include "Runtime/Camera/LightProbeForwardHooks.h"

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderLoops/LightProbeHooks.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
LightProbes* GetLevelLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

class LightProbeForwardHooks final : public LightProbeHooks
{
public:
    bool HasLightProbes() override
    {
        const LightProbes* probes = GetLevelLightProbes();
        return probes != nullptr && probes->GetProbeCount() > 0;
    }
    // Without probes, out is left as the caller passed it, not zeroed.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float out[27]) override
    {
        if (const LightProbes* probes = GetLevelLightProbes())
            probes->GetInterpolatedLightProbe(position, renderer, out);
    }
};

LightProbeForwardHooks gLightProbeForwardHooks;
} // namespace

void InstallLightProbeForwardHooks()
{
    InstalledHooks<LightProbeHooks>::Install(&gLightProbeForwardHooks);
}

void UninstallLightProbeForwardHooks()
{
    InstalledHooks<LightProbeHooks>::Install(nullptr);
}
