#pragma once

#include <cstdint>

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// Merges vertices at exactly the same position: positions shrink in place to
// the distinct ones (each kept where it first occurs), indices are rewritten
// to them and remap gets, for every input vertex, its distinct position.
// Returns 1 when something was merged, else 0 (remap is then the identity).
// More positions than 16-bit indices reach, or an index past the positions,
// logs an error and returns 0 with all three arrays untouched.
int WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                 dynamic_array<std::uint16_t>& remap);
