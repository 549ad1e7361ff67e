/*
 * Gathers what a render's light and shadow decisions need from its camera into one ShadowCullData:
 * matrices, culling planes, view size, shadow distance and the stable-fit sphere.
 * SetupShadowCullData fills it in a fixed order, because later fields are built from earlier ones:
 * the shadow distance feeds the ratio and the planes, and the view-projection is tested against
 * the eye, and replaced if it does not fit, before the planes are made from it. The distance and
 * sphere helpers can also be called alone and look up the current quality level on each call.
 */
#include "Runtime/Camera/ShadowCullData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/QualitySettings.h"

namespace
{
// Index of the far plane, the one plane in which the camera and shadow sets differ.
constexpr int kFarPlane = 5;
// Large enough to enclose any ordinary scene, yet its square, 1e30, still fits in a float.
constexpr float kInvalidSphereRadius = 1e15f;

// Null without quality settings, so callers need a fallback of their own.
const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? &quality->GetCurrent() : nullptr;
}

Vector3f CameraPosition(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// A custom or oblique projection whose far corners do not lie on the rays
// from the eye through its near corners (past a tenth of the corner
// distance) cannot describe the view around the eye.
bool ProjectionFitsEye(const Matrix4x4f& clipToWorld, const Vector3f& eye, float farOverNear)
{
    // In clip space z runs from -1 on the near plane to 1 on the far plane, so each far corner
    // below is the same x and y with z = 1.
    static const Vector3f kNearCorners[4] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
    for (const Vector3f& corner : kNearCorners)
    {
        Vector3f nearPoint;
        Vector3f farPoint;
        clipToWorld.MultiplyPointProjective(corner, nearPoint);
        clipToWorld.MultiplyPointProjective(Vector3f(corner.x, corner.y, 1.0f), farPoint);
        // Stretching the eye-to-near-corner vector by far over near lands on the far plane: with
        // near 0.5 and far 100 the factor is 200, and a corner 0.5 ahead goes to 100 ahead.
        const Vector3f onEyeRay = eye + (nearPoint - eye) * farOverNear;
        // Both sides are squared lengths, so 0.01 stands for a tenth: an edge 100 long lets its
        // far corner lie up to 10 off the ray. One corner beyond that rejects the projection.
        if (SqrMagnitude(farPoint - nearPoint) * 0.01f < SqrMagnitude(onEyeRay - farPoint))
            return false;
    }
    return true;
}
} // namespace

float GetShadowDistance(const Camera& camera)
{
    const QualitySetting* quality = CurrentQuality();
    const float qualityDistance = quality != nullptr ? quality->shadowDistance : camera.GetFar();
    return std::min(camera.GetFar(), qualityDistance);
}

float GetShadowSphereFactor(const Camera& camera)
{
    // Narrower views push the sphere further ahead: 60 degrees gives 0.4 * (1 - 60 / 180), about
    // 0.27, and 180 degrees gives 0. The clamp keeps the factor within 0 to 0.4.
    return 0.4f * std::clamp(1.0f - camera.GetFieldOfView() / 180.0f, 0.0f, 1.0f);
}

bool GetStableFitShadowSphere(Camera& camera, Vector3f& outCentre, float& outRadius)
{
    const QualitySetting* quality = CurrentQuality();
    if (quality == nullptr || quality->shadowProjection == 0)
        return false;
    const float distance = GetShadowDistance(camera);
    const float factor = GetShadowSphereFactor(camera);
    // The camera looks along its negative z axis, so the negative offset moves the centre forward.
    outCentre = CameraPosition(camera) +
                camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, -factor * distance));
    // Offset and radius add up to the shadow distance, so the sphere ends exactly there straight
    // ahead: distance 100 at 60 degrees puts the centre about 26.7 ahead with radius 73.3.
    outRadius = distance * (1.0f - factor);
    return true;
}

void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, ShadowCullData& outData)
{
    const Rectf viewport = camera.GetScreenViewportRect();
    outData.camera = &camera;
    outData.eyePosition = eyePosition;
    outData.shadowDistance = GetShadowDistance(camera);
    outData.viewDirection = -camera.GetCameraToWorldMatrix().GetAxisZ();
    outData.nearPlane = camera.GetEffectiveNear();
    outData.farPlane = camera.GetEffectiveFar();
    outData.viewWidth = viewport.width;
    outData.viewHeight = viewport.height;
    outData.shadowDistanceRatio = outData.shadowDistance / outData.farPlane;

    outData.worldToClip = camera.GetViewProjectionMatrix();
    InvertMatrix4x4Full(outData.worldToClip, outData.clipToWorld);
    if (!ProjectionFitsEye(outData.clipToWorld, eyePosition, outData.farPlane / outData.nearPlane))
    {
        // The replacement is built from the near and far distances alone; the inverse must then be
        // computed again to keep both matrices a pair.
        const Matrix4x4f projection = camera.BuildProjection(camera.GetNear(), camera.GetFar());
        MultiplyMatrices4x4(projection.GetPtr(), camera.GetWorldToCameraMatrix().GetPtr(),
                            outData.worldToClip.GetPtr());
        InvertMatrix4x4Full(outData.worldToClip, outData.clipToWorld);
    }

    // Also writes baseFar, which the camera's far plane needs below.
    camera.BuildCullingPlanes(outData.shadowCullPlanes, outData.worldToClip, outData.shadowDistance, outData.baseFar,
                              true);
    std::copy_n(outData.shadowCullPlanes, 6, outData.cameraCullPlanes);
    outData.cameraCullPlanes[kFarPlane].distance = outData.baseFar + camera.GetFar();

    // Set before the call because GetStableFitShadowSphere leaves its outputs alone when it
    // returns false; the squared radius is then taken from whichever radius stands.
    outData.shadowSphereCentre = Vector3f(0.0f, 0.0f, 0.0f);
    outData.shadowSphereRadius = kInvalidSphereRadius;
    outData.shadowSphereValid =
        GetStableFitShadowSphere(camera, outData.shadowSphereCentre, outData.shadowSphereRadius);
    outData.shadowSphereRadiusSq = outData.shadowSphereRadius * outData.shadowSphereRadius;

    // The size comes from the destination, so the camera's array must hold at least kLayerCount
    // floats.
    std::memcpy(outData.layerCullDistances, camera.GetLayerCullDistances(), sizeof(outData.layerCullDistances));
    outData.layerCullSpherical = camera.GetLayerCullSpherical();
}

void GetSpotLightPyramid(float range, float cotHalfSpotAngle, const Matrix4x4f& lightToWorld, Vector3f outPoints[5])
{
    // Half width of the cross-section at full range: range 10 with a cotangent of 2 gives 5, so
    // the corners are (±5, ±5, 10) in light space. The cotangent must not be zero.
    const float t = range / cotHalfSpotAngle;
    outPoints[0] = lightToWorld.GetPosition();
    outPoints[1] = lightToWorld.MultiplyPoint3(Vector3f(-t, -t, range));
    outPoints[2] = lightToWorld.MultiplyPoint3(Vector3f(t, -t, range));
    outPoints[3] = lightToWorld.MultiplyPoint3(Vector3f(t, t, range));
    outPoints[4] = lightToWorld.MultiplyPoint3(Vector3f(-t, t, range));
}
