/*
 * Checks the managed math types in two ways: named managed cases that judge themselves, and
 * comparisons with the engine's native functions. For a comparison, fixed edge cases and seeded
 * random floats are packed into one managed array, a managed method returns its results as
 * another, and the test computes the same results natively and compares them float by float. Both
 * sides must pack inputs and results in the same order, since position alone ties a result to its
 * case. Distances are counted in representable floats, and the comparing loops give up after about
 * ten mismatches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

// Only pointers are kept, and the parameters live until the tests have run, so both names should
// be string literals.
struct ManagedCase
{
    const char* className;
    const char* method;
};

class ManagedMathCases : public testing::TestWithParam<ManagedCase>
{
};

namespace
{
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// Test names must be unique and may hold only letters, digits and underscores. The class is needed
// because methods repeat: VectorCases_Members and MatrixCases_Members.
std::string CaseName(const testing::TestParamInfo<ManagedCase>& info)
{
    return std::string(info.param.className) + "_" + info.param.method;
}

// How many representable floats lie between a and b; NaNs are 0 apart.
std::int64_t FloatSteps(float a, float b)
{
    if (std::isnan(a) && std::isnan(b))
        return 0;
    // A NaN on one side only is as far apart as possible, so it fails under whatever limit the
    // caller uses.
    if (std::isnan(a) || std::isnan(b))
        return INT64_MAX;
    // Maps floats to integers that rise with their value. Negative floats have falling bit
    // patterns, so they are mirrored: -0.0 becomes 0, the same as +0.0, and the negative float
    // nearest to zero becomes -1. From there to the smallest positive float is 2 steps. The result
    // is 64 bits wide because the distance between large floats of opposite sign overflows 32.
    const auto ordered = [](float f) {
        std::int32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits < 0 ? std::int64_t{INT32_MIN} - bits : std::int64_t{bits};
    };
    return std::llabs(ordered(a) - ordered(b));
}

// The fixed cases first, then random floats up to the size.
std::vector<float> CasesAndRandomFloats(std::vector<float> cases, std::size_t size, std::uint32_t seed, float range)
{
    // A fixed seed repeats the same inputs on each run with the same standard library, so a
    // reported case number can be found again.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> component(-range, range);
    while (cases.size() < size)
        cases.push_back(component(random));
    return cases;
}

// Calls className.Products with the floats; the float[] it returns.
MonoArray* ManagedProducts(const char* className, const std::vector<float>& inputs)
{
    MonoArray* packed = mono_array_new(mono_domain_get(), mono_get_single_class(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        mono_array_set(packed, float, i, inputs[i]);
    MonoObject* result = nullptr;
    // A fatal check can't be used in a function that returns a value. On failure the result stays
    // null, which the callers test for before they read it.
    EXPECT_EQ(CallManagedStatic(ScriptClass(className), "Products", {packed}, &result), "");
    return reinterpret_cast<MonoArray*>(result);
}

// The managed steps, written the same way in C++.
Vector3f PlainNormalize(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Vectors of length 1e-5 or less become zero: (1e-6, 0, 0) does, while (2e-5, 1, 0) is divided
    // by its length.
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

Vector3f PlainLerp(const Vector3f& a, const Vector3f& b, float t)
{
    // The factor isn't clamped; the one caller passes 0.3.
    return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

Vector3f PlainMoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta)
{
    const Vector3f delta = target - current;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // A step that reaches the target returns it exactly, without rounding. The zero length matters
    // for a negative maxDelta, which the first test would let through to a division by zero.
    if (maxDelta >= length || length == 0.0f)
        return target;
    return current + delta / length * maxDelta;
}

Vector3f PlainProject(const Vector3f& vector, const Vector3f& onNormal)
{
    const float squared = Dot(onNormal, onNormal);
    // The limit is the smallest normal float. A zero normal therefore gives zero and not NaN,
    // while (1e-6, 0, 0), whose square is about 1e-12, is still projected on.
    if (squared < 1.17549435e-38f)
        return Vector3f(0, 0, 0);
    return onNormal * Dot(vector, onNormal) / squared;
}

// One float of the native result. The operation is a label for the failure message, and exact
// decides whether rounding differences are allowed.
struct Expected
{
    const char* operation;
    float value;
    bool exact; // the managed call is the same native function
};

void AppendVector(std::vector<Expected>& out, const char* operation, const Vector3f& v, bool exact)
{
    out.push_back({operation, v.x, exact});
    out.push_back({operation, v.y, exact});
    out.push_back({operation, v.z, exact});
}

// What VectorCases.Operations computes for one pair, in its order.
std::vector<Expected> NativeOperations(const Vector3f& a, const Vector3f& b)
{
    // Each pair yields 37 floats: 22 up to RotateTowards, 6 from OrthoNormalize and 9 from
    // OrthoNormalize3. An operation added, removed or moved here needs the same change in the
    // managed method, or the results after it are compared with the wrong ones.
    std::vector<Expected> out;
    AppendVector(out, "Cross", Cross(a, b), false);
    out.push_back({"Dot", Dot(a, b), false});
    AppendVector(out, "Normalize", PlainNormalize(a), false);
    AppendVector(out, "Lerp", PlainLerp(a, b, 0.3f), false);
    AppendVector(out, "MoveTowards", PlainMoveTowards(a, b, 0.5f), false);
    AppendVector(out, "Project", PlainProject(a, b), false);
    AppendVector(out, "Slerp", SlerpVector(a, b, 0.3f), true);
    AppendVector(out, "RotateTowards", RotateTowards(a, b, 0.2f, 0.1f), true);
    // OrthoNormalize changes its arguments in place, so it works on copies; they are set again
    // below so that the next call starts from a and b.
    Vector3f u = a, v = b;
    OrthoNormalize(u, v);
    AppendVector(out, "OrthoNormalize u", u, true);
    AppendVector(out, "OrthoNormalize v", v, true);
    // The difference lies in the plane of a and b, so the third vector is never independent of the
    // other two and the engine's handling of that case is compared as well.
    Vector3f w = b - a;
    u = a;
    v = b;
    OrthoNormalize3(u, v, w);
    AppendVector(out, "OrthoNormalize3 u", u, true);
    AppendVector(out, "OrthoNormalize3 v", v, true);
    AppendVector(out, "OrthoNormalize3 w", w, true);
    return out;
}
} // namespace

TEST_P(ManagedMathCases, Passes)
{
    EXPECT_EQ(RunManagedCase(ScriptClass(GetParam().className), GetParam().method), "");
}

// A managed case runs only if it is listed here.
INSTANTIATE_TEST_SUITE_P(Math, ManagedMathCases,
                         testing::Values(ManagedCase{"MathfCases", "PowersOfTwo"},
                                         ManagedCase{"MathfCases", "PerlinNoise"},
                                         ManagedCase{"MathfCases", "ColourSpaces"},
                                         ManagedCase{"MathfCases", "MinMaxSignRoundAndClamp"},
                                         ManagedCase{"MathfCases", "Interpolation"},
                                         ManagedCase{"MathfCases", "NearlyEqual"},
                                         ManagedCase{"MathfCases", "DampTowards"},
                                         ManagedCase{"MathfCases", "Intersections"},
                                         ManagedCase{"VectorCases", "NormalizeAndEquality"},
                                         ManagedCase{"VectorCases", "NativeCalls"},
                                         ManagedCase{"VectorCases", "Members"},
                                         ManagedCase{"VectorCases", "DampTowardsNeverPassesTheTarget"},
                                         ManagedCase{"ValueTypeCases", "Vector4Members"},
                                         ManagedCase{"ValueTypeCases", "RaysAndPlanes"},
                                         ManagedCase{"ValueTypeCases", "Colours"},
                                         ManagedCase{"TextCases", "TextForms"},
                                         ManagedCase{"RectBoundsCases", "Rects"},
                                         ManagedCase{"RectBoundsCases", "BoundsMembers"},
                                         ManagedCase{"QuaternionCases", "EqualityAndAngles"},
                                         ManagedCase{"QuaternionCases", "NativeConversions"},
                                         ManagedCase{"MatrixCases", "Members"}),
                         CaseName);

TEST(ManagedMath, ShortDampFormsReadTheFrameTime)
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager the managed case is told to expect a frame time of zero.
    float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    EXPECT_EQ(RunManagedCase(ScriptClass("MathfCases"), "ShortDampFormsUseTheFrameTime", {&deltaTime}), "");
}

TEST(ManagedMath, VectorOperationsMatchTheEngine)
{
    // Neighbours form the pairs: zero with (1, 0, 0), then (0, 2, 0) with (-1, 0, 0), and so on.
    // There are nine fixed vectors, so the last one is paired with the first random one.
    std::vector<Vector3f> inputs = {Vector3f(0, 0, 0),  Vector3f(1, 0, 0),  Vector3f(0, 2, 0),
                                    Vector3f(-1, 0, 0), Vector3f(3, 3, 3),  Vector3f(1e-6f, 0, 0),
                                    Vector3f(6, 6, 6),  Vector3f(0, 0, -4), Vector3f(2e-5f, 1, 0)};
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> component(-10.0f, 10.0f);
    while (inputs.size() < 2 * 1000)
        inputs.emplace_back(component(random), component(random), component(random));

    MonoArray* pairs = mono_array_new(mono_domain_get(), mono_get_single_class(), inputs.size() * 3);
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        mono_array_set(pairs, float, i * 3, inputs[i].x);
        mono_array_set(pairs, float, i * 3 + 1, inputs[i].y);
        mono_array_set(pairs, float, i * 3 + 2, inputs[i].z);
    }
    MonoObject* result = nullptr;
    // Fatal, because the result is read below and would be null after a failure.
    ASSERT_EQ(CallManagedStatic(ScriptClass("VectorCases"), "Operations", {pairs}, &result), "");
    auto* managed = reinterpret_cast<MonoArray*>(result);

    // Runs on through the whole result and isn't reset per pair: pair 2 starts at 74.
    std::size_t at = 0;
    int mismatches = 0;
    for (std::size_t pair = 0; pair < inputs.size() / 2 && mismatches < 10; ++pair)
    {
        const Vector3f& a = inputs[pair * 2];
        const Vector3f& b = inputs[pair * 2 + 1];
        for (const Expected& expected : NativeOperations(a, b))
        {
            const float actual = mono_array_get(managed, float, at++);
            const std::int64_t steps = FloatSteps(expected.value, actual);
            // Operations that share the native function must agree exactly, though +0 and -0 count
            // as equal. Those computed separately in managed code may be two floats apart.
            if (steps > (expected.exact ? 0 : 2))
            {
                ++mismatches;
                ADD_FAILURE() << expected.operation << " of pair " << pair << ": native " << expected.value
                              << ", managed " << actual;
            }
        }
    }
    // Finds a managed result longer than the native one. It also fails when the loop stopped
    // early.
    EXPECT_EQ(at, mono_array_length(managed));
}

TEST(ManagedMath, LookingAlongNothingLogsOnceAndGivesTheIdentity)
{
    // Has to exist before the managed call, to catch what is logged during it.
    LogModeCapture log;
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("QuaternionCases"), "LookAtNothing", {}, &result), "");
    const auto* q = static_cast<const Quaternionf*>(mono_object_unbox(result));
    EXPECT_TRUE(q->x == 0 && q->y == 0 && q->z == 0 && q->w == 1);
    // Fatal, since the first entry is read next.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(log.entries()[0].mode, 4) << "a plain message";
}

TEST(ManagedMath, QuaternionProductsAndRotationsMatchTheEngine)
{
    // A case is 11 floats: two quaternions and a vector. The two fixed ones are identity times
    // identity with (1, 2, 3), and two quaternions that aren't of unit length with a zero vector.
    const std::vector<float> inputs = CasesAndRandomFloats(
        {0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3, 1, 2, 3, 4, -4, 3, -2, 1, 0, 0, 0}, 11 * 1000, 20261217, 2.0f);
    MonoArray* managed = ManagedProducts("QuaternionCases", inputs);
    ASSERT_NE(managed, nullptr);

    int mismatches = 0;
    for (std::size_t i = 0; i * 11 < inputs.size() && mismatches < 10; ++i)
    {
        const float* in = &inputs[i * 11];
        const Quaternionf a(in[0], in[1], in[2], in[3]);
        const Quaternionf b(in[4], in[5], in[6], in[7]);
        const Quaternionf product = a * b;
        // The vector is rotated through a matrix and not by multiplying quaternions: the inputs
        // are mostly not of unit length, and the check allows no difference in rounding, so the
        // way of computing matters.
        Matrix3x3f rotation;
        QuaternionToMatrix3x3(a, rotation);
        const Vector3f rotated = rotation.MultiplyVector3(Vector3f(in[8], in[9], in[10]));
        const float expected[7] = {product.x, product.y, product.z, product.w, rotated.x, rotated.y, rotated.z};
        for (int k = 0; k < 7; ++k)
        {
            if (FloatSteps(expected[k], mono_array_get(managed, float, i * 7 + k)) != 0)
            {
                ++mismatches;
                ADD_FAILURE() << (k < 4 ? "product" : "rotation") << " of case " << i << ", component " << k;
            }
        }
    }
}

TEST(ManagedMath, MatrixProductsAndPointsMatchTheEngine)
{
    // A case is 35 floats: two matrices of 16 and a point. The ones fall on both diagonals, the
    // second at 16 plus 0, 5, 10 and 15, so the fixed case is identity times identity with a zero
    // point.
    std::vector<float> cases(35, 0.0f);
    for (int i : {0, 5, 10, 15, 16, 21, 26, 31})
        cases[i] = 1.0f;
    const std::vector<float> inputs = CasesAndRandomFloats(cases, 35 * 1000, 20261218, 3.0f);
    MonoArray* managed = ManagedProducts("MatrixCases", inputs);
    ASSERT_NE(managed, nullptr);

    int mismatches = 0;
    for (std::size_t i = 0; i * 35 < inputs.size() && mismatches < 10; ++i)
    {
        Matrix4x4f a, b, product;
        std::copy_n(&inputs[i * 35], 16, a.GetPtr());
        std::copy_n(&inputs[i * 35 + 16], 16, b.GetPtr());
        MultiplyMatrices4x4(a.GetPtr(), b.GetPtr(), product.GetPtr());
        const Vector3f p(inputs[i * 35 + 32], inputs[i * 35 + 33], inputs[i * 35 + 34]);
        const Vector3f affine = a.MultiplyPoint3(p);
        // Elements 3, 7, 11 and 15 are the bottom row, as matrices are stored by columns. The
        // reciprocal is taken once and multiplied in below; dividing each component could round
        // differently and fail the exact check. For the fixed case it is 1.
        const float w = 1.0f / (a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15]);
        float expected[22];
        std::copy_n(product.GetPtr(), 16, expected);
        // The results per case are 16 product elements, the point after the perspective division,
        // then the point without it: 22 floats, which is the stride used below.
        const float points[6] = {affine.x * w, affine.y * w, affine.z * w, affine.x, affine.y, affine.z};
        std::copy_n(points, 6, expected + 16);
        for (int k = 0; k < 22; ++k)
        {
            if (FloatSteps(expected[k], mono_array_get(managed, float, i * 22 + k)) != 0)
            {
                ++mismatches;
                ADD_FAILURE() << "case " << i << ", result " << k;
            }
        }
    }
}
