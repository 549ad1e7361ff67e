#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Navigation-mesh agents, moved once per pass.
class NavigationHooks
{
public:
    virtual ~NavigationHooks() = default;
    virtual void UpdateNavMeshAgents() {}
};
