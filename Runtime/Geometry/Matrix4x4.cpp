/*
 * Builds transform and projection matrices, multiplies and inverts them, and applies them to
 * arrays of points and vectors. Translate and Scale multiply on the right, so they act on a point
 * before what the matrix already holds; SetTRS and SetTRInverse are composed that way.
 * InvertMatrix4x4Full eliminates with row pivoting and also handles projections, while
 * InvertAffineMatrix4x4 uses cofactors and takes the bottom row to be 0, 0, 0, 1. Both fill out
 * with zeros and return false when they find the matrix singular.
 */
#include "Runtime/Geometry/Matrix4x4.h"

#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rotation.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
const float kPerspectiveTwoPi = 6.2831855f;
// Compared with the squared determinant, so a determinant smaller in size than about 3.2e-13
// counts as singular.
const double kAffineSingularDeterminantSqr = 1e-25;

void SetZero(Matrix4x4f& m)
{
    std::fill(std::begin(m.m_Data), std::end(m.m_Data), 0.0f);
}

// One row of the Gauss-Jordan system: the matrix row followed by the identity row.
using EliminationRow = float[8];

// Swaps only the row pointers; the row data stays where it is.
void SwapRowsIfLarger(EliminationRow*& upper, EliminationRow*& lower, int column)
{
    // Strictly greater: equal magnitudes keep their order.
    if (std::fabs((*lower)[column]) > std::fabs((*upper)[column]))
        std::swap(upper, lower);
}

// Removes column `pivotColumn` from target using the pivot row. The identity
// half is only touched where the pivot row has an entry, which keeps untouched
// zeros exact.
void EliminateBelow(const EliminationRow& pivot, EliminationRow& target, int pivotColumn)
{
    // A pivot of 2 and a target entry of 6 give factor 3. The target's entry in the pivot column
    // is not set to zero, because no later step reads it.
    const float factor = target[pivotColumn] / pivot[pivotColumn];
    for (int column = pivotColumn + 1; column < 4; ++column)
        target[column] -= factor * pivot[column];
    for (int column = 4; column < 8; ++column)
    {
        if (pivot[column] != 0.0f)
            target[column] -= factor * pivot[column];
    }
}

// Subtracts `factor` times the solved identity half of `solved` from target's.
void SubtractSolved(EliminationRow& target, const EliminationRow& solved, float factor)
{
    // The left half stays as it is, since back substitution still reads its coefficients.
    for (int column = 4; column < 8; ++column)
        target[column] -= solved[column] * factor;
}

void ScaleSolved(EliminationRow& row, float scale)
{
    for (int column = 4; column < 8; ++column)
        row[column] *= scale;
}

