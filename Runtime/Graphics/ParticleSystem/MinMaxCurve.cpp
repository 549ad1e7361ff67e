/*
 * Builds and evaluates particle values that are constant, follow a curve or gradient, or blend two
 * of these by a random number. Short curves are turned into two cubic pieces with the scalar
 * multiplied in; others are sampled from their keys. Loading, the constructor and the setters all
 * go through BuildOptimized, which keeps the pieces in step with the stored fields.
 * MinMaxCurveEvaluator then copies that state for use in particle loops.
 */
#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
constexpr float kEndTimeTolerance = 0.0001f;
constexpr int kMostPolynomialKeys = 3;

// Keys at exactly 0 and 1 meet the end-time test in PolynomialCurve::Build.
void AssignTwoKeys(AnimationCurve& curve, float value)
{
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

// Key lhs + 1 must exist, as the segment runs between the two keys.
void CopySegment(const AnimationCurve& curve, int lhs, float (&out)[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, lhs + 1, 0.0f);
    std::copy(cache.coeff, cache.coeff + 4, out);
}

float FirstKeyValue(const AnimationCurve& curve) { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f; }

// min + floor((max − min) · f / 256): an arithmetic shift floors negative
// differences too.
std::uint8_t BlendByteChannel(std::uint8_t min, std::uint8_t max, int f)
{
    // From 10 to 20 with f = 255, 2550 >> 8 is 9 and the result 19; from 20 to 10 the shift gives
    // -10 and the result is 10.
    const int value = min + (((max - min) * f) >> 8);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}
} // namespace

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount > kMostPolynomialKeys)
        return false;
    // One key is exempt, since its curve is constant whatever its time.
    if (keyCount >= 2 && (std::fabs(curve.GetKey(0).time) > kEndTimeTolerance ||
                          std::fabs(curve.GetKey(keyCount - 1).time - 1.0f) > kEndTimeTolerance))
        return false;

    *this = PolynomialCurve();
    if (keyCount == 1)
    {
        segments[0][3] = segments[1][3] = scale * curve.GetKey(0).value;
        return true;
    }
    // A curve without keys keeps the zeroed coefficients and evaluates to 0, as FirstKeyValue
    // does.
    if (keyCount == 0)
        return true;

    CopySegment(curve, 0, segments[0]);
    if (keyCount == 3)
    {
        CopySegment(curve, 1, segments[1]);
        // With keys at 0, 0.4 and 1, time 0.7 is evaluated in piece 1 at 0.3. With two keys split
        // stays 1, so times up to 1 use piece 0.
        split = curve.GetKey(1).time;
    }
    else
        std::copy(segments[0], segments[0] + 4, segments[1]);
    // Scaling all four coefficients scales the whole cubic, so evaluation needs no further
    // multiplication by the scalar.
    for (auto& segment : segments)
        for (float& coefficient : segment)
            coefficient *= scale;
    return true;
}

MinMaxCurve::MinMaxCurve()
{
    AssignTwoKeys(m_MaxCurve, 1.0f);
    AssignTwoKeys(m_MinCurve, 0.0f);
    BuildOptimized();
}

void MinMaxCurve::BuildOptimized()
{
    // In the other states the minimum form is built from the maximum curve, so an unused minimum
    // curve with many keys can't block the fast path.
    const bool usesMinCurve = m_MinMaxState == kMinMaxCurveTwoCurves || m_MinMaxState == kMinMaxCurveTwoScalars;
    m_IsOptimized = m_MaxPolynomial.Build(m_MaxCurve, m_Scalar) &&
                    m_MinPolynomial.Build(usesMinCurve ? m_MinCurve : m_MaxCurve, m_Scalar);
}

float MinMaxCurve::EvaluateTwoScalars(float r) const
{
    // With scalar 2, first keys 3 and 1 and r = 0.25, this is 0.25 times 6 plus 0.75 times 2, or
    // 3.
    return r * (m_Scalar * FirstKeyValue(m_MaxCurve)) + (1.0f - r) * (m_Scalar * FirstKeyValue(m_MinCurve));
}

