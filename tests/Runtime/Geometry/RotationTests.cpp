/*
 * Tests the conversions between Euler angles, quaternions and matrices, mostly by going there and
 * back or by turning known axes. Quaternions are usually turned into a matrix first, because the
 * effect on an axis can then be read off directly. Degenerate input is covered as well: Euler
 * poles, zero vectors, and a view along the up vector.
 */
#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/Rotation.h"

namespace
{
const float kHalfPiValue = 1.5707964f;
}

TEST(EulerAngles, QuarterTurnAboutYRoundTrips)
{
    const Quaternionf q = EulerToQuaternion(Vector3f(0, kHalfPiValue, 0));
    EXPECT_TRUE(QuaternionsNear(q, Quaternionf(0, 0.70710677f, 0, 0.70710677f)));
    EXPECT_TRUE(VectorsNear(QuaternionToEuler(q), Vector3f(0, kHalfPiValue, 0), 1e-4f));
}

TEST(EulerAngles, TurnAboutZFirstThenXThenY)
{
    const Vector3f angles(0.3f, 0.5f, 0.7f);
    const Quaternionf combined = EulerToQuaternion(angles);
    // The right operand of a quaternion product turns first, so reading from the right gives z,
    // then x, then y.
    const Quaternionf byAxis = EulerToQuaternion(Vector3f(0, angles.y, 0)) * EulerToQuaternion(Vector3f(angles.x, 0, 0))
        * EulerToQuaternion(Vector3f(0, 0, angles.z));
    EXPECT_TRUE(QuaternionsNear(combined, byAxis));
}

TEST(EulerAngles, RandomRotationsRoundTripThroughEuler)
{
    std::mt19937 random(31);
    for (int i = 0; i < 100; ++i)
    {
        const Quaternionf q = RandomRotation(random);
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Vector3f angles;
        // A false return means a pole, where the three angles are not unique; the poles have their
        // own test below.
        if (!MatrixToEuler(m, angles))
            continue;
        for (float angle : {angles.x, angles.y, angles.z})
        {
            // A tiny negative angle is accepted, just as MakePositive leaves -0.00005 unchanged.
            EXPECT_GE(angle, -0.0001f);
            EXPECT_LE(angle, 6.2830853f);
        }
        EXPECT_TRUE(SameRotation(EulerToQuaternion(angles), q, 1e-4f));
    }
}

