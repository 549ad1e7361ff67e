#pragma once

#include "Runtime/Geometry/Vector3.h"

class Matrix4x4f;

// Column-major: element (row r, column c) is at index r + 3c.
class Matrix3x3f
{
public:
    float m_Data[9] = {};

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

void SetIdentityMatrix3x3(Matrix3x3f& m);
void SetScaleMatrix3x3(Matrix3x3f& m, const Vector3f& scale);
void SetBasisMatrix3x3(Matrix3x3f& m, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
void SetBasisTransposedMatrix3x3(Matrix3x3f& m, const Vector3f& row0, const Vector3f& row1, const Vector3f& row2);
// Rotation about a unit axis, angle in radians.
void SetAxisAngleMatrix3x3(Matrix3x3f& m, const Vector3f& axis, float angle);
// The rotation turning the unit vector from into the unit vector to.
void SetFromToRotationMatrix3x3(Matrix3x3f& m, const Vector3f& from, const Vector3f& to);

Matrix3x3f Matrix3x3FromMatrix4x4(const Matrix4x4f& m);
Matrix4x4f Matrix4x4FromMatrix3x3(const Matrix3x3f& m);

void TransposeMatrix3x3(Matrix3x3f& m);
// a becomes a × b.
void MultiplyMatrix3x3InPlace(Matrix3x3f& a, const Matrix3x3f& b);
// A singular matrix becomes all zeros and the result is false.
bool InvertMatrix3x3(Matrix3x3f& m);
// The normal matrix: inverse, then transpose.
bool InvertTransposeMatrix3x3(Matrix3x3f& m);
