#pragma once

#include <cstdint>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/Geometry/Vector3.h"

// A vector as the navigation library takes points: three consecutive floats.
inline const float* FloatsOf(const Vector3f& v)
{
    return &v.x;
}

inline float* FloatsOf(Vector3f& v)
{
    return &v.x;
}

// The native side of a script path: the polygons of the last search and the
// snapped ends it ran between.
struct NavMeshPathData
{
    enum Status : std::int32_t
    {
        kPathComplete = 0,
        kPathPartial = 1,
        kPathInvalid = 2,
    };
    static constexpr int kMaxPolygons = 256;

    // The mesh's change counter when computed; 0 reads as never computed.
    std::int32_t timestamp = 0;
    std::int32_t status = kPathInvalid;
    dtPolyRef polygons[kMaxPolygons] = {};
    std::int32_t polygonCount = 0;
    Vector3f source;
    Vector3f target;
};

// What a surface query found, laid out as the script's hit record.
struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance = 0.0f;
    // The flag word (layer bit) of the polygon concerned.
    std::int32_t mask = 0;
    std::int32_t hit = 0;
};

// The off-mesh link an agent crosses, laid out as the script's link data:
// ten 32-bit words, all 0 without a link.
struct OffMeshLinkData
{
    std::int32_t valid = 0;
    std::int32_t activated = 0;
    // The owning OffMeshLink component, 0 for a link baked without one.
    std::int32_t instanceID = 0;
    std::int32_t linkType = 0;
    Vector3f startPosition;
    Vector3f endPosition;
};
static_assert(sizeof(OffMeshLinkData) == 40, "the script reads ten words");
