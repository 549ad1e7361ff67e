#pragma once

#include <cstdint>
#include <vector>

// GL ES draws no quads: each quad of 4 vertices (v = 4k) is drawn as the two
// triangles v+1 v+2 v and v+2 v+3 v from a shared index list.
std::vector<std::uint16_t> MakeQuadIndices(int quadCount);
