#pragma once

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"

// What lights ask of the level's halo manager, which keeps one entry per
// drawn halo. The halo code installs the implementation
// (InstalledHooks<HaloManagerHooks>); until then no halo is registered.
class HaloManagerHooks
{
public:
    virtual ~HaloManagerHooks() = default;
    // The new entry's handle, at least 1; 0 when no halo can be had.
    virtual int AddHalo() { return 0; }
    virtual void UpdateHalo(int /*handle*/, const Vector3f& /*position*/, const ColorRGBA32& /*color*/,
                            float /*size*/, int /*layerBit*/)
    {
    }
    virtual void DeleteHalo(int /*handle*/) {}
};