TEST(EulerAngles, PolesReportFalseAndPutTheTurnIntoY)
{
    struct Case
    {
        const char* name;
        Vector3f angles;
        Vector3f expected;
    };
    // An x of -pi/2 comes back as 3pi/2, about 4.712389. With x at pi/2, y and z turn about the
    // same line, so 0.4 and 0.3 combine to a y of 0.4 - 0.3 = 0.1.
    const Case cases[] = {
        {"looking straight down", Vector3f(-kHalfPiValue, 0.4f, 0), Vector3f(4.712389f, 0.4f, 0)},
        {"looking straight up", Vector3f(kHalfPiValue, 0.4f, 0), Vector3f(kHalfPiValue, 0.4f, 0)},
        {"z folds into y", Vector3f(kHalfPiValue, 0.4f, 0.3f), Vector3f(kHalfPiValue, 0.1f, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix3x3f m;
        QuaternionToMatrix3x3(EulerToQuaternion(c.angles), m);
        Vector3f angles;
        // False does not mean the output is unset: the angles are still written and must describe
        // the pole.
        EXPECT_FALSE(MatrixToEuler(m, angles));
        EXPECT_TRUE(VectorsNear(angles, c.expected, 1e-3f));
        EXPECT_EQ(angles.z, 0.0f);
    }
}

TEST(EulerAngles, MakePositiveWrapsOnceWithATolerance)
{
    struct Case
    {
        float input;
        float expected;
    };
    // A single turn is added or subtracted: -0.5 becomes 5.7831855, but -7 only reaches about
    // -0.717 and stays negative.
    const Case cases[] = {
        {-0.00005f, -0.00005f}, {-0.5f, 5.7831855f}, {6.2830f, 6.2830f}, {6.3f, 6.3f - 6.2831855f}, {-7.0f, -7.0f + 6.2831855f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MakePositive(Vector3f(c.input, 0, 0)).x, c.expected) << c.input;
}

TEST(MatrixToQuaternion, InvertsQuaternionToMatrixOnEveryBranch)
{
    // One rotation per branch: positive trace, and each diagonal element largest.
    const Quaternionf cases[] = {
        QuaternionNormalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
        QuaternionNormalize(Quaternionf(0.9f, 0.2f, 0.1f, 0.1f)),
        QuaternionNormalize(Quaternionf(0.1f, 0.9f, 0.2f, 0.1f)),
        QuaternionNormalize(Quaternionf(0.2f, 0.1f, 0.9f, 0.1f)),
        Quaternionf(0, 0, 1, 0),
    };
    // The trace of a unit quaternion's matrix is 4w² - 1. The first case has w² of about 0.85 and
    // a trace near 2.4; the others have a small or zero w, so their trace is negative.
    for (const Quaternionf& q : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        EXPECT_TRUE(SameRotation(back, q)) << Describe(q);
    }
}

TEST(LookRotation, BuildsABasisAlongViewAndFailsWithoutTouchingTheOutput)
{
    Quaternionf q;
    // Neither the view nor the up vector needs unit length: 5 here and 3 below give plain
    // rotations.
    ASSERT_TRUE(LookRotation(Vector3f(0, 0, 5), Vector3f(0, 1, 0), q));
    EXPECT_TRUE(SameRotation(q, Quaternionf::identity));

    ASSERT_TRUE(LookRotation(Vector3f(1, 0, 0), Vector3f(0, 3, 0), q));
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    EXPECT_TRUE(VectorsNear(m.MultiplyVector3(Vector3f::zAxis), Vector3f::xAxis));
    EXPECT_TRUE(VectorsNear(m.MultiplyVector3(Vector3f::yAxis), Vector3f::yAxis));

    const Quaternionf untouched(0.1f, 0.2f, 0.3f, 0.4f);
    // A view parallel to up and a zero view both leave the sideways axis undefined.
    for (const Vector3f& view : {Vector3f(0, 2, 0), Vector3f(0, 0, 0)})
    {
        q = untouched;
        EXPECT_FALSE(LookRotation(view, Vector3f(0, 1, 0), q));
        EXPECT_EQ(q, untouched);
    }
}

TEST(FromToRotation, TurnsFromOntoToAndIsIdentityForZeroVectors)
{
    EXPECT_EQ(FromToRotation(Vector3f::zero, Vector3f::xAxis), Quaternionf::identity);
    // A length of 0.000001 already counts as zero.
    EXPECT_EQ(FromToRotation(Vector3f::xAxis, Vector3f(0, 0.000001f, 0)), Quaternionf::identity);

    const Vector3f from(2, 0, 0);
    const Vector3f to(0, 0, -3);
    Matrix3x3f m;
    QuaternionToMatrix3x3(FromToRotation(from, to), m);
    EXPECT_TRUE(VectorsNear(m.MultiplyVector3(Normalize(from)), Normalize(to)));
}

TEST(QuaternionToMatrix, FourByFourFormHasNoTranslation)
{
    std::mt19937 random(37);
    const Quaternionf q = RandomRotation(random);
    Matrix3x3f m3;
    QuaternionToMatrix3x3(q, m3);
    Matrix4x4f m4;
    // Put a stale value in the output first, so that the test fails if the conversion leaves this
    // element alone.
    m4[12] = 9.0f;
    QuaternionToMatrix4x4(q, m4);
    EXPECT_TRUE(MatricesNear(m4, Matrix4x4FromMatrix3x3(m3), 0.0f));
}
