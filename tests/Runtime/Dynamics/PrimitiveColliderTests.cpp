/*
 * Checks how box, sphere and capsule colliders turn their own sizes and the Transform's scale into
 * kit shapes, bounds and collision skeletons. Tests create a collider through the shared fixture,
 * change it or its Transform, and read the result from the kit shape or the collider. Several pass
 * false to AddCollider to work on stored values without a shape. Expected numbers mostly build on
 * a default capsule of radius 0.5, height 1 and direction 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "External/physicskit/CCDSkeleton.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/SDK.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/support/FixedObjectBounds.h"

namespace
{
// The skeleton goes back to the SDK when the test is done with it.
struct SkeletonDeleter
{
    // Runs when the unique_ptr leaves the test body, which is before the fixture's TearDown, so
    // the SDK is still there to take the skeleton back.
    void operator()(physicskit::CCDSkeleton* skeleton) const { GetDynamicsSDK()->releaseCCDSkeleton(*skeleton); }
};
using SkeletonPtr = std::unique_ptr<physicskit::CCDSkeleton, SkeletonDeleter>;

// Reads the actor's orientation rather than the shape's local pose; for a collider without a body,
// that is where the capsule's direction is expected to show.
physicskit::Quat KitRotationOf(const physicskit::Shape& shape)
{
    return shape.getActor().getGlobalOrientationQuat();
}
} // namespace

TEST_F(ColliderTest, BoxHalfExtentsIgnoreTheSignsOfSizeAndScale)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    box.SetSize(Vector3f(1, 2, -3));
    // Size times scale is (2, -2, -3). Halved and stripped of signs, that is (1, 1, 1.5), expected
    // both from the collider and from the kit shape.
    TransformOf(box).SetLocalScale(Vector3f(2, -1, 1));
    ExpectNear(box.GetGlobalExtents(), Vector3f(1, 1, 1.5f));
    ExpectNear(FromKitVector(box.GetShape()->isBox()->getDimensions()), Vector3f(1, 1, 1.5f));
}

TEST_F(ColliderTest, SphereRadiusScalesWithTheLargestAxis)
{
    auto& sphere = AddCollider<SphereCollider>("SphereCollider");
    TransformOf(sphere).SetLocalScale(Vector3f(1, 3, 2));
    // The largest scale factor is 3, so a radius of 0.5 becomes 1.5.
    EXPECT_FLOAT_EQ(sphere.GetShape()->isSphere()->getRadius(), 1.5f);
    sphere.SetCenter(Vector3f(0, 1, 0));
    const AABB bounds = sphere.GetBounds();
    // The centre is scaled per axis, unlike the radius: y goes from 1 to 1 * 3 = 3, while the
    // extent stays 1.5 on all axes.
    ExpectNear(bounds.m_Center, Vector3f(0, 3, 0));
    ExpectNear(bounds.m_Extent, Vector3f(1.5f, 1.5f, 1.5f));
}

TEST_F(ColliderTest, CapsuleSizesScaleRadiusByXZAndHeightByY)
{
    // The kit height excludes the caps: scaled height minus twice the scaled radius, with a floor
    // of 1e-5. Unscaled, 1 - 2 * 0.5 = 0 gives the floor. With x scaled by 4, the radius is 2 and
    // 1 - 4 is negative, so the floor applies again. With y scaled by 3, 3 - 1 = 2. The second
    // case has direction 0, yet x still scales the radius, so the scale axes do not follow the
    // direction.
    const struct
    {
        int direction;
        Vector3f scale;
        float radius, height;
    } cases[] = {{1, Vector3f(1, 1, 1), 0.5f, 1e-5f}, {0, Vector3f(4, 1, 1), 2.0f, 1e-5f}, {1, Vector3f(1, 3, 1), 0.5f, 2.0f}};
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider");
    for (const auto& c : cases)
    {
        capsule.SetDirection(c.direction);
        TransformOf(capsule).SetLocalScale(c.scale);
        const physicskit::CapsuleShape& shape = *capsule.GetShape()->isCapsule();
        EXPECT_FLOAT_EQ(shape.getRadius(), c.radius);
        // The tolerance is smaller than the 1e-5 floor, so a height of exactly zero would not
        // pass.
        EXPECT_NEAR(shape.getHeight(), c.height, 1e-6f);
    }
}

TEST_F(ColliderTest, CapsuleDirectionTurnsTheKitCapsuleAxis)
{
    const float half = std::sqrt(0.5f);
    // Direction 7 is out of range and is expected to give the same rotation as direction 1. The
    // entries are unit quaternions, which the dot product below needs to reach 1 for equal turns.
    const struct
    {
        int direction;
        physicskit::Quat rotation;
    } cases[] = {{2, {half, 0, 0, half}}, {0, {0, 0, half, half}}, {1, {1, 0, 0, 0}}, {7, {1, 0, 0, 0}}};
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider");
    for (const auto& c : cases)
    {
        capsule.SetDirection(c.direction);
        const physicskit::Quat rotation = KitRotationOf(*capsule.GetShape());
        // q and -q are the same turn.
        const float dot = rotation.x * c.rotation.x + rotation.y * c.rotation.y + rotation.z * c.rotation.z +
                          rotation.w * c.rotation.w;
        EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << "direction " << c.direction;
    }
}

TEST_F(ColliderTest, CapsuleBoundsSpanTheCapCentresPlusTheRadius)
{
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider");
    capsule.SetHeight(3.0f);
    capsule.SetDirection(0);
    const AABB bounds = capsule.GetBounds();
    ExpectNear(bounds.m_Center, Vector3f(0, 0, 0));
    // Along x, the cap centres lie at 3 / 2 - 0.5 = 1 from the middle and the radius adds 0.5,
    // giving 1.5. The other two axes get the bare radius.
    ExpectNear(bounds.m_Extent, Vector3f(1.5f, 0.5f, 0.5f));
}

TEST_F(ColliderTest, SetDirectionWithoutAShapeOnlyStores)
{
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider", false);
    capsule.SetDirection(2);
    EXPECT_EQ(capsule.GetDirection(), 2);
    // There is still no shape after the call, so the setter must cope with a null shape and must
    // not create one.
    EXPECT_EQ(capsule.GetShape(), nullptr);
}

TEST_F(ColliderTest, AScaleChangeResizesTheShapeInPlace)
{
    auto& sphere = AddCollider<SphereCollider>("SphereCollider");
    const physicskit::Shape* shape = sphere.GetShape();
    // A freed shape's address could be reused by a new one, so the id is compared as well as the
    // pointer.
    const std::uint32_t id = shape->id();
    TransformOf(sphere).SetLocalScale(Vector3f(4, 4, 4));
    ASSERT_EQ(sphere.GetShape(), shape);
    EXPECT_EQ(sphere.GetShape()->id(), id);
    EXPECT_FLOAT_EQ(sphere.GetShape()->isSphere()->getRadius(), 2.0f);
}

TEST_F(ColliderTest, ResetRestoresTheDefaults)
{
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider", false);
    capsule.SetRadius(3);
    capsule.SetHeight(7);
    capsule.SetDirection(0);
    capsule.Reset();
    EXPECT_EQ(capsule.GetRadius(), 0.5f);
    EXPECT_EQ(capsule.GetHeight(), 1.0f);
    EXPECT_EQ(capsule.GetDirection(), 1);
}

TEST_F(ColliderTest, SkeletonsAreTheListedMeshes)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    box.SetSize(Vector3f(2, 4, 6));
    box.SetCenter(Vector3f(10, 0, 0));
    auto& sphere = AddCollider<SphereCollider>("SphereCollider");
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider");
    capsule.SetCenter(Vector3f(5, 5, 5));  // not applied to the capsule's skeleton

    const SkeletonPtr boxSkeleton(box.CreateCCDSkeleton(0.5f));
    ASSERT_EQ(boxSkeleton->points().size(), 8u);
    // Half the size is (1, 2, 3), and the factor 0.5 shrinks it to (0.5, 1, 1.5). Around the
    // centre at x = 10, point 0 has x = 10.5 and point 7 has x = 9.5. The centre itself is not
    // shrunk.
    ExpectNear(FromKitVector(boxSkeleton->points()[0]), Vector3f(10.5f, -1, -1.5f));
    ExpectNear(FromKitVector(boxSkeleton->points()[7]), Vector3f(9.5f, 1, 1.5f));
    // Three indices form a triangle, so these 36 make twelve, two for each face. The exact order
    // is part of the expectation.
    EXPECT_EQ(boxSkeleton->indices(), (std::vector<std::uint32_t>{0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                                                  4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6}));

    const SkeletonPtr sphereSkeleton(sphere.CreateCCDSkeleton(0.5f));
    ASSERT_EQ(sphereSkeleton->points().size(), 6u);
    ExpectNear(FromKitVector(sphereSkeleton->points()[0]), Vector3f(0, -0.25f, 0));
    // Six points and 24 indices make eight triangles.
    EXPECT_EQ(sphereSkeleton->indices().size(), 24u);

    const SkeletonPtr capsuleSkeleton(capsule.CreateCCDSkeleton(0.5f));
    ASSERT_EQ(capsuleSkeleton->points().size(), 10u);
    // The points lie around the origin although the centre is (5, 5, 5). Point 0 is the lower tip,
    // and point 7 sits 0.25 out and 0.25 up.
    ExpectNear(FromKitVector(capsuleSkeleton->points()[0]), Vector3f(0, -0.5f, 0));
    ExpectNear(FromKitVector(capsuleSkeleton->points()[7]), Vector3f(0.25f, 0.25f, 0));
    EXPECT_EQ(capsuleSkeleton->indices().size(), 48u);
}

TEST_F(ColliderTest, ContextResetFitsTheObjectBoundsOrFallsBackToTheResetValues)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    auto& sphere = AddCollider<SphereCollider>("SphereCollider");
    auto& capsule = AddCollider<CapsuleCollider>("CapsuleCollider");
    capsule.SetHeight(2.0f);
    // No object bounds are installed yet, so this call takes the fallback: the height set to 2
    // returns to 1.
    capsule.ContextReset();
    EXPECT_EQ(capsule.GetHeight(), 1.0f);
    EXPECT_EQ(capsule.GetRadius(), 0.5f);

    // Has to stay alive through the three resets below, which read these bounds: centre (0, 1, 0)
    // and half extents (1, 2, 3).
    FixedObjectBounds bounds(AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 3)));
    box.ContextReset();
    sphere.ContextReset();
    capsule.ContextReset();
    // The box takes twice the half extents. The sphere takes the largest one, 3. The capsule also
    // gets radius 3, and its height is twice the y extent, 4, even though that is less than its
    // diameter of 6.
    EXPECT_EQ(box.GetSize(), Vector3f(2, 4, 6));
    EXPECT_EQ(box.GetCenter(), Vector3f(0, 1, 0));
    EXPECT_EQ(sphere.GetRadius(), 3.0f);
    EXPECT_EQ(capsule.GetRadius(), 3.0f);
    EXPECT_EQ(capsule.GetHeight(), 4.0f);
    EXPECT_EQ(capsule.GetCenter(), Vector3f(0, 1, 0));
}