// The uncached evaluation keeps a curve shared by jobs and the drawing thread
// free of writes.
float MinMaxCurve::EvaluateKeyCurves(float t, float r) const
{
    const float value = m_MaxCurve.EvaluateWithoutCache(t) * m_Scalar;
    if (m_MinMaxState != kMinMaxCurveTwoCurves)
        return value;
    return r * value + (1.0f - r) * m_MinCurve.EvaluateWithoutCache(t) * m_Scalar;
}

// Keeps a reference to the curve for the key-based path, so the curve must outlive the evaluator
// and not change meanwhile. m_Blends reads m_State, which must stay declared before it.
MinMaxCurveEvaluator::MinMaxCurveEvaluator(const MinMaxCurve& curve)
    : m_Curve(curve), m_MaxPolynomial(curve.m_MaxPolynomial), m_MinPolynomial(curve.m_MinPolynomial),
      m_Scalar(curve.m_Scalar), m_MaxFirstValue(0.0f), m_MinFirstValue(0.0f), m_State(curve.m_MinMaxState),
      m_IsOptimized(curve.m_IsOptimized),
      m_Blends(m_State == kMinMaxCurveTwoCurves || m_State == kMinMaxCurveTwoScalars)
{
    if (m_State != kMinMaxCurveTwoScalars)
        return;
    // r = 1 isolates the maximum end and r = 0 the minimum, so the keys are read once here and not
    // per particle.
    m_MaxFirstValue = curve.EvaluateTwoScalars(1.0f);
    m_MinFirstValue = curve.EvaluateTwoScalars(0.0f);
}

bool MinMaxCurveEvaluator::AsPolynomial(PolynomialCurve& out) const
{
    // A constant never consults its curves, so it succeeds even when they have no polynomial form.
    if (m_State == kMinMaxCurveScalar)
    {
        out = PolynomialCurve();
        out.segments[0][3] = out.segments[1][3] = m_Scalar;
        return true;
    }
    if (UsesRandom() || !m_IsOptimized)
        return false;
    out = m_MaxPolynomial;
    return true;
}

template <class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Scalar, "scalar");
    transfer.Transfer(m_MaxCurve, "maxCurve");
    transfer.Transfer(m_MinCurve, "minCurve");
    transfer.Transfer(m_MinMaxState, "minMaxState");
    transfer.Align();
    // The polynomials aren't serialized, so they are rebuilt after reading; this must come after
    // all the fields are in.
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        BuildOptimized();
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMinMaxGradientColor:
        return maxColor;
    case kMinMaxGradientGradient:
        return maxGradient.Evaluate(t);
    case kMinMaxGradientTwoColors:
    {
        // Rounds r to 0 to 255: 0.5 gives 128.
        const int f = static_cast<int>(r * 255.0f + 0.5f);
        return ColorRGBA32(BlendByteChannel(minColor.r, maxColor.r, f), BlendByteChannel(minColor.g, maxColor.g, f),
                           BlendByteChannel(minColor.b, maxColor.b, f), BlendByteChannel(minColor.a, maxColor.a, f));
    }
    // Any other state value is handled as two gradients, blended in floating point and converted
    // back to bytes.
    default:
    {
        const ColorRGBAf a = ColorRGBAf::FromBytes(minGradient.Evaluate(t));
        const ColorRGBAf b = ColorRGBAf::FromBytes(maxGradient.Evaluate(t));
        return ColorRGBABytes::FromColorRGBA(LerpColor(a, b, r));
    }
    }
}

template <class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}

// The Transfer bodies are visible only here, so each transfer type used elsewhere needs its own
// instantiation in this list.
#define INSTANTIATE_PARTICLE_VALUE_TRANSFER(Type)                                                                     \
    template void Type::Transfer(StreamedWriteTransfer&);                                                             \
    template void Type::Transfer(StreamedReadTransfer&);                                                              \
    template void Type::Transfer(PPtrRemapTransfer&);                                                                 \
    template void Type::Transfer(TypeTreeTransfer&);
INSTANTIATE_PARTICLE_VALUE_TRANSFER(MinMaxCurve)
INSTANTIATE_PARTICLE_VALUE_TRANSFER(MinMaxGradient)
#undef INSTANTIATE_PARTICLE_VALUE_TRANSFER
