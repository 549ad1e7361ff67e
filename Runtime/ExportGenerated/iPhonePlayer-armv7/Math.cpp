/*
 * Gives managed math methods their native implementations. A call arrives at a small function that
 * unpacks its pointers, adjusts arguments where scripts expect it (clamped interpolants, integers
 * taken as unsigned, quaternions normalised first) and hands over to the engine's geometry
 * routines. A few functions do their own arithmetic, chiefly the axis and angle conversions and
 * the fallback for look rotations. Tables at the end pair full managed names with these functions,
 * and InstallMathBindings must run for the tables to reach the registry.
 */
#include <cmath>
#include <cstdint>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/PerlinNoise.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of the managed math types: thin adapters over the
// engine's math, values by reference, results by value. None keeps state.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace MathBindings
{
// t below 0 gives 0 and above 1 gives 1; NaN passes unchanged.
float ClampInterpolant(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    // NaN arrives here because both comparisons above are false for it.
    return t;
}

// Integer arguments wrap as 32-bit unsigned values, as scripts expect of
// the negative ones.
std::uint32_t Unsigned(int value)
{
    return static_cast<std::uint32_t>(value);
}

// The way back for results: values from 0x80000000 up come out negative, so 0x80000000 itself
// becomes -2147483648.
int Signed(std::uint32_t value)
{
    return static_cast<int>(value);
}

float PerlinNoiseBinding(float x, float y)
{
    return PerlinNoise::NoiseNormalized(x, y);
}

int NextPowerOfTwoBinding(int value)
{
    // A negative argument is a large unsigned one here: -1 goes in as 4294967295.
    return Signed(NextPowerOfTwo(Unsigned(value)));
}

MonoBoolean IsPowerOfTwoBinding(int value)
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Zero also
    // gives true, since 0 - 1 wraps to all ones and 0 & anything is 0. The subtraction is unsigned
    // so that this wrap is defined.
    return (Unsigned(value) & (Unsigned(value) - 1u)) == 0;
}

float LinearToGammaSpaceBinding(float value)
{
    return LinearToGammaSpace(value);
}

float GammaToLinearSpaceBinding(float value)
{
    return GammaToLinearSpace(value);
}

int ClosestPowerOfTwoBinding(int value)
{
    return Signed(ClosestPowerOfTwo(Unsigned(value)));
}

