/*
 * Compares vector math done in C# with the same math in C++, for quaternion products, point
 * rotations and matrix products, and reads a transform's position both ways. The first two are
 * also timed through internal calls, which shows whether leaving managed code for a native helper
 * pays off. In the math benchmarks each step takes the previous result as its input, so the steps
 * form a chain and cannot be computed independently. Loops starts Mono and registers the helpers;
 * BenchMover relies on it to create the one transform that is shared.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kStepsPerLoop = 1000;
// A unit quaternion, as the squares show: 0.000076 + 0.000305 + 0.999619 is 1 within rounding. It
// turns by about 2.24 degrees, and its unit length keeps 1,000 chained products from growing or
// fading.
const Quaternionf kStep(0.0087265f, 0.0174524f, 0.0f, 0.9998096f);

// The managed rotation of a point, written the same way: twelve products,
// each kept in single precision.
Vector3f RotatePoint(const Quaternionf& q, const Vector3f& p)
{
    // Builds the terms of the rotation matrix from q and multiplies the matrix by p, which is
    // right only for a unit q. For q = (0, 0, 0.7071, 0.7071) and p = (1, 0, 0), zz and wz are
    // both 1, so x = (1 - 1) * 1 = 0 and y = (0 + 1) * 1 = 1: a quarter turn about z gives (0, 1,
    // 0).
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                    (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                    (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
}

// The same steps reached through an internal call: the route a native helper would take.
Quaternionf NativeProduct(const Quaternionf* a, const Quaternionf* b)
{
    return *a * *b;
}

Vector3f NativeRotate(const Quaternionf* q, const Vector3f* p)
{
    // Uses the same function as BM_NativeRotatePoint, so the two differ in the route taken and not
    // in the arithmetic.
    return RotatePoint(*q, *p);
}

MonoClass* Loops()
{
    // Runs once, on first use. The helpers are registered before the class is handed out, so no
    // loop can call them unbound.
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&NativeProduct>("RotationLoops::NativeProduct");
        RegisterInternalCall<&NativeRotate>("RotationLoops::NativeRotate");
        return manager.FindClassInAssemblies("RotationLoops", "");
    }();
    return loops;
}

void RunManagedLoop(benchmark::State& state, const char* name)
{
    RunManagedCountLoop(state, Loops(), name, kStepsPerLoop);
}

// A root transform made from C#, and its twin.
struct Mover
{
    MonoObject* twin;
    Transform* native;
};

const Mover& BenchMover()
{
    static const Mover mover = [] {
        // Loops() is evaluated first, so Mono is running by the time MakeMover is invoked.
        MonoObject* twin = mono_runtime_invoke(mono_class_get_method_from_name(Loops(), "MakeMover", 0), nullptr,
                                               nullptr, nullptr);
        // The lookup takes the address of the managed reference, not the reference itself. The
        // cast is unchecked and relies on MakeMover returning a transform.
        return Mover{twin, static_cast<Transform*>(GetNativeObjectOfManaged(&twin))};
    }();
    return mover;
}

void BM_ManagedQuaternionProduct(benchmark::State& state)
{
    RunManagedLoop(state, "QuaternionProducts");
}
void BM_NativeQuaternionProduct(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Starting again from identity gives each iteration the same 1,000 products.
        Quaternionf q = Quaternionf::identity;
        for (int i = 0; i < kStepsPerLoop; ++i)
        {
            q = q * kStep;
            // Applied at every step, so the compiler has to produce each intermediate value and
            // cannot fold the chain.
            benchmark::DoNotOptimize(q);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}
void BM_CalledQuaternionProduct(benchmark::State& state)
{
    RunManagedLoop(state, "QuaternionProductsByCall");
}
void BM_ManagedRotatePoint(benchmark::State& state)
{
    RunManagedLoop(state, "RotatePoints");
}
void BM_NativeRotatePoint(benchmark::State& state)
{
    for (auto _ : state)
    {
        Vector3f p(1.0f, 2.0f, 3.0f);
        for (int i = 0; i < kStepsPerLoop; ++i)
        {
            // A rotation keeps the length of p, here the square root of 14, so the values stay in
            // range however many steps are run.
            p = RotatePoint(kStep, p);
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}
void BM_CalledRotatePoint(benchmark::State& state)
{
    RunManagedLoop(state, "RotatePointsByCall");
}
void BM_ManagedMatrixProduct(benchmark::State& state)
{
    RunManagedLoop(state, "MatrixProducts");
}
void BM_NativeMatrixProduct(benchmark::State& state)
{
    Matrix4x4f step;
    // Unit scale and a shift of 0.001 keep the chain bounded: 1,000 steps move the origin by at
    // most 1.
    step.SetTRS(Vector3f(0.001f, 0.0f, 0.0f), kStep, Vector3f(1.0f, 1.0f, 1.0f));
    for (auto _ : state)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        for (int i = 0; i < kStepsPerLoop; ++i)
        {
            // The result goes into a matrix of its own, because m is an input and must not be
            // overwritten while it is being read.
            Matrix4x4f product;
            MultiplyMatrices4x4(m.GetPtr(), step.GetPtr(), product.GetPtr());
            m = product;
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}
void BM_ManagedTransformPosition(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadPositions", kStepsPerLoop, {BenchMover().twin});
}
void BM_NativeTransformPosition(benchmark::State& state)
{
    const Transform& transform = *BenchMover().native;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kStepsPerLoop; ++i)
        {
            sum += transform.GetPosition().x;
            // Taking the running sum at each step keeps the compiler from hoisting or merging the
            // position reads.
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedQuaternionProduct);
BENCHMARK(BM_NativeQuaternionProduct);
BENCHMARK(BM_CalledQuaternionProduct);
BENCHMARK(BM_ManagedRotatePoint);
BENCHMARK(BM_NativeRotatePoint);
BENCHMARK(BM_CalledRotatePoint);
BENCHMARK(BM_ManagedMatrixProduct);
BENCHMARK(BM_NativeMatrixProduct);
BENCHMARK(BM_ManagedTransformPosition);
BENCHMARK(BM_NativeTransformPosition);

// The managed product and rotation are each paired twice, with the inline native loop and with the
// internal call. The second pair tells whether the managed code beats calling out.
const bool kProductRatioRegistered = RegisterBenchRatio("BM_ManagedQuaternionProduct", "BM_NativeQuaternionProduct");
const bool kProductCallRatioRegistered =
    RegisterBenchRatio("BM_ManagedQuaternionProduct", "BM_CalledQuaternionProduct");
const bool kRotateRatioRegistered = RegisterBenchRatio("BM_ManagedRotatePoint", "BM_NativeRotatePoint");
const bool kRotateCallRatioRegistered = RegisterBenchRatio("BM_ManagedRotatePoint", "BM_CalledRotatePoint");
const bool kMatrixRatioRegistered = RegisterBenchRatio("BM_ManagedMatrixProduct", "BM_NativeMatrixProduct");
const bool kPositionRatioRegistered = RegisterBenchRatio("BM_ManagedTransformPosition", "BM_NativeTransformPosition");
