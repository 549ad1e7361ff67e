#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Terrain/TerrainData.h"
#include "bench/support/PlatformHeapAllocator.h"

// Rolling hills, as a loaded terrain has them before its awake (so no base
// map is baked and no device is needed): resolution samples a side over
// (resolution - 1) metres, up to heightScale high. Lives for the program.
inline TerrainData& MakeBenchTerrain(int resolution, float heightScale)
{
    auto* terrain = static_cast<TerrainData*>(CreateObjectOfClass<TerrainData>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(terrain);
    terrain->Reset();
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetResolution(resolution);
    const float size = static_cast<float>(heightmap.GetWidth() - 1);
    heightmap.SetSize(Vector3f(size, heightScale, size));
    const int side = heightmap.GetWidth();
    std::vector<float, PlatformHeapAllocator<float>> values(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            values[static_cast<std::size_t>(y) * side + x] = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.07f);
    heightmap.SetHeights(0, 0, side, side, values.data(), false);
    return *terrain;
}
