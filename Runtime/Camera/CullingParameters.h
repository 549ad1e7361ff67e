#pragma once

#include <cstdint>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"

namespace occlusionkit
{
class OcclusionBuffer;
}

// How per-layer cull distances are read.
enum LayerCullMode
{
    kLayerCullNone = 0,
    // The far plane's distance term, per layer.
    kLayerCullPlanar = 1,
    // A radius around the camera, per layer; 0 = unlimited.
    kLayerCullSpherical = 2
};

// What a camera (or projector) asks of one cull. The cull fills lodMasks and
// occlusionBuffer while it runs and clears them again.
struct CullingParameters
{
    static constexpr int kMaxCullingPlanes = 10;
    static constexpr int kFarPlaneIndex = 5;

    Vector3f lodPosition;
    // Degrees.
    float lodFieldOfView = 60.0f;
    float lodOrthographicSize = 0.0f;
    // Carried for the asker; the cull does not use it.
    int pixelHeight = 0;
    // A point p is inside when normal·p + distance >= 0. Cameras fill six,
    // the sixth being the far plane; more are extra clip planes.
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 6;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[32] = {};
    int layerCull = kLayerCullNone;
    bool isOrthographic = false;
    bool useOcclusionCulling = false;
    const std::uint8_t* lodMasks = nullptr;
    const occlusionkit::OcclusionBuffer* occlusionBuffer = nullptr;
    Matrix4x4f worldToClip;
    Vector3f position;
};
