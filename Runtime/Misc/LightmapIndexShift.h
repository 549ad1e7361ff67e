#pragma once

#include <vector>

class Object;

// An additively loaded level's lightmaps go after the offset ones already
// there, so its lightmapped renderers move their indices by the offset, and
// its terrains are told through their script ("ShiftLightmapIndex").
// Renderers without a lightmap stay as they are.
void ShiftLoadedLightmapIndices(const std::vector<Object*>& loaded, int offset);
