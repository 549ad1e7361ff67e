/*
 * Tests stepping, spherical blending, limited turning and orthonormalising of vectors. Results are
 * judged by length, angle and dot product where several answers are valid, and by exact components
 * where just one is. Much of the input is degenerate on purpose: opposite, parallel, zero or NaN
 * vectors, for which the usual formulas have no unique axis or direction.
 */
#include "GeometryTestHelpers.h"

#include <cmath>
#include <limits>

#include "Runtime/Geometry/VectorInterpolation.h"

namespace
{
// The angle is unsigned and lies between 0 and pi. Neither vector may be zero, since 0/0 gives a
// NaN that fails the comparison in the caller.
float AngleBetween(const Vector3f& a, const Vector3f& b)
{
    return std::acos(Dot(a, b) / (Magnitude(a) * Magnitude(b)));
}
}

TEST(OrthogonalUnitVector, IsPerpendicularAndUnitOnBothBranches)
{
    // Two inputs lie mainly along z and two do not. Some are not of unit length, yet the result
    // must be.
    for (const Vector3f& n : {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0.1f, 0.2f, 3), Vector3f(-2, 1, 0.5f)})
    {
        const Vector3f result = OrthogonalUnitVector(n);
        EXPECT_NEAR(Dot(result, n), 0.0f, 1e-6f) << Describe(n);
        EXPECT_NEAR(Magnitude(result), 1.0f, 1e-6f) << Describe(n);
    }
    EXPECT_TRUE(VectorsNear(OrthogonalUnitVector(Vector3f::xAxis), Vector3f::yAxis));
}

TEST(MoveTowards, StepsWithoutOvershooting)
{
    EXPECT_EQ(MoveTowardsFloat(1.0f, 5.0f, 3.0f), 4.0f);
    EXPECT_EQ(MoveTowardsFloat(1.0f, 5.0f, 10.0f), 5.0f);
    EXPECT_EQ(MoveTowardsFloat(5.0f, 1.0f, 3.0f), 2.0f);

    // The distance is exactly 5, equal to the step, so the target itself must come back without
    // rounding. Half that step below ends midway.
    EXPECT_EQ(MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), 5.0f), Vector3f(3, 4, 0));
    EXPECT_TRUE(VectorsNear(MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), 2.5f), Vector3f(1.5f, 2, 0)));
    // A distance that is not a number moves nowhere but to the target.
    const Vector3f unreachable(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    EXPECT_TRUE(std::isnan(MoveTowards(Vector3f(0, 0, 0), unreachable, 1.0f).x));
    EXPECT_EQ(MoveTowards(Vector3f(0, 0, 0), Vector3f(3, 4, 0), std::numeric_limits<float>::quiet_NaN()),
              Vector3f(3, 4, 0));
}

TEST(SlerpVector, TurnsAndBlendsTheLength)
{
    // Halfway from length 1 to length 2 is 1.5, and halfway through a quarter turn is pi/4.
    const Vector3f half = SlerpVector(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f);
    EXPECT_NEAR(Magnitude(half), 1.5f, 1e-5f);
    EXPECT_NEAR(AngleBetween(half, Vector3f::xAxis), 0.78539819f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-6f);

    // Opposite vectors turn about some perpendicular axis.
    const Vector3f opposite = SlerpVector(Vector3f(2, 0, 0), Vector3f(-2, 0, 0), 0.5f);
    EXPECT_NEAR(Magnitude(opposite), 2.0f, 1e-5f);
    // The middle of a half turn is perpendicular to the start. How that splits between y and z
    // depends on the axis chosen, so it is not checked.
    EXPECT_NEAR(opposite.x, 0.0f, 1e-5f);

    // Parallel and zero-length inputs blend linearly.
    EXPECT_TRUE(VectorsNear(SlerpVector(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f), Vector3f(2, 0, 0)));
    EXPECT_TRUE(VectorsNear(SlerpVector(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f), Vector3f(0, 1, 0)));
}

TEST(RotateTowards, TurnsByAtMostMaxRadians)
{
    const Vector3f turned = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.1f, 0.0f);
    EXPECT_NEAR(AngleBetween(turned, Vector3f::xAxis), 0.1f, 1e-5f);
    EXPECT_NEAR(Magnitude(turned), 1.0f, 1e-6f);
    // The angle alone would also accept a turn away from the target; the sign of y rules that out.
    EXPECT_GT(turned.y, 0.0f);

    // A large enough step arrives, and the length moves by at most maxMagnitude.
    const Vector3f arrived = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 10.0f, 1.0f);
    // Ten radians exceed the quarter turn, so the direction arrives, while the length goes from 1
    // to 2 and not to the target's 3.
    EXPECT_TRUE(VectorsNear(arrived, Vector3f(0, 2, 0)));

    // Opposite directions still turn.
    const Vector3f fromOpposite = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.2f, 0.0f);
    EXPECT_NEAR(AngleBetween(fromOpposite, Vector3f::xAxis), 0.2f, 1e-5f);

    // A zero vector just moves.
    EXPECT_TRUE(VectorsNear(RotateTowards(Vector3f::zero, Vector3f(0, 0, 3), 0.1f, 1.0f), Vector3f(0, 0, 1)));
}

TEST(OrthoNormalize, DegenerateInputsGetValidAxes)
{
    Vector3f u(0, 0, 0);
    Vector3f v(1, 0, 0);
    // The zero u becomes the x axis. That makes v parallel to it, so v has to be replaced by a
    // perpendicular axis too.
    OrthoNormalize(u, v);
    EXPECT_EQ(u, Vector3f(1, 0, 0));
    EXPECT_TRUE(VectorsNear(v, Vector3f(0, 1, 0)));

    u = Vector3f(0, 0, 2);
    v = Vector3f(1, 0, 5);
    // u keeps its direction and v loses its part along u: (1, 0, 5) minus (0, 0, 5) leaves (1, 0,
    // 0).
    OrthoNormalize(u, v);
    EXPECT_TRUE(VectorsNear(u, Vector3f(0, 0, 1)));
    EXPECT_TRUE(VectorsNear(v, Vector3f(1, 0, 0)));
}

TEST(OrthoNormalize, ThreeVectorsBecomeAnOrthonormalBasis)
{
    struct Case
    {
        const char* name;
        Vector3f u, v, w;
    };
    const Case cases[] = {
        {"general", Vector3f(1, 1, 0), Vector3f(0, 1, 0), Vector3f(1, 2, 3)},
        {"w in the plane of u and v", Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(2, 3, 0)},
        {"v along u", Vector3f(0, 3, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call works in place, so it gets copies of the constant case.
        Vector3f u = c.u, v = c.v, w = c.w;
        OrthoNormalize3(u, v, w);
        // Unit lengths and zero dot products hold for either handedness, so the replacement axes
        // for degenerate cases are left open.
        for (const Vector3f* axis : {&u, &v, &w})
            EXPECT_NEAR(Magnitude(*axis), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(u, v), 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(u, w), 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(v, w), 0.0f, 1e-5f);
    }
}
