/*
 * Converts rotations between quaternions, matrices and Euler angles, and builds them from a view
 * direction or a pair of vectors. The 3x3 matrix is the common form: QuaternionToEuler,
 * LookRotation and FromToRotation each fill a local one and pass it on to MatrixToEuler or
 * MatrixToQuaternion. The element formulas in these functions share one axis order and one sign
 * convention, so a change to one has to be carried through the others. No state is kept between
 * calls.
 */
#include "Runtime/Geometry/Rotation.h"

#include "Runtime/Geometry/Matrix4x4.h"

namespace
{
const float kTwoPi = 6.2831855f;
const float kHalfPi = 1.5707964f;
// Angles within 0.0001 of either end of [0, 2π) stay as they are, so rounding
// noise around 0 does not flip an angle to almost a full turn.
const float kMinPositiveAngle = -0.0001f;
const float kMaxPositiveAngle = 6.2830853f;
// Compared with the sine of x: asin(0.999) is about 87.4°, so the last 2.6° or so before each pole
// are handled as the pole itself.
const float kEulerPoleThreshold = 0.999f;
const float kLookRotationMinLength = 0.00001f;
const float kLookRotationOrthonormalTolerance = 0.000001f;
const float kFromToMinLength = 0.00001f;

// The axis must have unit length, otherwise the quaternion does not. Half the angle goes in
// because a quaternion acts on a vector from both sides.
Quaternionf AxisRotation(float axisX, float axisY, float axisZ, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axisX * s, axisY * s, axisZ * s, std::cos(angle * 0.5f));
}

// Adds or takes off a single turn, so -7 becomes about -0.717 and is still negative. That is
// enough for asin and atan2 results, which lie within [-π, π].
float WrapAngleOnce(float angle)
{
    if (angle < kMinPositiveAngle)
        return angle + kTwoPi;
    if (angle > kMaxPositiveAngle)
        return angle - kTwoPi;
    return angle;
}
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;

    // A quarter turn about z has z = w = 0.7071, so zz and wz are 0.5: element (0, 0) becomes 0,
    // (1, 0) becomes 1 and (0, 1) becomes -1, which sends x to y.
    m.Get(0, 0) = 1.0f - 2.0f * (yy + zz);
    m.Get(1, 0) = 2.0f * (xy + wz);
    m.Get(2, 0) = 2.0f * (xz - wy);
    m.Get(0, 1) = 2.0f * (xy - wz);
    m.Get(1, 1) = 1.0f - 2.0f * (xx + zz);
    m.Get(2, 1) = 2.0f * (yz + wx);
    m.Get(0, 2) = 2.0f * (xz + wy);
    m.Get(1, 2) = 2.0f * (yz - wx);
    m.Get(2, 2) = 1.0f - 2.0f * (xx + yy);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(q, rotation);
    m = Matrix4x4FromMatrix3x3(rotation);
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a unit quaternion the trace is 4w² - 1. A positive trace therefore means |w| is above
    // 0.5, and s below is 2|w|, far enough from zero to divide by.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Build from the largest diagonal element to keep the square root well away from zero.
        int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // Cyclic successor, so that i, j, k is always an even permutation of x, y, z and the signs
        // below hold for whichever i was chosen.
        const int next[3] = {1, 2, 0};
        const int j = next[i];
        const int k = next[j];

        // The argument equals 4 times the square of component i. A half turn about z has the
        // diagonal (-1, -1, 1): i is 2, s is 2, so z becomes 1 and w becomes 0.
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float xyz[3];
        xyz[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        xyz[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        xyz[k] = (m.Get(k, i) + m.Get(i, k)) * s;
        q.x = xyz[0];
        q.y = xyz[1];
        q.z = xyz[2];
    }
    q = QuaternionNormalize(q);
}

Quaternionf EulerToQuaternion(const Vector3f& angles)
{
    const Quaternionf qx = AxisRotation(1.0f, 0.0f, 0.0f, angles.x);
    const Quaternionf qy = AxisRotation(0.0f, 1.0f, 0.0f, angles.y);
    const Quaternionf qz = AxisRotation(0.0f, 0.0f, 1.0f, angles.z);
    // The rightmost factor acts first. MatrixToEuler reads its angles out of this very product, so
    // the two must change together.
    return qy * qx * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f angles;
    MatrixToEuler(m, angles);
    return angles;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& outAngles)
{
    // In the y·x·z product this element is -sin(x). The other elements read in the first branch
    // carry a factor cos(x), which atan2 cancels away from the poles.
    const float e = m.Get(1, 2);
    bool awayFromPoles = true;
    if (e > -kEulerPoleThreshold && e < kEulerPoleThreshold)
    {
        outAngles.x = std::asin(-e);
        outAngles.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        outAngles.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (e <= -kEulerPoleThreshold)
    {
        outAngles.x = kHalfPi;
        // With x at +90° only y - z can be recovered; with z set to 0 the whole difference goes to
        // y. At -90° it is the sum y + z instead, hence the changed sign there.
        outAngles.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        outAngles.z = 0.0f;
        awayFromPoles = false;
    }
    else
    {
        outAngles.x = -kHalfPi;
        outAngles.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        outAngles.z = 0.0f;
        awayFromPoles = false;
    }
    outAngles = MakePositive(outAngles);
    return awayFromPoles;
}

Vector3f MakePositive(const Vector3f& angles)
{
    return Vector3f(WrapAngleOnce(angles.x), WrapAngleOnce(angles.y), WrapAngleOnce(angles.z));
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& m)
{
    const float viewLength = Magnitude(view);
    if (viewLength < kLookRotationMinLength)
        return false;
    const Vector3f zAxis = view / viewLength;

    // The length is |up| · sin(angle between up and view), so the check below rejects a zero up as
    // well as a parallel one.
    Vector3f xAxis = Cross(up, zAxis);
    const float xLength = Magnitude(xAxis);
    if (xLength < kLookRotationMinLength)
        return false;
    xAxis /= xLength;

    const Vector3f yAxis = Cross(zAxis, xAxis);
    // Written as a negated "less than" so that a NaN fails too. m is filled only after this last
    // check.
    if (!(std::fabs(SqrMagnitude(yAxis) - 1.0f) < kLookRotationOrthonormalTolerance))
        return false;

    SetBasisMatrix3x3(m, xAxis, yAxis, zAxis);
    return true;
}

bool LookRotation(const Vector3f& view, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, m))
        return false;
    MatrixToQuaternion(m, q);
    return true;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < kFromToMinLength || toLength < kFromToMinLength)
        return Quaternionf::identity;

    // Only the directions matter from here on, since both vectors are divided by their lengths.
    Matrix3x3f m;
    SetFromToRotationMatrix3x3(m, from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}
