#pragma once

#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

// One vertex of laid-out text: the position and first texture coordinate
// channels, interleaved as a mesh's default layout and the GUI's dynamic
// buffer hold them.
struct TextVertex
{
    Vector3f position;
    Vector2f uv;
};
static_assert(sizeof(TextVertex) == 20);
