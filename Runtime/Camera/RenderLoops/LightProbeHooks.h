#pragma once

#include "Runtime/Geometry/Vector3.h"

class Renderer;

// The level's light probes as the forward lighting reads them. The light
// probe code installs the implementation (InstalledHooks<LightProbeHooks>);
// until then no level has probes.
class LightProbeHooks
{
public:
    virtual ~LightProbeHooks() = default;
    // Whether the lightmap settings name a probe asset holding at least one probe.
    virtual bool HasLightProbes() { return false; }
    // The 27 coefficients (3k + channel) interpolated at position; renderer
    // keeps the cell where the walk ended.
    virtual void GetInterpolatedLightProbe(const Vector3f& /*position*/, Renderer* /*renderer*/, float /*out*/[27]) {}
};