Vector3f RotateTowardsBinding(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                              float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

// The vectors are both input and output: the results are written back through the same pointers.
void OrthoNormalize3Binding(Vector3f* a, Vector3f* b, Vector3f* c)
{
    OrthoNormalize3(*a, *b, *c);
}

void OrthoNormalize2Binding(Vector3f* a, Vector3f* b)
{
    OrthoNormalize(*a, *b);
}

Vector3f SlerpBinding(const Vector3f* a, const Vector3f* b, float t)
{
    return SlerpVector(*a, *b, ClampInterpolant(t));
}

// MirunEngine.Ray: the origin, then the direction.
struct ManagedRay
{
    Vector3f origin;
    Vector3f direction;
};
static_assert(sizeof(ManagedRay) == 24, "MirunEngine.Ray is two Vector3 values");

MonoBoolean BoundsIntersectRay(const ManagedRay* ray, const AABB* bounds, float* distance)
{
    // The managed ray is read through its own 24-byte mirror and rebuilt as an engine Ray, so the
    // layout of Ray itself does not matter to scripts.
    return IntersectRayAABB(Ray(ray->origin, ray->direction), *bounds, *distance);
}

float BoundsSqrDistance(const AABB* bounds, const Vector3f* point)
{
    return SqrDistancePointAABB(*point, *bounds);
}

MonoBoolean BoundsContains(const AABB* bounds, const Vector3f* point)
{
    return BoxContainsPoint(*bounds, *point);
}

// Serves as the shortest usable axis length in AxisAngle and also as the smallest angle, in
// radians, that ToAxisAngleRad treats as a turn.
constexpr float kSmallestAxis = 1e-6f;
constexpr float kSmallestDirection = 1e-5f;

// The axis need not be of unit length: the sine is divided by its length.
Quaternionf AxisAngle(const Vector3f* axis, float radians)
{
    const float length = Magnitude(*axis);
    // Written as a negated test so that a NaN length also takes the identity, along with axes too
    // short to divide by.
    if (!(length > kSmallestAxis))
        return Quaternionf::identity;
    const float half = radians * 0.5f;
    // For the axis (0, 2, 0) and a half turn, length is 2 and the sine is 1, so s is 0.5 and the
    // result is y = 1 with w close to 0.
    const float s = std::sin(half) / length;
    return Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
}

Quaternionf AngleAxis(float degrees, const Vector3f* axis)
{
    // Degrees become radians here, 90 giving about 1.5708, and the arguments change places for
    // AxisAngle.
    return AxisAngle(axis, degrees / 360.0f * 2.0f * 3.1415927f);
}

void ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
{
    // With a unit quaternion w is the cosine of half the angle, and sqrt(1 - w * w) below is the
    // length of the (x, y, z) part. For w = 0.5 the angle is 2 * 1.0472, about 120 degrees.
    const Quaternionf q = QuaternionNormalizeSafe(*rotation);
    *angle = 2.0f * std::acos(q.w);
    // Next to no turn leaves (x, y, z) close to zero and gives no direction to divide out, so the
    // x axis stands in.
    if (std::fabs(*angle) < kSmallestAxis)
        *axis = Vector3f(1.0f, 0.0f, 0.0f);
    else
        *axis = Vector3f(q.x, q.y, q.z) / std::sqrt(1.0f - q.w * q.w);
}

Quaternionf FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

Vector3f ToEulerRad(const Quaternionf* rotation)
{
    // Normalising first lets a scaled quaternion give the same angles as its unit form.
    return QuaternionToEuler(QuaternionNormalizeSafe(*rotation));
}

Quaternionf QuaternionInverse(const Quaternionf* rotation)
{
    // The conjugate equals the inverse for a quaternion of unit length, which callers are expected
    // to pass.
    return Conjugate(*rotation);
}

Quaternionf UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    // t goes through as given, so 1.5 reaches the engine as 1.5; Slerp below differs only in
    // clamping it to 1.
    return QuaternionSlerp(*from, *to, t);
}

Quaternionf Lerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return QuaternionNlerp(*from, *to, ClampInterpolant(t));
}

Quaternionf Slerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return QuaternionSlerp(*from, *to, ClampInterpolant(t));
}

// A forward along the up direction still has a rotation: the shortest turn
// from the forward axis; only a forward of no length has none.
Quaternionf LookRotationBinding(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf result = Quaternionf::identity;
    // result counts only when LookRotation returns true; after a false it is not read again.
    if (LookRotation(*forward, *upwards, result))
        return result;
    const float length = Magnitude(*forward);
    // The division below needs a real length. This fallback ignores upwards: a forward of (0, 3,
    // 0) has length 3 and gives the turn from (0, 0, 1) to (0, 1, 0).
    if (length > kSmallestDirection)
        return FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), *forward / length);
    // Logged as a plain message, not an error, and the script still receives a usable rotation.
    LogConsoleMessage("Look rotation viewing vector is zero", 0, __FILE__, __LINE__, kLogLog);
    return Quaternionf::identity;
}

Quaternionf FromToRotationBinding(const Vector3f* from, const Vector3f* to)
{
    return FromToRotation(*from, *to);
}

Matrix4x4f Perspective(float fieldOfView, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fieldOfView, aspect, zNear, zFar);
    return result;
}

Matrix4x4f Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

// The rotation is used as given, not normalised.
Matrix4x4f TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTRS(*position, *rotation, *scale);
    return result;
}

// An instance call of a value type receives the value's address.
MonoBoolean GetIsIdentity(const Matrix4x4f* self)
{
    return self->IsIdentity();
}

MonoBoolean Invert(const Matrix4x4f* input, Matrix4x4f* output)
{
    // Unlike MatrixInverse, this hands the routine's success flag to the script.
    return InvertMatrix4x4Full(*input, *output);
}

Matrix4x4f Transpose(const Matrix4x4f* input)
{
    // Transpose works in place, so it is given a copy and the caller's matrix stays as it was.
    Matrix4x4f result = *input;
    result.Transpose();
    return result;
}

