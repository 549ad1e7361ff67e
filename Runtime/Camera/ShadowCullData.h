#pragma once

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"

class Camera;

// A camera's view as the light and shadow decisions of its render see it.
// The render loop owns one and refills it for every render of its camera.
struct ShadowCullData
{
    static constexpr int kLayerCount = 32;

    Camera* camera = nullptr;
    Matrix4x4f clipToWorld;
    // The camera's own, or its implicit one when that does not fit the eye.
    Matrix4x4f worldToClip;
    Vector3f eyePosition;
    Vector3f viewDirection;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[kLayerCount] = {};
    bool layerCullSpherical = false;
    // The far plane's distance term before a distance is added.
    float baseFar = 0.0f;
    // Left, right, bottom, top, near, far; far at the camera's far clip plane.
    Plane cameraCullPlanes[6];
    // The same with the far plane at shadowDistance.
    Plane shadowCullPlanes[6];
    Vector3f shadowSphereCentre;
    float shadowSphereRadius = 0.0f;
    float shadowSphereRadiusSq = 0.0f;
    bool shadowSphereValid = false;
    float shadowDistance = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float shadowDistanceRatio = 0.0f;
};

void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, ShadowCullData& outData);
// The nearer of the camera's far clip plane and the quality level's shadow distance.
float GetShadowDistance(const Camera& camera);
// How far ahead of the camera, in shadow distances, the stable-fit sphere sits.
float GetShadowSphereFactor(const Camera& camera);
// The sphere around the shadowed part of the view; false (and nothing
// written) when the quality level does not fit shadows stably.
bool GetStableFitShadowSphere(Camera& camera, Vector3f& outCentre, float& outRadius);
// The apex and the four far corners of a spot light's cone, whose square
// cross-section has half width range / cotHalfSpotAngle at range.
void GetSpotLightPyramid(float range, float cotHalfSpotAngle, const Matrix4x4f& lightToWorld, Vector3f outPoints[5]);
