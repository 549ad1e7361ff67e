#include <cstdint>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PerlinNoise.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Graphics/TextureFormat.h"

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
    return t;
}

// Integer arguments wrap as 32-bit unsigned values, as scripts expect of
// the negative ones.
std::uint32_t Unsigned(int value)
{
    return static_cast<std::uint32_t>(value);
}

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
    return Signed(NextPowerOfTwo(Unsigned(value)));
}

MonoBoolean IsPowerOfTwoBinding(int value)
{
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
} // namespace MathBindings

void InstallMathBindings()
{
    SetInternalCallRegistrations("MirunEngine.Mathf", MathBindings::kMathfRegistrations);
    SetInternalCallRegistrations("MirunEngine.Vector3", MathBindings::kVector3Registrations);
    SetInternalCallRegistrations("MirunEngine.Bounds", MathBindings::kBoundsRegistrations);
}
