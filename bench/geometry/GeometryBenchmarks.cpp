/*
 * Times 4x4 matrix multiplication and quaternion slerp on pseudo-random inputs. One benchmark
 * template is instantiated for each multiply function, so the kernels and the naive loop run the
 * same harness over the same matrices, and both kernels are paired with the naive loop as their
 * baseline. The slerp benchmark has no baseline and stands alone.
 */
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Quaternion.h"

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"

#include <random>
#include <vector>

namespace
{
const int kMatrixCount = 256;

std::vector<Matrix4x4f> MakeMatrices()
{
    // The fixed seed makes every call return the same matrices, so each multiply function works on
    // identical input.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> element(-2.0f, 2.0f);
    std::vector<Matrix4x4f> matrices(kMatrixCount);
    for (Matrix4x4f& m : matrices)
        for (float& value : m.m_Data)
            value = element(random);
    return matrices;
}

// The baseline: the textbook triple loop over rows, columns and the inner index.
void NaiveMultiply(const float* a, const float* b, float* out)
{
    // Storage is column-major: element (row, column) sits at row + column * 4. For row 1, column 2
    // the loop writes out[9] = a[1]*b[8] + a[5]*b[9] + a[9]*b[10] + a[13]*b[11].
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row + k * 4] * b[k + column * 4];
            out[row + column * 4] = sum;
        }
    }
}

// The function is a template argument, fixed at compile time, rather than a pointer passed at run
// time.
template <void (*Multiply)(const float*, const float*, float*)>
void BM_Multiply4x4(benchmark::State& state)
{
    const std::vector<Matrix4x4f> matrices = MakeMatrices();
    Matrix4x4f out;
    int index = 0;
    for (auto _ : state)
    {
        const Matrix4x4f& a = matrices[index];
        // The neighbour wraps around, so matrix 255 is paired with matrix 0.
        const Matrix4x4f& b = matrices[(index + 1) % kMatrixCount];
        Multiply(a.GetPtr(), b.GetPtr(), out.GetPtr());
        benchmark::DoNotOptimize(out);
        index = (index + 1) % kMatrixCount;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_QuaternionSlerp(benchmark::State& state)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    std::vector<Quaternionf> rotations(kMatrixCount);
    for (Quaternionf& q : rotations)
        q = QuaternionNormalize(Quaternionf(component(random), component(random), component(random), component(random)));

    int index = 0;
    float t = 0.0f;
    for (auto _ : state)
    {
        const Quaternionf result = QuaternionSlerp(rotations[index], rotations[(index + 1) % kMatrixCount], t);
        benchmark::DoNotOptimize(result);
        index = (index + 1) % kMatrixCount;
        // t climbs from 0 in steps of 0.01 and starts over once it has reached 1, so the timing
        // covers the interpolation range and not a single value.
        t = t < 1.0f ? t + 0.01f : 0.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK_TEMPLATE(BM_Multiply4x4, NaiveMultiply)->Name("Multiply4x4/NaiveTripleLoop");
BENCHMARK_TEMPLATE(BM_Multiply4x4, MultiplyMatrices4x4Portable)->Name("Multiply4x4/PortableKernel");
BENCHMARK_TEMPLATE(BM_Multiply4x4, MultiplyMatrices4x4)->Name("Multiply4x4/Kernel");
BENCHMARK(BM_QuaternionSlerp);

namespace
{
// The names must match those given through Name() above. The second registration runs only if the
// first returns true.
const bool kRatiosRegistered = RegisterBenchRatio("Multiply4x4/Kernel", "Multiply4x4/NaiveTripleLoop") &&
                               RegisterBenchRatio("Multiply4x4/PortableKernel", "Multiply4x4/NaiveTripleLoop");
} // namespace
