#pragma once

#include <cstdint>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Gradient.h"

// Two cubic pieces split at one time: what a curve of up to three keys
// spanning [0, 1] becomes, so particles sample it without a segment search.
struct PolynomialCurve
{
    // a, b, c, d of each piece: ((a·x + b)·x + c)·x + d.
    float segments[2][4] = {};
    float split = 1.0f;

    // Piece 1 is relative to the split time. The piece is picked without a
    // branch: particle times come in no order, so a branch would mispredict.
    float Evaluate(float x) const
    {
        const int piece = x > split ? 1 : 0;
        const float* c = segments[piece];
        x -= piece != 0 ? split : 0.0f;
        return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
    }

    // False (and nothing changed) when the curve has more than three keys or
    // does not start at 0 and end at 1.
    bool Build(const AnimationCurve& curve, float scale);
};

enum MinMaxCurveState : std::int16_t
{
    kMinMaxCurveScalar = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoScalars = 3
};

// A particle value: a constant, a curve over normalized time, or a random
// pick between two constants or two curves (r chooses). Every change of the
// stored fields must be followed by BuildOptimized.
class MinMaxCurve
{
public:
    MinMaxCurve();

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Inline: particles evaluate their curves once per particle and step.
    float Evaluate(float t, float r) const
    {
        if (m_MinMaxState == kMinMaxCurveScalar)
            return m_Scalar;
        if (m_MinMaxState == kMinMaxCurveTwoScalars)
            return EvaluateTwoScalars(r);
        return EvaluateCurve(t, r);
    }
    // The curves alone: states 0 and 3 act as curves here.
    float EvaluateCurve(float t, float r) const
    {
        if (!m_IsOptimized)
            return EvaluateKeyCurves(t, r);
        // Outside the two-curve states both forms hold the same curve.
        const float max = m_MaxPolynomial.Evaluate(t);
        if (m_MinMaxState != kMinMaxCurveTwoCurves && m_MinMaxState != kMinMaxCurveTwoScalars)
            return max;
        return r * max + (1.0f - r) * m_MinPolynomial.Evaluate(t);
    }
    void BuildOptimized();

    bool IsOptimized() const { return m_IsOptimized; }
    float GetScalar() const { return m_Scalar; }
    void SetScalar(float scalar)
    {
        m_Scalar = scalar;
        BuildOptimized();
    }
    int GetState() const { return m_MinMaxState; }
    void SetState(int state)
    {
        m_MinMaxState = static_cast<std::int16_t>(state);
        BuildOptimized();
    }
    // Edit the curves through these, then call BuildOptimized.
    AnimationCurve& GetMaxCurve() { return m_MaxCurve; }
    AnimationCurve& GetMinCurve() { return m_MinCurve; }
    const AnimationCurve& GetMaxCurve() const { return m_MaxCurve; }
    const AnimationCurve& GetMinCurve() const { return m_MinCurve; }

private:
    friend class MinMaxCurveEvaluator;
    float EvaluateTwoScalars(float r) const;
    float EvaluateKeyCurves(float t, float r) const;

    PolynomialCurve m_MaxPolynomial;
    PolynomialCurve m_MinPolynomial;
    float m_Scalar = 1.0f;
    std::int16_t m_MinMaxState = kMinMaxCurveScalar;
    bool m_IsOptimized = false;
    AnimationCurve m_MaxCurve;
    AnimationCurve m_MinCurve;
};

// A curve's evaluation data copied onto the stack. A loop that writes
// particle floats must reload a curve's data after every store, since the
// store might have changed it; it need not for this local copy.
class MinMaxCurveEvaluator
{
public:
    explicit MinMaxCurveEvaluator(const MinMaxCurve& curve);

    float Evaluate(float t, float r) const
    {
        if (m_State == kMinMaxCurveScalar)
            return m_Scalar;
        if (m_State == kMinMaxCurveTwoScalars)
            return r * m_MaxFirstValue + (1.0f - r) * m_MinFirstValue;
        return EvaluateCurve(t, r);
    }
    float EvaluateCurve(float t, float r) const
    {
        if (!m_IsOptimized)
            return m_Curve.EvaluateKeyCurves(t, r);
        const float max = m_MaxPolynomial.Evaluate(t);
        if (!m_Blends)
            return max;
        return r * max + (1.0f - r) * m_MinPolynomial.Evaluate(t);
    }
    // Whether the value depends on the random number at all.
    bool UsesRandom() const { return m_State == kMinMaxCurveTwoCurves || m_State == kMinMaxCurveTwoScalars; }
    // The full evaluation as one polynomial, when it is one: a constant, or
    // a single curve in its polynomial form. False for random picks and for
    // curves evaluated from their keys.
    bool AsPolynomial(PolynomialCurve& out) const;

private:
    const MinMaxCurve& m_Curve;
    PolynomialCurve m_MaxPolynomial;
    PolynomialCurve m_MinPolynomial;
    float m_Scalar;
    // The two-constant state's ends, scalar included.
    float m_MaxFirstValue;
    float m_MinFirstValue;
    int m_State;
    bool m_IsOptimized;
    bool m_Blends;
};

enum MinMaxGradientState : std::int16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3
};

// A particle colour: a constant, a gradient, or a random pick between two
// colours or two gradients.
struct MinMaxGradient
{
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    std::int16_t minMaxState = kMinMaxGradientColor;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    ColorRGBA32 Evaluate(float t, float r) const;
};

static_assert(sizeof(MinMaxGradient) == 142 && alignof(MinMaxGradient) == 2, "the gradient pair's memory layout");
