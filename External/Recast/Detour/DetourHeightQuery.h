#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"

// The engine's surface height sampler (height mesh or terrain). When a query
// object has one, heights of ground polygons come from it instead of the
// tiles' detail meshes.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() = default;
    virtual dtStatus getHeight(dtPolyRef ref, const float* pos, float* height) const = 0;
};
