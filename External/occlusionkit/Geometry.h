#pragma once

// The kit's own small value types: it knows nothing of the engine's math.
namespace occlusionkit
{
struct Vec3
{
    float x = 0;
    float y = 0;
    float z = 0;
};

// Corner form; a valid box has min <= max on every axis.
struct Box
{
    Vec3 min;
    Vec3 max;
};

// A point p is inside when a*p.x + b*p.y + c*p.z + d >= 0.
struct Plane
{
    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
};

// Strict overlap on every axis: boxes that only touch do not overlap.
bool BoxesOverlap(const Box& first, const Box& second);
// The faces belong to the box.
bool BoxContainsPoint(const Box& box, const Vec3& point);
// False as soon as the box lies wholly behind one plane.
bool BoxIntersectsPlanes(const Box& box, const Plane* planes, int planeCount);
} // namespace occlusionkit
