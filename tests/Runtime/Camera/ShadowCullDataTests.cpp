/*
 * Fills shadow cull data from a real camera and checks the shadow distance, the stable-fit sphere,
 * the clip matrices, the cull planes and the layer distances. The fixture sets up one perspective
 * camera and quality settings with a shadow distance of 150; each test changes what it needs and
 * calls Fill again, because the data is a snapshot. A last test checks the corner points of a spot
 * light's pyramid by themselves.
 */
#include "Runtime/Camera/ShadowCullData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Camera/ScopedQualitySettings.h"

namespace
{
class ShadowCullDataTest : public ::testing::Test
{
protected:
    ShadowCullDataTest()
    {
        camera.SetNear(0.5f);
        camera.SetFar(1000.0f);
        camera.SetFieldOfView(60.0f);
        camera.SetAspect(1.5f);
        Transform& transform = *cameraObject.QueryComponent<Transform>();
        transform.SetLocalPosition(Vector3f(1, 2, 3));
        transform.SetLocalEulerAngles(Vector3f(0, 30, 0));
        quality.settings->SetShadowDistance(150.0f);
        quality.settings->SetShadowProjection(1);
    }
    ~ShadowCullDataTest() override { DestroyObjectImmediately(&cameraObject); }

    // The position passed in has to match the one the constructor gives the camera's transform.
    ShadowCullData Fill()
    {
        ShadowCullData data;
        SetupShadowCullData(camera, Vector3f(1, 2, 3), data);
        return data;
    }
    static bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return CompareApproximately(a, b, 1e-4f); }

    // Declared first so the settings are in their slot before the camera is created and stay there
    // until after it is destroyed. The camera reference in turn needs cameraObject ahead of it.
    ScopedQualitySettings quality;
    GameObject& cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    Camera& camera = *cameraObject.QueryComponent<Camera>();
};

// With the far plane at 1000, a quality distance of 150 wins and gives the ratio 150 / 1000 =
// 0.15. At 2000 the far plane wins and the ratio is 1.
TEST_F(ShadowCullDataTest, ShadowDistanceIsTheNearerOfFarPlaneAndQualityDistance)
{
    const struct
    {
        float qualityDistance;
        float distance;
        float ratio;
    } cases[] = {{150.0f, 150.0f, 0.15f}, {2000.0f, 1000.0f, 1.0f}};
    for (const auto& c : cases)
    {
        quality.settings->SetShadowDistance(c.qualityDistance);
        EXPECT_FLOAT_EQ(GetShadowDistance(camera), c.distance);
        const ShadowCullData data = Fill();
        EXPECT_FLOAT_EQ(data.shadowDistance, c.distance);
        EXPECT_FLOAT_EQ(data.shadowDistanceRatio, c.ratio);
    }
}

TEST_F(ShadowCullDataTest, WithoutStableFitTheSphereIsInvalidAndHuge)
{
    quality.settings->SetShadowProjection(0);
    const ShadowCullData data = Fill();
    EXPECT_FALSE(data.shadowSphereValid);
    EXPECT_EQ(data.shadowSphereCentre, Vector3f(0, 0, 0));
    EXPECT_EQ(data.shadowSphereRadius, 1e15f);
    // The square of 1e15 still fits a float, so the huge radius doesn't overflow to infinity.
    EXPECT_FLOAT_EQ(data.shadowSphereRadiusSq, 1e30f);
}

// The factor fits 0.4 * (1 - fov / 180), which is 0.2667 at 60 degrees. Times the shadow distance
// of 150, this puts the centre 40 ahead of the eye and leaves a radius of 150 - 40 = 110. Length
// and dot product are both 40, so the offset runs exactly along the view direction.
TEST_F(ShadowCullDataTest, TheStableFitSphereSitsAheadByTheFieldOfViewFactor)
{
    EXPECT_NEAR(GetShadowSphereFactor(camera), 0.4f * 2.0f / 3.0f, 1e-6f);
    const ShadowCullData data = Fill();
    ASSERT_TRUE(data.shadowSphereValid);
    const Vector3f ahead = data.shadowSphereCentre - Vector3f(1, 2, 3);
    EXPECT_NEAR(std::sqrt(SqrMagnitude(ahead)), 40.0f, 1e-3f);
    EXPECT_NEAR(Dot(ahead, data.viewDirection), 40.0f, 1e-3f);
    EXPECT_NEAR(data.shadowSphereRadius, 110.0f, 1e-3f);
    EXPECT_NEAR(data.shadowSphereRadiusSq, 12100.0f, 0.1f);

    // At 180 the factor reaches zero, and at 200 it must not go negative: the sphere stays on the
    // eye with the full distance as radius.
    for (float degrees : {180.0f, 200.0f})
    {
        camera.SetFieldOfView(degrees);
        EXPECT_EQ(GetShadowSphereFactor(camera), 0.0f);
        Vector3f centre;
        float radius = 0.0f;
        ASSERT_TRUE(GetStableFitShadowSphere(camera, centre, radius));
        EXPECT_EQ(centre, Vector3f(1, 2, 3));
        EXPECT_FLOAT_EQ(radius, 150.0f);
    }
}