// Strides are in bytes, and bytes between the points are not touched. Going through memcpy lets
// the points sit at unaligned addresses. Each point is read in full before it is written, so
// transforming a buffer onto itself with equal strides works.
template <class Point, class Transform>
void TransformStrided(const void* in, size_t inStride, void* out, size_t outStride, int count, Transform transform)
{
    const unsigned char* source = static_cast<const unsigned char*>(in);
    unsigned char* destination = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i)
    {
        Point p;
        std::memcpy(&p, source + i * inStride, sizeof(p));
        p = transform(p);
        std::memcpy(destination + i * outStride, &p, sizeof(p));
    }
}
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    m_Data[12] = translation.x;
    m_Data[13] = translation.y;
    m_Data[14] = translation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetZero(*this);
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& translation)
{
    // Only column 3 changes. If the matrix scales by 2, translating x by 3 adds 6 to its x
    // translation. Row 3 is included so that the product is also right for projections.
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * translation.x + Get(row, 1) * translation.y + Get(row, 2) * translation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    const float factors[3] = {scale.x, scale.y, scale.z};
    // Column 3 is left out, so an existing translation keeps its size.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 4; ++row)
            Get(row, column) *= factors[column];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    SetTR(position, rotation);
    // A point is scaled first, then rotated, then moved.
    return Scale(scale);
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // The inverse of rotating and then moving is to move back first and then rotate back. The
    // conjugate is the inverse only for a unit quaternion, so rotation must be normalized.
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    return Translate(-position);
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    // Maps left to -1 and right to 1: for 0 and 10 the scale is 0.2 and the offset -1. The three
    // extents must be nonzero, as each is divided by.
    Get(0, 0) = 2.0f / width;
    Get(0, 3) = -(left + right) / width;
    Get(1, 1) = 2.0f / height;
    Get(1, 3) = -(bottom + top) / height;
    Get(2, 2) = -2.0f / depth;
    Get(2, 3) = -(zNear + zFar) / depth;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfView, float aspect, float zNear, float zFar)
{
    // Half the field of view, turned from degrees into radians: 90 degrees gives a quarter of pi
    // and a cotangent of 1.
    const float halfAngle = fieldOfView * 0.5f / 360.0f * kPerspectiveTwoPi;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which clears the matrix and stores the same scale for x as
    // for y.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero(*this);
    const float depth = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // With near 1 and far 3, depth is -2 and these two terms are -2 and -3. A point at z = -1 gets
    // -1 with w 1, and one at z = -3 gets 3 with w 3, so near and far land on -1 and 1 after the
    // divide.
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Columns start past the diagonal so that each pair is swapped once; a full loop would swap
    // everything back.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& b)
{
    // The kernel may not write over its inputs, so go through a temporary.
    float product[16];
    MultiplyMatrices4x4(m_Data, b.m_Data, product);
    std::memcpy(m_Data, product, sizeof(product));
    return *this;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    return CompareApproximately(*this, identity, epsilon);
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // The result is gathered here first, so out may be a or b. The bottom rows of both inputs are
    // never read and are taken as 0, 0, 0, 1.
    Matrix4x4f product;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            product.Get(row, column) =
                a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
        }
        // b's corner element counts as 1, so a's translation is added in full.
        product.Get(row, 3) += a.Get(row, 3);
    }
    product.Get(3, 3) = 1.0f;
    out = product;
}

