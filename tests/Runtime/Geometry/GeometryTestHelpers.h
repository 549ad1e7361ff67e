/*
 * Supplies the geometry tests with printable values, tolerant comparisons and matrix and rotation
 * builders. The comparisons return a gtest assertion result, so a failing expectation prints both
 * operands through the text overloads. Matrix comparisons all pass through one element loop, and
 * the random builders draw from a generator owned by the caller.
 */
#pragma once

#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

inline std::string Describe(const Vector3f& v)
{
    std::ostringstream text;
    text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}

inline std::string Describe(const Quaternionf& q)
{
    std::ostringstream text;
    text << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return text.str();
}

inline std::string Describe(const float* data, int count)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << (i ? ", " : "") << data[i];
    return text.str();
}

// The tolerance is absolute, applies to each component and includes the limit itself. A NaN
// component fails, because its comparison is false.
inline ::testing::AssertionResult VectorsNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-5f)
{
    if (std::fabs(actual.x - expected.x) <= epsilon && std::fabs(actual.y - expected.y) <= epsilon
        && std::fabs(actual.z - expected.z) <= epsilon)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(actual) << " is not near " << Describe(expected);
}

// Compares components, so q and -q count as different here; use the rotation comparison when the
// sign does not matter.
inline ::testing::AssertionResult QuaternionsNear(const Quaternionf& actual, const Quaternionf& expected, float epsilon = 1e-5f)
{
    if (std::fabs(actual.x - expected.x) <= epsilon && std::fabs(actual.y - expected.y) <= epsilon
        && std::fabs(actual.z - expected.z) <= epsilon && std::fabs(actual.w - expected.w) <= epsilon)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(actual) << " is not near " << Describe(expected);
}

// q and -q describe the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected, float epsilon = 1e-5f)
{
    if (QuaternionsNear(actual, expected, epsilon) || QuaternionsNear(actual, -expected, epsilon))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(actual) << " is not the rotation " << Describe(expected);
}

// Stops at the first element out of tolerance, but prints both arrays whole. An epsilon of 0 asks
// for equal values.
inline ::testing::AssertionResult FloatsNear(const float* actual, const float* expected, int count, float epsilon)
{
    for (int i = 0; i < count; ++i)
    {
        // Written as a negated "within tolerance" so that a NaN difference is reported; a plain
        // "greater than" test would let it through.
        if (!(std::fabs(actual[i] - expected[i]) <= epsilon))
        {
            return ::testing::AssertionFailure() << "element " << i << ": [" << Describe(actual, count)
                                                 << "] is not near [" << Describe(expected, count) << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatricesNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float epsilon = 1e-5f)
{
    return FloatsNear(actual.m_Data, expected.m_Data, 16, epsilon);
}

inline ::testing::AssertionResult MatricesNear(const Matrix3x3f& actual, const Matrix3x3f& expected, float epsilon = 1e-5f)
{
    return FloatsNear(actual.m_Data, expected.m_Data, 9, epsilon);
}

// Builds a column-major matrix from rows as they are written on paper.
inline Matrix4x4f MatrixFromRows(const float (&rows)[4][4])
{
    Matrix4x4f m;
    // Element rows[0][3], the x translation, ends up at m_Data[12].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

// Works on a copy of a, so both operands stay unchanged and the result is a times b in that order.
inline Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result.MultiplyInPlace(b);
    return result;
}

// The four raw components do not form a unit quaternion, so they are normalized before they can
// serve as a rotation.
inline Quaternionf RandomRotation(std::mt19937& random)
{
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    Quaternionf q(component(random), component(random), component(random), component(random));
    return QuaternionNormalize(q);
}

// Each call advances the caller's generator by 16 draws, so with a fixed seed the order of calls
// decides which matrices a test sees.
inline Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> element(-10.0f, 10.0f);
    Matrix4x4f m;
    for (float& value : m.m_Data)
        value = element(random);
    return m;
}