// Element (0, 2) merely shifts the frustum sideways, so the custom projection is kept. Elements
// (2, 0) and (2, 1) tilt the depth row, and the matrix built from the camera's own parameters
// replaces it. clipToWorld must then be the inverse of the replacement, not of the custom matrix.
TEST_F(ShadowCullDataTest, AProjectionThatDoesNotFitTheEyeIsReplacedByTheImplicitOne)
{
    Matrix4x4f implicit;
    const Matrix4x4f projection = camera.BuildProjection(camera.GetNear(), camera.GetFar());
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    implicit = projection;
    implicit.MultiplyInPlace(view);

    Matrix4x4f shifted = projection;
    shifted.Get(0, 2) = 0.3f;
    camera.SetProjectionMatrix(shifted);
    ShadowCullData data = Fill();
    EXPECT_TRUE(SameMatrix(data.worldToClip, camera.GetViewProjectionMatrix())) << "an off-centre frustum still fits";

    Matrix4x4f oblique = projection;
    oblique.Get(2, 0) = 0.5f;
    oblique.Get(2, 1) = 0.5f;
    camera.SetProjectionMatrix(oblique);
    data = Fill();
    EXPECT_TRUE(SameMatrix(data.worldToClip, implicit));
    Matrix4x4f inverse;
    InvertMatrix4x4Full(implicit, inverse);
    EXPECT_TRUE(SameMatrix(data.clipToWorld, inverse));
}

// The custom matrix is itself orthographic but spans 20 to each side, against a size of 5, so
// taking it by mistake would show.
TEST_F(ShadowCullDataTest, AnOrthographicCameraAlwaysTakesItsImplicitMatrix)
{
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    Matrix4x4f implicit = camera.BuildProjection(camera.GetNear(), camera.GetFar());
    implicit.MultiplyInPlace(camera.GetWorldToCameraMatrix());
    Matrix4x4f custom;
    custom.SetOrtho(-20, 20, -20, 20, 0.5f, 1000.0f);
    camera.SetProjectionMatrix(custom);
    const ShadowCullData data = Fill();
    EXPECT_TRUE(SameMatrix(data.worldToClip, implicit));
}

// Plane 5 is the far plane. Its two distances differ by 1000 - 150 = 850, while the other five
// planes must match exactly.
TEST_F(ShadowCullDataTest, CameraAndShadowPlanesDifferOnlyInTheFarDistance)
{
    const ShadowCullData data = Fill();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(data.cameraCullPlanes[i].normal, data.shadowCullPlanes[i].normal) << i;
        if (i != 5)
        {
            EXPECT_EQ(data.cameraCullPlanes[i].distance, data.shadowCullPlanes[i].distance) << i;
        }
    }
    EXPECT_NEAR(data.cameraCullPlanes[5].distance - data.shadowCullPlanes[5].distance, 1000.0f - 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(data.cameraCullPlanes[5].distance, data.baseFar + 1000.0f);
    EXPECT_FLOAT_EQ(data.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(data.farPlane, 1000.0f);
    EXPECT_EQ(data.camera, &camera);
}

TEST_F(ShadowCullDataTest, LayerDistancesAreCopied)
{
    float distances[Camera::kLayerCount] = {};
    distances[3] = 25.0f;
    camera.SetLayerCullDistances(distances);
    camera.SetLayerCullSpherical(true);
    const ShadowCullData data = Fill();
    EXPECT_EQ(std::memcmp(data.layerCullDistances, distances, sizeof(distances)), 0);
    EXPECT_TRUE(data.layerCullSpherical);
}

// At range 10 and cotangent 1 the base reaches 10 to each side. From the light at (1, 2, 3), x
// runs from -9 to 11 and y from -8 to 12, all at z = 13. Point 0 is the apex; the other four go
// round the base.
TEST(SpotLightPyramid, ARightAngledSpotReachesAsWideAsItsRange)
{
    Matrix4x4f lightToWorld;
    lightToWorld.SetTranslate(Vector3f(1, 2, 3));
    Vector3f points[5];
    // Half of 90 degrees: cotangent 1.
    GetSpotLightPyramid(10.0f, 1.0f, lightToWorld, points);
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
    EXPECT_EQ(points[1], Vector3f(-9, -8, 13));
    EXPECT_EQ(points[2], Vector3f(11, -8, 13));
    EXPECT_EQ(points[3], Vector3f(11, 12, 13));
    EXPECT_EQ(points[4], Vector3f(-9, 12, 13));
}
} // namespace
