#pragma once

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/InstalledHooks.h"

class Object;

// The terrain heightmap as others read it: its size in world units and its
// interpolated height at a normalised position. Until terrains exist no
// terrain data is known and nothing is found.
class TerrainHooks
{
public:
    virtual ~TerrainHooks() = default;
    // ((width - 1) x scale.x, scale.y, (height - 1) x scale.z); false when
    // terrainData holds no heightmap.
    virtual bool GetHeightmapSize(const Object&, Vector3f&) { return false; }
    // The height above the terrain's origin at (nx, nz) in [0, 1].
    virtual float GetInterpolatedHeight(const Object&, float, float) { return 0.0f; }
};
