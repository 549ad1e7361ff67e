#pragma once

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"

class Flare;

// What lights ask of the flare manager, which keeps one slot per drawn
// flare. The lens-flare code installs the implementation
// (InstalledHooks<FlareManagerHooks>); until then no flare is registered.
class FlareManagerHooks
{
public:
    virtual ~FlareManagerHooks() = default;
    // The slot's handle; -1 when no flare can be had.
    virtual int AddFlare() { return -1; }
    // position is a direction when directional is set.
    virtual void UpdateFlare(int /*handle*/, Flare* /*flare*/, const Vector3f& /*position*/, bool /*directional*/,
                             float /*brightness*/, const ColorRGBAf& /*color*/, int /*layerBit*/,
                             int /*ignoreLayers*/)
    {
    }
    virtual void DeleteFlare(int /*handle*/) {}
};
