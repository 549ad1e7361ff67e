#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// The LOD group manager's settings the quality level decides. The manager
// comes with cameras; until it is installed the values go nowhere.
class LODGroupManagerHooks
{
public:
    virtual ~LODGroupManagerHooks() = default;
    virtual void SetLODBias(float) {}
    virtual void SetMaximumLODLevel(int) {}
};
