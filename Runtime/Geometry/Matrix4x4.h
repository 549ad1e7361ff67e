#pragma once

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"

#include <cstddef>

struct Quaternionf;

// Column-major: element (row r, column c) is at index r + 4c, the translation
// at 12, 13, 14. Projections follow the OpenGL conventions (camera looks down
// -z, clip-space z from -1 to 1).
class Matrix4x4f
{
public:
    float m_Data[16] = {};

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetRow(int row) const
    {
        return Vector4f(m_Data[row], m_Data[row + 4], m_Data[row + 8], m_Data[row + 12]);
    }

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // The point transformed and divided by w; false and the zero vector when
    // w is too close to 0 to divide by.
    bool MultiplyPointProjective(const Vector3f& p, Vector3f& out) const
    {
        const float w = m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15];
        if (w <= 0.0000001f && w >= -0.0000001f)
        {
            out = Vector3f(0.0f, 0.0f, 0.0f);
            return false;
        }
        const Vector3f q = MultiplyPoint3(p);
        out = Vector3f(q.x / w, q.y / w, q.z / w);
        return true;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    Matrix4x4f& SetScale(const Vector3f& scale);
    // Right-multiplies: the translation or scale happens before this matrix.
    Matrix4x4f& Translate(const Vector3f& translation);
    Matrix4x4f& Scale(const Vector3f& scale);

    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTR for the same arguments, built without a general inversion.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);

    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fieldOfView, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    Matrix4x4f& Transpose();
    // This matrix becomes this × b.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& b);

    bool IsIdentity(float epsilon = 0.00001f) const;

    static const Matrix4x4f identity;
};

// Constant-initialised, so other static initialisers may read it safely.
inline constexpr Matrix4x4f Matrix4x4f::identity {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

// out = a × b for affine matrices: row 3 of both is taken as (0, 0, 0, 1).
// out may be a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// General inverse by Gauss-Jordan elimination with partial pivoting. On a
// singular matrix out becomes all zeros and the result is false. m and out
// may be the same matrix.
bool InvertMatrix4x4Full(const Matrix4x4f& m, Matrix4x4f& out);
// Inverse of a matrix whose row 3 is (0, 0, 0, 1). Fails (all zeros) when the
// determinant squared is below 1e-25. m and out may be the same matrix.
bool InvertAffineMatrix4x4(const Matrix4x4f& m, Matrix4x4f& out);

// True when every element differs by less than epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

// Points get rows 0-2 of m with an implicit w of 1; vectors only the upper
// 3x3. Input and output arrays may be the same.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);
void TransformVectors3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformVectors3x3Strided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);

// Scale classes of a matrix's basis: 1 none, 3 uniform (outUniformScale gets
// the scale), 5 non-uniform.
int ClassifyScale(const Matrix4x4f& m, float& outUniformScale, float epsilon);
