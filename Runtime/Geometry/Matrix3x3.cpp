/*
 * Builds, converts, multiplies and inverts 3x3 matrices for rotations, scales and axis bases. The
 * Set functions write all nine elements, so the matrix's earlier content does not matter.
 * Inversion is borrowed from the 4x4 code: the matrix is widened, inverted there and cut back to
 * its upper-left part. InvertTransposeMatrix3x3 adds a transpose on top of that.
 */
#include "Runtime/Geometry/Matrix3x3.h"

#include "Runtime/Geometry/Matrix4x4.h"

#include <utility>

namespace
{
// Compared in double so that nearly parallel unit vectors are told apart
// more finely than float rounding of the threshold would allow.
const double kFromToParallelThreshold = 0.999999;
// A squared length, so cross products shorter than 0.001 count as too short to normalize.
const double kFromToAxisFallbackSqrLength = 0.000001;

void SetColumn3x3(Matrix3x3f& m, int column, const Vector3f& v)
{
    m.Get(0, column) = v.x;
    m.Get(1, column) = v.y;
    m.Get(2, column) = v.z;
}

void SetRow3x3(Matrix3x3f& m, int row, const Vector3f& v)
{
    m.Get(row, 0) = v.x;
    m.Get(row, 1) = v.y;
    m.Get(row, 2) = v.z;
}

float Component(const Vector3f& v, int index)
{
    return index == 0 ? v.x : (index == 1 ? v.y : v.z);
}
}

void SetIdentityMatrix3x3(Matrix3x3f& m)
{
    SetScaleMatrix3x3(m, Vector3f::one);
}

void SetScaleMatrix3x3(Matrix3x3f& m, const Vector3f& scale)
{
    // Zeroes the six off-diagonal elements, which the lines below do not write.
    m = Matrix3x3f();
    m.Get(0, 0) = scale.x;
    m.Get(1, 1) = scale.y;
    m.Get(2, 2) = scale.z;
}

void SetBasisMatrix3x3(Matrix3x3f& m, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    SetColumn3x3(m, 0, xAxis);
    SetColumn3x3(m, 1, yAxis);
    SetColumn3x3(m, 2, zAxis);
}

void SetBasisTransposedMatrix3x3(Matrix3x3f& m, const Vector3f& row0, const Vector3f& row1, const Vector3f& row2)
{
    SetRow3x3(m, 0, row0);
    SetRow3x3(m, 1, row1);
    SetRow3x3(m, 2, row2);
}

void SetAxisAngleMatrix3x3(Matrix3x3f& m, const Vector3f& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The t terms are symmetric and the s terms change sign across the diagonal. For axis (0, 0,
    // 1) and a quarter turn, c = 0 and s = 1, so (0, 1) is -1 and (1, 0) is 1: x turns into y.
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;

    m.Get(0, 0) = c + t * x * x;
    m.Get(1, 1) = c + t * y * y;
    m.Get(2, 2) = c + t * z * z;
    m.Get(0, 1) = t * x * y - s * z;
    m.Get(1, 0) = t * x * y + s * z;
    m.Get(0, 2) = t * x * z + s * y;
    m.Get(2, 0) = t * x * z - s * y;
    m.Get(1, 2) = t * y * z - s * x;
    m.Get(2, 1) = t * y * z + s * x;
}

void SetFromToRotationMatrix3x3(Matrix3x3f& m, const Vector3f& from, const Vector3f& to)
{
    const float e = Dot(from, to);
    // Nearly equal vectors have a cross product close to zero, and the division for h further down
    // would lose its meaning.
    if (e > kFromToParallelThreshold)
    {
        SetIdentityMatrix3x3(m);
        return;
    }

    if (e < -kFromToParallelThreshold)
    {
        // Opposite vectors: any axis perpendicular to from serves; turn half a circle about it.
        Vector3f left = Cross(from, Vector3f::xAxis);
        // from lies along the x axis here, so it cannot also be parallel to y.
        if (SqrMagnitude(left) < kFromToAxisFallbackSqrLength)
            left = Cross(from, Vector3f::yAxis);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                // Keeps up and negates from and left, which is the half turn about up. For from =
                // (0, 0, 1), left is along y and up along x, giving the diagonal 1, -1, -1.
                m.Get(i, j) = Component(up, i) * Component(up, j) - Component(from, i) * Component(from, j)
                    - Component(left, i) * Component(left, j);
            }
        }
        return;
    }

    const Vector3f v = Cross(from, to);
    // For unit vectors Dot(v, v) is 1 - e², so h equals 1 / (1 + e) and no angle or square root is
    // needed. Turning x into y has e = 0, v = (0, 0, 1) and h = 1.
    const float h = (1.0f - e) / Dot(v, v);
    const float hvx = h * v.x;
    const float hvz = h * v.z;
    const float hvxy = hvx * v.y;
    const float hvxz = hvx * v.z;
    const float hvyz = hvz * v.y;

    m.Get(0, 0) = e + hvx * v.x;
    m.Get(0, 1) = hvxy - v.z;
    m.Get(0, 2) = hvxz + v.y;
    m.Get(1, 0) = hvxy + v.z;
    m.Get(1, 1) = e + h * v.y * v.y;
    m.Get(1, 2) = hvyz - v.x;
    m.Get(2, 0) = hvxz - v.y;
    m.Get(2, 1) = hvyz + v.x;
    m.Get(2, 2) = e + hvz * v.z;
}

Matrix3x3f Matrix3x3FromMatrix4x4(const Matrix4x4f& m)
{
    Matrix3x3f result;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = m.Get(row, column);
    return result;
}

Matrix4x4f Matrix4x4FromMatrix3x3(const Matrix3x3f& m)
{
    Matrix4x4f result;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = m.Get(row, column);
    // The 1 in the corner keeps the widened matrix invertible whenever the 3x3 part is.
    result.Get(3, 3) = 1.0f;
    return result;
}

void TransposeMatrix3x3(Matrix3x3f& m)
{
    std::swap(m.Get(0, 1), m.Get(1, 0));
    std::swap(m.Get(0, 2), m.Get(2, 0));
    std::swap(m.Get(1, 2), m.Get(2, 1));
}

void MultiplyMatrix3x3InPlace(Matrix3x3f& a, const Matrix3x3f& b)
{
    // Into a temporary first: b may be a itself.
    Matrix3x3f product;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            product.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column)
                + a.Get(row, 2) * b.Get(2, column);
        }
    }
    a = product;
}

bool InvertMatrix3x3(Matrix3x3f& m)
{
    Matrix4x4f widened = Matrix4x4FromMatrix3x3(m);
    // Input and output may be the same matrix because the elimination works on its own copy of the
    // rows.
    const bool success = InvertMatrix4x4Full(widened, widened);
    m = Matrix3x3FromMatrix4x4(widened);
    return success;
}

bool InvertTransposeMatrix3x3(Matrix3x3f& m)
{
    const bool success = InvertMatrix3x3(m);
    // Also runs after a failure, where transposing zeros changes nothing.
    TransposeMatrix3x3(m);
    return success;
}
