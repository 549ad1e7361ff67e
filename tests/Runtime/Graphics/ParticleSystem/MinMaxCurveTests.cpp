/*
 * Checks the random source of the particle code and the curves and gradients that are sampled with
 * it. A curve is evaluated from a time and a random value, the latter choosing between a minimum
 * and a maximum where the state has two. Curves that fit two cubics get a polynomial form, which
 * must agree with evaluating the keys. That form is derived data: tests assign keys first and then
 * call SetState, or call BuildOptimized when keys change later. Fixed seeds and explicit random
 * values keep the results repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"

namespace
{
void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    // Assign takes a pointer range, so the keys are copied into contiguous storage first; an empty
    // list clears the curve.
    const std::vector<Keyframe> list(keys);
    curve.Assign(list.data(), list.data() + list.size());
}

Keyframe Key(float time, float value, float slope = 0.0f)
{
    Keyframe key(time, value);
    // Both slopes are set alike, so the curve has no kink at the key, and the default of 0 makes
    // it flat there.
    key.inSlope = key.outSlope = slope;
    return key;
}
} // namespace

TEST(XorShiftParticleRandomTest, SeedOneGivesTheKnownStateDrawsAndUnitFloats)
{
    XorShiftRandom random(1);
    const std::uint32_t expectedState[4] = {1u, 1812433254u, 1900727103u, 3690981084u};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(random.GetState()[i], expectedState[i]);

    // A second generator makes the raw draws, leaving the first at its starting state for the
    // float checks below.
    XorShiftRandom draws(1);
    EXPECT_EQ(draws.NextUInt32(), 3690984874u);
    EXPECT_EQ(draws.NextUInt32(), 2346916618u);
    EXPECT_EQ(draws.NextUInt32(), 2899782266u);

    // The floats match the low 23 bits of each draw divided by 8388607: 3690984874 leaves 8385962,
    // which gives 0.99968469.
    const float expected[3] = {0.99968469f, 0.77426279f, 0.68098384f};
    for (float value : expected)
        EXPECT_NEAR(RandomFloat01(random), value, 1e-7f);
}

TEST(XorShiftParticleRandomTest, RangeIntWithEqualEndsDoesNotDrawAndNeverReachesTheUpperEnd)
{
    XorShiftRandom random(1);
    EXPECT_EQ(RandomRangeInt(random, 5, 5), 5);
    // Still the first draw for seed 1, so the call with equal ends consumed nothing. A draw there
    // would shift all later values.
    EXPECT_EQ(random.NextUInt32(), 3690984874u);

    for (int i = 0; i < 200; ++i)
    {
        const int up = RandomRangeInt(random, 2, 5);
        EXPECT_TRUE(up >= 2 && up < 5) << up;
        // With the ends reversed the second argument is still the excluded one: 5, 4 and 3 can
        // occur, 2 cannot.
        const int down = RandomRangeInt(random, 5, 2);
        EXPECT_TRUE(down > 2 && down <= 5) << down;
    }
}

TEST(XorShiftParticleRandomTest, PointsStayOnAndInsideTheirShapes)
{
    XorShiftRandom random(7);
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_NEAR(Magnitude(RandomOnUnitSphere(random)), 1.0f, 1e-5f);
        EXPECT_LE(Magnitude(RandomInsideUnitSphere(random)), 1.0f + 1e-5f);
        const Vector2f c = RandomInsideUnitCircle(random);
        EXPECT_LE(c.x * c.x + c.y * c.y, 1.0f + 1e-5f);
        const Vector3f w = RandomBarycentric(random);
        EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5f);
        // The slack on z allows for rounding that takes it just below zero.
        EXPECT_TRUE(w.x >= 0 && w.y >= 0 && w.z >= -1e-6f);
        const Vector3f e = RandomBarycentricOnEdge(random);
        EXPECT_NEAR(e.x + e.y + e.z, 1.0f, 1e-5f);
        // An edge point has one weight of exactly zero, so no tolerance is used here.
        EXPECT_TRUE(e.x == 0.0f || e.y == 0.0f || e.z == 0.0f);
    }
}

TEST(XorShiftParticleRandomTest, RandomTripleIsFixedByItsValue)
{
    const Vector3f a = RandomTriple(0.25f);
    const Vector3f b = RandomTriple(0.25f);
    // The input comes back as x, and the other two values depend on nothing else, so one stored
    // number can stand for three.
    EXPECT_EQ(a.x, 0.25f);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_NE(a.y, RandomTriple(0.5f).y);
}

TEST(MinMaxCurveTest, CurvesThatDoNotFitTwoCubicsEvaluateLikeTheirKeys)
{
    // Two cubics cover at most three keys. The other curve has just two keys but starts at 0.01
    // instead of 0, and that also rules the form out.
    MinMaxCurve fourKeys;
    SetKeys(fourKeys.GetMaxCurve(), {Key(0, 0, 1), Key(0.3f, 2), Key(0.6f, 1), Key(1, 3)});
    MinMaxCurve lateStart;
    SetKeys(lateStart.GetMaxCurve(), {Key(0.01f, 1), Key(1, 2)});
    for (MinMaxCurve* curve : {&fourKeys, &lateStart})
    {
        curve->SetScalar(2.0f);
        curve->SetState(kMinMaxCurveCurve);
        EXPECT_FALSE(curve->IsOptimized());
        for (float t : {0.0f, 0.2f, 0.45f, 0.8f, 1.0f})
            EXPECT_FLOAT_EQ(curve->Evaluate(t, 0.3f), 2.0f * curve->GetMaxCurve().Evaluate(t)) << t;
    }
}

TEST(MinMaxCurveTest, ThePolynomialFormMatchesAThreeKeyCurve)
{
    MinMaxCurve curve;
    // Three keys make two segments that meet at 0.4, and the loop below samples that joint at i =
    // 4.
    SetKeys(curve.GetMaxCurve(), {Key(0, 0, 2), Key(0.4f, 1, -0.5f), Key(1, 0.25f, 1)});
    curve.SetScalar(1.5f);
    curve.SetState(kMinMaxCurveCurve);
    ASSERT_TRUE(curve.IsOptimized());
    for (int i = 0; i <= 10; ++i)
    {
        const float t = static_cast<float>(i) / 10.0f;
        EXPECT_NEAR(curve.Evaluate(t, 0.7f), 1.5f * curve.GetMaxCurve().Evaluate(t), 1e-5f) << t;
    }
}

TEST(MinMaxCurveTest, ScalarAndTwoScalarStatesIgnoreTheCurveShape)
{
    MinMaxCurve constant;
    constant.SetScalar(3.0f);
    for (float t : {0.0f, 0.5f, 1.0f})
        for (float r : {0.0f, 1.0f})
            EXPECT_EQ(constant.Evaluate(t, r), 3.0f);

    MinMaxCurve twoScalars;
    SetKeys(twoScalars.GetMaxCurve(), {Key(0, 2), Key(1, 9)});
    SetKeys(twoScalars.GetMinCurve(), {Key(0, 4), Key(1, 9)});
    twoScalars.SetState(kMinMaxCurveTwoScalars);
    // This state uses the first key of each curve as its scalar and ignores the 9s. Random 0 gives
    // the minimum, 4, and 0.5 gives (4 + 2) / 2 = 3; a minimum above the maximum is not reordered.
    EXPECT_FLOAT_EQ(twoScalars.Evaluate(0.8f, 0.0f), 4.0f);
    EXPECT_FLOAT_EQ(twoScalars.Evaluate(0.8f, 0.5f), 3.0f);

    // A missing first key counts as 0.
    SetKeys(twoScalars.GetMinCurve(), {});
    // The keys changed after SetState, so the derived data has to be rebuilt. The result is then
    // (0 + 2) / 2 = 1.
    twoScalars.BuildOptimized();
    EXPECT_FLOAT_EQ(twoScalars.Evaluate(0.8f, 0.5f), 1.0f);
}

TEST(MinMaxCurveTest, TwoCurvesBlendByTheRandomValue)
{
    MinMaxCurve curve;
    SetKeys(curve.GetMaxCurve(), {Key(0, 4), Key(1, 8, 0)});
    SetKeys(curve.GetMinCurve(), {Key(0, 0), Key(1, 0)});
    curve.SetState(kMinMaxCurveTwoCurves);
    ASSERT_TRUE(curve.IsOptimized());
    // At time 0 the curves give 0 and 4, so random 0.25 blends to 0 + 4 * 0.25 = 1.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f, 1.0f), 4.0f);
}

TEST(MinMaxGradientTest, SingleKeyAndOutOfRangeTimesGiveTheEndKeys)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMinMaxGradientGradient;
    // g refers to the gradient's own member, so assigning a fresh GradientNEW to it below resets
    // maxGradient in place.
    GradientNEW& g = gradient.maxGradient;
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 1;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_ColorTimes[0] = g.m_AlphaTimes[0] = 32768;
    for (float t : {-0.5f, 0.0f, 0.5f, 0.9f, 1.2f})
        EXPECT_EQ(gradient.Evaluate(t, 0.3f), ColorRGBA32(10, 20, 30, 40)) << t;

    g = GradientNEW();
    // A default gradient uses its first two keys as its ends, so times outside 0 to 1 give those
    // keys unchanged.
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 50);
    g.m_Keys[1] = ColorRGBA32(200, 100, 0, 250);
    EXPECT_EQ(gradient.Evaluate(1.2f, 0.0f), ColorRGBA32(200, 100, 0, 250));
    EXPECT_EQ(gradient.Evaluate(-0.5f, 0.0f), ColorRGBA32(0, 0, 0, 50));
}

TEST(MinMaxGradientTest, TwoColorsStepInSixtyFourthsOfTheRange)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMinMaxGradientTwoColors;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    EXPECT_EQ(gradient.Evaluate(0.5f, 0.0f), ColorRGBA32(0, 0, 0, 0));
    // Random 1 does not quite reach the maximum colour: 254, not 255.
    EXPECT_EQ(gradient.Evaluate(0.5f, 1.0f), ColorRGBA32(254, 254, 254, 254));

    // A falling channel floors downwards too.
    gradient.minColor = ColorRGBA32(255, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(0, 0, 0, 0);
    // Half of the fall is -127.5, which floors to -128 and gives 255 - 128 = 127. Rounding towards
    // zero would give 128.
    EXPECT_EQ(gradient.Evaluate(0.5f, 0.5f).r, 127);
}

TEST(MinMaxGradientTest, TwoGradientsBlendPerChannel)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMinMaxGradientTwoGradients;
    // Only the minimum is set to zero. The 128s below come from blending with the default
    // maxGradient, so they depend on its initial keys.
    gradient.minGradient.m_Keys[0] = gradient.minGradient.m_Keys[1] = ColorRGBA32(0, 0, 0, 0);
    EXPECT_EQ(gradient.Evaluate(0.5f, 0.5f), ColorRGBA32(128, 128, 128, 128));
    EXPECT_EQ(gradient.Evaluate(0.5f, 0.0f), ColorRGBA32(0, 0, 0, 0));
}

TEST(MinMaxCurveEvaluatorTest, EvaluatesLikeItsCurveInEveryStateAndIsAPolynomialOnlyWithoutRandomPicks)
{
    struct Case
    {
        int state;
        // A fourth key leaves the curve without its polynomial form.
        bool fourKeys;
        bool polynomial;
    };
    for (const Case c : {Case{kMinMaxCurveScalar, false, true}, Case{kMinMaxCurveCurve, false, true},
                         Case{kMinMaxCurveTwoCurves, false, false}, Case{kMinMaxCurveTwoScalars, false, false},
                         Case{kMinMaxCurveCurve, true, false}, Case{kMinMaxCurveTwoCurves, true, false}})
    {
        MinMaxCurve curve;
        curve.SetScalar(2.0f);
        if (c.fourKeys)
            SetKeys(curve.GetMaxCurve(), {Key(0.0f, 4.0f), Key(0.3f, 1.0f), Key(0.6f, 2.0f), Key(1.0f, 0.0f)});
        else
            SetKeys(curve.GetMaxCurve(), {Key(0.0f, 1.0f, 1.0f), Key(0.5f, 3.0f), Key(1.0f, -1.0f, -2.0f)});
        SetKeys(curve.GetMinCurve(), {Key(0.0f, 4.0f), Key(1.0f, 0.0f)});
        curve.SetState(c.state);
        // Built after the keys, scalar and state are final, so that it is compared with the curve
        // in its finished form.
        const MinMaxCurveEvaluator evaluator(curve);
        PolynomialCurve polynomial;
        // With two curves or two scalars the result depends on the random value, which a function
        // of time alone cannot express, so those states must report false.
        EXPECT_EQ(evaluator.AsPolynomial(polynomial), c.polynomial) << "state " << c.state;
        for (float t : {0.0f, 0.25f, 0.7f, 1.0f})
        {
            for (float r : {0.0f, 0.4f, 1.0f})
            {
                // Exact equality is required: the evaluator has to be interchangeable with the
                // curve, not merely close to it.
                EXPECT_EQ(evaluator.Evaluate(t, r), curve.Evaluate(t, r)) << c.state << " " << t << " " << r;
                EXPECT_EQ(evaluator.EvaluateCurve(t, r), curve.EvaluateCurve(t, r)) << c.state;
                if (c.polynomial)
                {
                    // The polynomial is read only where AsPolynomial is expected to succeed. It
                    // takes no random value and already includes the scalar of 2.
                    EXPECT_FLOAT_EQ(polynomial.Evaluate(t), curve.Evaluate(t, r)) << c.state;
                }
            }
        }
    }
}
