/*
 * Checks boxes held as minimum and maximum corners and boxes held as centre and half-size,
 * including conversion from the first form to the second. Points are fed in to grow, contain or
 * measure against a box, and boxes are then turned by a pose or a matrix, where the result must be
 * the axis-aligned box around the turned one.
 */
#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Rotation.h"

namespace
{
// Centre and half-size, so the box spans -1 to 1 on each axis.
const AABB kUnitBox(Vector3f::zero, Vector3f::one);
}

TEST(MinMaxAABB, EmptyUntilTheFirstPointThenGrows)
{
    MinMaxAABB box;
    EXPECT_FALSE(box.IsValid());

    box.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.m_Min, Vector3f(1, 2, 3));
    EXPECT_EQ(box.m_Max, Vector3f(1, 2, 3));

    // The added box reaches from -1 to 1, so the minimum drops to -1 while the maximum keeps the
    // larger (1, 2, 3).
    box.EncapsulateAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(box.m_Min, Vector3f(-1, -1, -1));
    EXPECT_EQ(box.m_Max, Vector3f(1, 2, 3));
    const AABB converted = MinMaxToAABB(box);
    EXPECT_EQ(converted.m_Center, Vector3f(0, 0.5f, 1));
    EXPECT_EQ(converted.m_Extent, Vector3f(1, 1.5f, 2));

    box.Init();
    EXPECT_FALSE(box.IsValid());
}

TEST(AABB, EncapsulatePointAndContainment)
{
    AABB box = kUnitBox;
    // The x range grows from -1..1 to -1..3, which moves the centre to 1 and the half-size to 2.
    BoxEncapsulatePoint(box, Vector3f(3, 0, 0));
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));

    struct Case
    {
        Vector3f point;
        bool contained;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), true},    {Vector3f(1, 0, 0), true},      {Vector3f(-1, -1, -1), true},
        {Vector3f(1.0001f, 0, 0), false}, {Vector3f(0, 0, -1.0001f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxContainsPoint(kUnitBox, c.point), c.contained) << Describe(c.point);
}

TEST(AABB, SquaredDistanceAndClosestPoint)
{
    struct Case
    {
        Vector3f point;
        float sqrDistance;
        Vector3f closest;
    };
    // The second point lies 1 outside on x and 2 outside on y, giving 1 + 4 = 5. A point inside is
    // its own closest point.
    const Case cases[] = {
        {Vector3f(3, 0, 0), 4.0f, Vector3f(1, 0, 0)},
        {Vector3f(-2, 3, 0.5f), 5.0f, Vector3f(-1, 1, 0.5f)},
        {Vector3f(0.25f, -0.5f, 1), 0.0f, Vector3f(0.25f, -0.5f, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Describe(c.point));
        EXPECT_FLOAT_EQ(SqrDistancePointAABB(c.point, kUnitBox), c.sqrDistance);
        Vector3f closest;
        float sqrDistance = -1.0f;
        BoxClosestPoint(c.point, kUnitBox, closest, sqrDistance);
        EXPECT_FLOAT_EQ(sqrDistance, c.sqrDistance);
        EXPECT_EQ(closest, c.closest);
    }
}

TEST(AABB, RotatedBoxesEncloseTheRotatedCorners)
{
    const Quaternionf turn45AboutY = EulerToQuaternion(Vector3f(0, 0.78539819f, 0));
    const AABB rotated = BoxTransformedByPose(kUnitBox, Vector3f(0, 0, 0), turn45AboutY);
    EXPECT_TRUE(VectorsNear(rotated.m_Extent, Vector3f(1.4142135f, 1, 1.4142135f)));

    const AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    const Vector3f position(10, -5, 2);
    const Quaternionf turn90AboutZ = EulerToQuaternion(Vector3f(0, 0, 1.5707964f));
    // The quarter turn takes the centre (1, 2, 3) to (-2, 1, 3) before the position is added, and
    // swaps the x and y half-sizes.
    const AABB moved = BoxTransformedByPose(box, position, turn90AboutZ);
    EXPECT_TRUE(VectorsNear(moved.m_Center, Vector3f(8, -4, 5)));
    EXPECT_TRUE(VectorsNear(moved.m_Extent, Vector3f(1, 0.5f, 2)));

    Matrix4x4f pose;
    pose.SetTR(position, turn90AboutZ);
    const AABB byMatrix = BoxTransformedByMatrix(box, pose);
    EXPECT_TRUE(VectorsNear(byMatrix.m_Center, moved.m_Center));
    EXPECT_TRUE(VectorsNear(byMatrix.m_Extent, moved.m_Extent));

    // The round trip is exact only because a quarter turn keeps the box aligned; at 45 degrees
    // each conversion would enlarge it.
    const AABB back = BoxInPoseSpace(moved, position, turn90AboutZ);
    EXPECT_TRUE(VectorsNear(back.m_Center, box.m_Center));
    EXPECT_TRUE(VectorsNear(back.m_Extent, box.m_Extent));
}