// A singular matrix gives the zero matrix.
Matrix4x4f MatrixInverse(const Matrix4x4f* input)
{
    Matrix4x4f result = *input;
    // Input and output are the same local copy, and the success flag is dropped, so a script that
    // must detect a singular matrix calls Invert.
    InvertMatrix4x4Full(result, result);
    return result;
}

// The names must match the managed methods letter for letter. Methods that take structs as
// arguments carry the INTERNAL_CALL_ prefix, while those with plain numbers, like these, do not.
constexpr InternalCallRegistration kMathfRegistrations[] = {
    RegisterBinding<"MirunEngine.Mathf::PerlinNoise", &PerlinNoiseBinding>,
    RegisterBinding<"MirunEngine.Mathf::NextPowerOfTwo", &NextPowerOfTwoBinding>,
    RegisterBinding<"MirunEngine.Mathf::IsPowerOfTwo", &IsPowerOfTwoBinding>,
    RegisterBinding<"MirunEngine.Mathf::LinearToGammaSpace", &LinearToGammaSpaceBinding>,
    RegisterBinding<"MirunEngine.Mathf::GammaToLinearSpace", &GammaToLinearSpaceBinding>,
    RegisterBinding<"MirunEngine.Mathf::ClosestPowerOfTwo", &ClosestPowerOfTwoBinding>,
};
constexpr InternalCallRegistration kVector3Registrations[] = {
    RegisterBinding<"MirunEngine.Vector3::INTERNAL_CALL_RotateTowards", &RotateTowardsBinding>,
    RegisterBinding<"MirunEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3", &OrthoNormalize3Binding>,
    RegisterBinding<"MirunEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", &OrthoNormalize2Binding>,
    RegisterBinding<"MirunEngine.Vector3::INTERNAL_CALL_Slerp", &SlerpBinding>,
};
constexpr InternalCallRegistration kBoundsRegistrations[] = {
    RegisterBinding<"MirunEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", &BoundsIntersectRay>,
    RegisterBinding<"MirunEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", &BoundsSqrDistance>,
    RegisterBinding<"MirunEngine.Bounds::INTERNAL_CALL_Internal_Contains", &BoundsContains>,
};
constexpr InternalCallRegistration kMatrix4x4Registrations[] = {
    RegisterBinding<"MirunEngine.Matrix4x4::Perspective", &Perspective>,
    RegisterBinding<"MirunEngine.Matrix4x4::Ortho", &Ortho>,
    RegisterBinding<"MirunEngine.Matrix4x4::INTERNAL_CALL_TRS", &TRS>,
    RegisterBinding<"MirunEngine.Matrix4x4::get_isIdentity", &GetIsIdentity>,
    RegisterBinding<"MirunEngine.Matrix4x4::INTERNAL_CALL_Invert", &Invert>,
    RegisterBinding<"MirunEngine.Matrix4x4::INTERNAL_CALL_Transpose", &Transpose>,
    RegisterBinding<"MirunEngine.Matrix4x4::INTERNAL_CALL_Inverse", &MatrixInverse>,
};
constexpr InternalCallRegistration kQuaternionRegistrations[] = {
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_AxisAngle", &AxisAngle>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad", &ToAxisAngleRad>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &FromEulerRad>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &ToEulerRad>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_Inverse", &QuaternionInverse>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp", &UnclampedSlerp>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_Lerp", &Lerp>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_Slerp", &Slerp>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_LookRotation", &LookRotationBinding>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_FromToRotation", &FromToRotationBinding>,
    RegisterBinding<"MirunEngine.Quaternion::INTERNAL_CALL_AngleAxis", &AngleAxis>,
};
} // namespace MathBindings

// Each table goes in under the class name its entries begin with. A table for a further class
// needs its own call here, or its functions are never registered.
void InstallMathBindings()
{
    SetInternalCallRegistrations("MirunEngine.Mathf", MathBindings::kMathfRegistrations);
    SetInternalCallRegistrations("MirunEngine.Vector3", MathBindings::kVector3Registrations);
    SetInternalCallRegistrations("MirunEngine.Bounds", MathBindings::kBoundsRegistrations);
    SetInternalCallRegistrations("MirunEngine.Matrix4x4", MathBindings::kMatrix4x4Registrations);
    SetInternalCallRegistrations("MirunEngine.Quaternion", MathBindings::kQuaternionRegistrations);
}
