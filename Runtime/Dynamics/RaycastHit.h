#pragma once

#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

class Collider;

// One hit of a ray against the physics world or a single collider.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    unsigned faceID = 0;
    float distance = 0.0f;
    Vector2f barycentricCoordinate;
    Collider* collider = nullptr;
};