bool InvertMatrix4x4Full(const Matrix4x4f& m, Matrix4x4f& out)
{
    // Everything is read into these rows before out is written, which lets out be m itself.
    EliminationRow rows[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = m.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    EliminationRow* r0 = &rows[0];
    EliminationRow* r1 = &rows[1];
    EliminationRow* r2 = &rows[2];
    EliminationRow* r3 = &rows[3];

    const auto fail = [&out]() {
        SetZero(out);
        return false;
    };

    // Three comparisons from the bottom up carry the largest entry of column 0 into r0. Sizes 1,
    // 2, 4, 3 become 1, 4, 2, 3 and then 4, 1, 2, 3. A large pivot keeps the factors at or below 1
    // and limits rounding error.
    SwapRowsIfLarger(r2, r3, 0);
    SwapRowsIfLarger(r1, r2, 0);
    SwapRowsIfLarger(r0, r1, 0);
    // The pivot is the largest in its column, so zero means all the candidates are zero and no
    // inverse exists.
    if ((*r0)[0] == 0.0f)
        return fail();
    EliminateBelow(*r0, *r1, 0);
    EliminateBelow(*r0, *r2, 0);
    EliminateBelow(*r0, *r3, 0);

    SwapRowsIfLarger(r2, r3, 1);
    SwapRowsIfLarger(r1, r2, 1);
    if ((*r1)[1] == 0.0f)
        return fail();
    EliminateBelow(*r1, *r2, 1);
    EliminateBelow(*r1, *r3, 1);

    SwapRowsIfLarger(r2, r3, 2);
    if ((*r2)[2] == 0.0f)
        return fail();
    EliminateBelow(*r2, *r3, 2);
    if ((*r3)[3] == 0.0f)
        return fail();

    // Back substitution runs from the last row up, because each row needs the solved rows below
    // it.
    ScaleSolved(*r3, 1.0f / (*r3)[3]);

    // Subtract before scaling: the coefficient belongs to the row as it was before the division by
    // its pivot.
    SubtractSolved(*r2, *r3, (*r2)[3]);
    ScaleSolved(*r2, 1.0f / (*r2)[2]);
    SubtractSolved(*r1, *r3, (*r1)[3]);
    SubtractSolved(*r0, *r3, (*r0)[3]);

    SubtractSolved(*r1, *r2, (*r1)[2]);
    ScaleSolved(*r1, 1.0f / (*r1)[1]);
    SubtractSolved(*r0, *r2, (*r0)[2]);

    SubtractSolved(*r0, *r1, (*r0)[1]);
    ScaleSolved(*r0, 1.0f / (*r0)[0]);

    // The pointers are in pivot order, so r0 holds row 0 of the inverse whichever entry of rows it
    // points to.
    const EliminationRow* solved[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = (*solved[r])[4 + c];
    return true;
}

bool InvertAffineMatrix4x4(const Matrix4x4f& m, Matrix4x4f& out)
{
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);

    // The three added and the three subtracted products are summed apart and
    // combined once, so a near-zero determinant is one cancellation, not several.
    const float positive = m00 * m11 * m22 + m01 * m12 * m20 + m02 * m10 * m21;
    const float negative = -m02 * m11 * m20 - m01 * m10 * m22 - m00 * m12 * m21;
    const float determinant = positive + negative;

    // Squaring drops the sign. In double, a determinant of 1e20 can be squared without
    // overflowing, which it could not in float.
    if (static_cast<double>(determinant) * static_cast<double>(determinant) < kAffineSingularDeterminantSqr)
    {
        SetZero(out);
        return false;
    }

    const float inverseDeterminant = 1.0f / determinant;
    Matrix4x4f inverse;
    inverse.Get(0, 0) = (m11 * m22 - m12 * m21) * inverseDeterminant;
    inverse.Get(0, 1) = (m02 * m21 - m01 * m22) * inverseDeterminant;
    inverse.Get(0, 2) = (m01 * m12 - m02 * m11) * inverseDeterminant;
    inverse.Get(1, 0) = (m12 * m20 - m10 * m22) * inverseDeterminant;
    inverse.Get(1, 1) = (m00 * m22 - m02 * m20) * inverseDeterminant;
    inverse.Get(1, 2) = (m02 * m10 - m00 * m12) * inverseDeterminant;
    inverse.Get(2, 0) = (m10 * m21 - m11 * m20) * inverseDeterminant;
    inverse.Get(2, 1) = (m01 * m20 - m00 * m21) * inverseDeterminant;
    inverse.Get(2, 2) = (m00 * m11 - m01 * m10) * inverseDeterminant;

    // Needs the finished 3x3 part above. A scale of 2 with translation x 2 inverts to scale 0.5
    // and translation -1.
    const Vector3f inverseTranslation = -inverse.MultiplyVector3(Vector3f(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3)));
    inverse.Get(0, 3) = inverseTranslation.x;
    inverse.Get(1, 3) = inverseTranslation.y;
    inverse.Get(2, 3) = inverseTranslation.z;
    inverse.Get(3, 3) = 1.0f;
    out = inverse;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated less-than so that a NaN difference counts as unequal. An epsilon of
        // 0 therefore fails even for identical matrices.
        if (!(std::fabs(a[i] - b[i]) < epsilon))
            return false;
    }
    return true;
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    // Works element by element, so in and out may be the same array.
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    TransformStrided<Vector3f>(in, inStride, out, outStride, count,
                               [&m](const Vector3f& p) { return m.MultiplyPoint3(p); });
}

void TransformVectors3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformVectors3x3Strided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    TransformStrided<Vector3f>(in, inStride, out, outStride, count,
                               [&m](const Vector3f& v) { return m.MultiplyVector3(v); });
}

// Returns 1 when the three axis lengths are all within epsilon of 1, 3 when they are equal to each
// other within epsilon, and 5 otherwise. Lengths 2, 2, 2 give 3 with a uniform scale of 2, while
// 1, 2, 1 gives 5. The uniform scale is 1 in the other two cases.
int ClassifyScale(const Matrix4x4f& m, float& outUniformScale, float epsilon)
{
    const float a = Magnitude(m.GetAxisX());
    const float b = Magnitude(m.GetAxisY());
    const float c = Magnitude(m.GetAxisZ());
    const float lo = std::min({a, b, c});
    const float hi = std::max({a, b, c});
    outUniformScale = 1.0f;

    const double toleranceBelow = 1.0 - static_cast<double>(epsilon);
    const double toleranceAbove = 1.0 + static_cast<double>(epsilon);
    if (lo >= toleranceBelow && hi <= toleranceAbove)
        return 1;
    // The zero check guards the division; a matrix with a collapsed axis falls through to 5.
    if (lo != 0.0f && hi / lo < 1.0f + epsilon)
    {
        outUniformScale = lo;
        return 3;
    }
    return 5;
}
