#include "GeometryTestHelpers.h"

#include "Runtime/Geometry/Rotation.h"

namespace
{
const float kSin45 = 0.70710677f;

Quaternionf AboutY(float angle)
{
    return Quaternionf(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
}
}

TEST(QuaternionNormalize, SafeFormFallsBackToIdentityBelowTheThreshold)
{
    EXPECT_EQ(QuaternionNormalizeSafe(Quaternionf(0, 0, 0, 0)), Quaternionf::identity);
    EXPECT_EQ(QuaternionNormalizeSafe(Quaternionf(0.000009f, 0, 0, 0)), Quaternionf::identity);
    EXPECT_TRUE(QuaternionsNear(QuaternionNormalizeSafe(Quaternionf(0.00002f, 0, 0, 0)), Quaternionf(1, 0, 0, 0)));
    EXPECT_TRUE(QuaternionsNear(QuaternionNormalize(Quaternionf(0, 3, 0, 4)), Quaternionf(0, 0.6f, 0, 0.8f)));
}

TEST(QuaternionProduct, AppliesTheRightOperandFirst)
{
    // A quarter turn about x then about y differs from the reverse order.
    const Quaternionf aboutX(kSin45, 0, 0, kSin45);
    const Quaternionf aboutY = AboutY(1.5707964f);
    Matrix3x3f m;
    QuaternionToMatrix3x3(aboutY * aboutX, m);
    // y goes to z under the x turn, then z goes to x under the y turn.
    EXPECT_TRUE(VectorsNear(m.MultiplyVector3(Vector3f::yAxis), Vector3f::xAxis));
}

TEST(QuaternionBlend, NlerpAndSlerpTakeTheShortArc)
{
    std::mt19937 random(29);
    const Quaternionf q = RandomRotation(random);
    EXPECT_TRUE(QuaternionsNear(QuaternionNlerp(q, -q, 0.5f), q));
    EXPECT_TRUE(QuaternionsNear(QuaternionSlerp(q, -q, 0.5f), q));

    // The far representation of a quarter turn still blends through an eighth turn.
    EXPECT_TRUE(SameRotation(QuaternionSlerp(Quaternionf::identity, -AboutY(1.5707964f), 0.5f), AboutY(0.78539819f)));
}

TEST(QuaternionBlend, SlerpFollowsTheArcAtConstantSpeed)
{
    struct Case
    {
        float angle;
        float t;
    };
    // Angles below about 36 degrees take the normalised linear branch.
    const Case cases[] = {{1.5707964f, 0.5f}, {1.5707964f, 0.25f}, {2.5f, 0.8f}, {0.4f, 0.5f}, {1.0f, 1.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        SCOPED_TRACE(c.t);
        const Quaternionf result = QuaternionSlerp(Quaternionf::identity, AboutY(c.angle), c.t);
        EXPECT_TRUE(QuaternionsNear(result, AboutY(c.angle * c.t), 1e-3f));
    }
}

TEST(QuaternionBlend, NlerpIsNotClamped)
{
    const Quaternionf result = QuaternionNlerp(Quaternionf::identity, AboutY(0.2f), 2.0f);
    EXPECT_GT(result.y, AboutY(0.2f).y);
    EXPECT_NEAR(Magnitude(result), 1.0f, 1e-6f);
}
