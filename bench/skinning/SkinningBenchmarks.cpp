/*
 * Times mesh skinning, a position and normal transform, and a batched matrix product, each against
 * a simpler loop or a plain memory pass over the same kind of data. SkinnedMesh builds the
 * vertices, the packed bone influences and the palette, and its record points into its own
 * buffers; the skinning and transform benchmarks read from it and write to its destination.
 * BonePairs plays that part for the matrix products. Benchmark arguments choose bones per vertex,
 * vertices or matrix pairs, and the names registered at the end tell the program's main which
 * costs to divide.
 */
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/SkinningKernels.h"
#include "Runtime/Geometry/VertexTransformKernels.h"

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
template <class T>
using PlatformVector = std::vector<T, PlatformHeapAllocator<T>>;

constexpr int kSkinnedVertices = 65535;
constexpr int kBones = 32;
// Position, normal, uv0.
constexpr int kStride = 32;

// A single bone needs only its 4-byte index, as its weight is taken as one. Otherwise a record
// holds all weights and then all indices, 4 bytes each: 16 bytes for two bones, 32 for four.
int InfluenceBytes(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 4 : 8 * bonesPerVertex;
}

// All 16 elements are random, the last row included, so the result is a general matrix and not a
// rigid transform.
Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> element(-2.0f, 2.0f);
    Matrix4x4f m;
    for (float& value : m.m_Data)
        value = element(random);
    return m;
}

// One skinned mesh of 65,535 vertices with random bones and weights.
struct SkinnedMesh
{
    // The members are initialized in declaration order, so source must stay declared before
    // destination, which takes its size. Both hold 65,535 * 32 = 2,097,120 bytes.
    explicit SkinnedMesh(int bonesPerVertex)
        : source(static_cast<std::size_t>(kSkinnedVertices) * kStride),
          destination(source.size()),
          influences(static_cast<std::size_t>(kSkinnedVertices) * InfluenceBytes(bonesPerVertex))
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        // Fills the vertices float by float, so normals are random too and not of unit length.
        // memcpy stores each float without treating the byte buffer as a float array.
        for (std::size_t i = 0; i < source.size() / 4; ++i)
        {
            const float f = value(random);
            std::memcpy(source.data() + 4 * i, &f, 4);
        }
        for (int i = 0; i < kSkinnedVertices; ++i)
        {
            // This local pointer hides the member of the same name inside the loop. The
            // assignments after the loop go to the member again.
            std::uint8_t* record = influences.data() + static_cast<std::size_t>(i) * InfluenceBytes(bonesPerVertex);
            for (int k = 0; k < bonesPerVertex; ++k)
            {
                const std::int32_t index = static_cast<std::int32_t>(random() % kBones);
                // Equal weights that add up to one: 0.5 each for two bones, 0.25 each for four.
                // With one bone the weight is not stored.
                const float weight = 1.0f / float(bonesPerVertex);
                if (bonesPerVertex == 1)
                    std::memcpy(record, &index, 4);
                else
                {
                    // For two bones the weights land at bytes 0 and 4 and the indices at 8 and 12.
                    // For four bones the indices start at byte 16.
                    std::memcpy(record + 4 * k, &weight, 4);
                    std::memcpy(record + 4 * (bonesPerVertex + k), &index, 4);
                }
            }
        }
        record.bonesPerVertex = bonesPerVertex;
        // The record borrows the storage of the vectors, so they must not be resized while it is
        // in use.
        record.influences = influences.data();
        record.boneCount = kBones;
        record.source = source.data();
        record.destination = destination.data();
        record.sourceStride = record.destinationStride = kStride;
        // Bytes 24 to 31 hold uv0, which skinning passes through unchanged. Position takes bytes 0
        // to 11 and the normal 12 to 23, which completes the stride of 32.
        record.copyOffset = 24;
        record.copySize = 8;
        record.normalOffset = 12;
        record.tangentOffset = 0;
        record.hasNormals = true;
        record.vertexCount = kSkinnedVertices;
        // The palette must exist before the loop below fills it. The destructor gives it back.
        AllocateSkinningPalette(record, kBones);
        for (int b = 0; b < kBones; ++b)
            record.palette[b] = RandomMatrix(random);
    }
    ~SkinnedMesh() { FreeSkinningPalette(record); }

    // Source and influences read, destination written.
    std::int64_t BytesTouched() const
    {
        return static_cast<std::int64_t>(source.size() + destination.size() + influences.size());
    }

    PlatformVector<std::uint8_t> source;
    PlatformVector<std::uint8_t> destination;
    PlatformVector<std::uint8_t> influences;
    SkinningRecord record;
};

// Maps bones per vertex to the first index of the kernel table: 1 to 0, 2 to 1, and 4 to 2. Any
// other count would also give 2.
int BoneForm(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : 2;
}

void BM_DeformSkinnedMesh(benchmark::State& state)
{
    SkinnedMesh mesh(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        DeformSkinnedMesh(mesh.record);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * mesh.BytesTouched());
}

void BM_PortableSkinningKernel(benchmark::State& state)
{
    SkinnedMesh mesh(static_cast<int>(state.range(0)));
    // Chosen before the loop, so the table lookup is not timed.
    const SkinningKernel kernel = kSkinningKernelsPortable[BoneForm(static_cast<int>(state.range(0)))][1][0];
    for (auto _ : state)
    {
        // The kernel gets the end of the source vertices in place of a count, so that pointer
        // decides how many vertices are processed.
        kernel(mesh.record.palette, mesh.source.data(), mesh.source.data() + mesh.source.size(),
               mesh.influences.data(), mesh.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * mesh.BytesTouched());
}

// The textbook loop: blend whole matrices, then multiply point and normal.
void BM_PlainSkinningLoop(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    SkinnedMesh mesh(bones);
    for (auto _ : state)
    {
        for (int i = 0; i < kSkinnedVertices; ++i)
        {
            const std::uint8_t* record = mesh.influences.data() + static_cast<std::size_t>(i) * InfluenceBytes(bones);
            Matrix4x4f blended;
            for (int k = 0; k < bones; ++k)
            {
                std::int32_t index;
                float weight = 1.0f;
                // Reads the layout that SkinnedMesh wrote. With four bones and k = 2, the index is
                // at byte 4 * (4 + 2) = 24 and the weight at byte 8. A single bone keeps the
                // default weight of one.
                std::memcpy(&index, record + (bones == 1 ? 0 : 4 * (bones + k)), 4);
                if (bones != 1)
                    std::memcpy(&weight, record + 4 * k, 4);
                for (int e = 0; e < 16; ++e)
                    blended.m_Data[e] += weight * mesh.record.palette[index].m_Data[e];
            }
            const std::uint8_t* in = mesh.source.data() + static_cast<std::size_t>(i) * kStride;
            std::uint8_t* out = mesh.destination.data() + static_cast<std::size_t>(i) * kStride;
            Vector3f position, normal;
            // Position and normal go through local vectors because the buffers are plain bytes.
            // The 12-byte copies rely on Vector3f being three packed floats.
            std::memcpy(&position, in, 12);
            std::memcpy(&normal, in + 12, 12);
            position = blended.MultiplyPoint3(position);
            normal = blended.MultiplyVector3(normal);
            std::memcpy(out, &position, 12);
            std::memcpy(out + 12, &normal, 12);
            // Carries uv0 over, the same 8 bytes that the record's copyOffset and copySize
            // describe.
            std::memcpy(out + 24, in + 24, 8);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * mesh.BytesTouched());
}

// The memory bound: the vertices copied and the influences read, nothing computed.
void BM_SkinningMemoryBound(benchmark::State& state)
{
    SkinnedMesh mesh(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        std::memcpy(mesh.destination.data(), mesh.source.data(), mesh.source.size());
        std::uint64_t sum = 0;
        // Sums whole 8-byte words and stops before a partial one. With one bone the influences
        // take 262,140 bytes, so 32,767 words are read and the last 4 bytes are left out.
        for (std::size_t i = 0; i + 8 <= mesh.influences.size(); i += 8)
        {
            std::uint64_t word;
            std::memcpy(&word, mesh.influences.data() + i, 8);
            sum += word;
        }
        // Without a use of the sum, the compiler could drop the reads of the influences
        // altogether.
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * mesh.BytesTouched());
}

// Dynamic batching's transform: position, normal, uv0 at stride 32.
void TransformBenchmark(benchmark::State& state, TransformVerticesKernel kernel)
{
    const int count = static_cast<int>(state.range(0));
    // Used only for its vertex buffers, so the count argument must not exceed kSkinnedVertices.
    SkinnedMesh mesh(1);
    std::mt19937 random(9);
    const Matrix4x4f matrix = RandomMatrix(random);
    for (auto _ : state)
    {
        if (kernel == nullptr)
            TransformVertices(mesh.source.data(), mesh.source.data() + 12, nullptr, mesh.source.data() + 24, nullptr,
                              nullptr, mesh.destination.data(), matrix, static_cast<std::uint32_t>(count), kStride);
        else
            kernel(mesh.source.data(), mesh.source.data() + static_cast<std::size_t>(count) * kStride,
                   mesh.source.data() + 24, &matrix, mesh.destination.data(), kStride, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TransformVertices(benchmark::State& state)
{
    TransformBenchmark(state, nullptr);
}

void BM_TransformVerticesPortableLoop(benchmark::State& state)
{
    TransformBenchmark(state, TransformPosNormal8Portable);
}

// Matrices are stored by columns: the element at row 1, column 2 is at index 1 + 4 * 2 = 9. The
// output must not overlap an input, because elements are written while the inputs are still being
// read.
void NaiveMultiply(const float* a, const float* b, float* out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row + 4 * k] * b[k + 4 * column];
            out[row + 4 * column] = sum;
        }
}

struct BonePairs
{
    // b and out take their size from a, which works because a is declared first among the three.
    explicit BonePairs(int count) : a(static_cast<std::size_t>(count)), b(a.size()), out(a.size())
    {
        std::mt19937 random(11);
        base = RandomMatrix(random);
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            a[i] = RandomMatrix(random);
            b[i] = RandomMatrix(random);
        }
    }
    Matrix4x4f base;
    PlatformVector<Matrix4x4f> a, b, out;
};

void BM_MultiplyMatrix4x4PairsByBase(benchmark::State& state)
{
    BonePairs pairs(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        MultiplyMatrix4x4PairsByBase(pairs.base, pairs.a.data(), pairs.b.data(), pairs.out.data(),
                                     static_cast<std::uint32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
    // Counts pairs, so the cost per pair can be compared across the 32, 64 and 128 sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NaivePairsByBase(benchmark::State& state)
{
    BonePairs pairs(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < pairs.a.size(); ++i)
        {
            Matrix4x4f product;
            // Computes out[i] = base * (a[i] * b[i]). The separate product is needed because
            // NaiveMultiply cannot write over its own input.
            NaiveMultiply(pairs.a[i].m_Data, pairs.b[i].m_Data, product.m_Data);
            NaiveMultiply(pairs.base.m_Data, product.m_Data, pairs.out[i].m_Data);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

// Both sides of a registered pair need the same arguments, since the argument is part of the name
// by which a baseline is found.
BENCHMARK(BM_SkinningMemoryBound)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_DeformSkinnedMesh)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_PortableSkinningKernel)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_PlainSkinningLoop)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_TransformVerticesPortableLoop)->Arg(1000)->Arg(kSkinnedVertices);
BENCHMARK(BM_TransformVertices)->Arg(1000)->Arg(kSkinnedVertices);
BENCHMARK(BM_NaivePairsByBase)->Arg(32)->Arg(64)->Arg(128);
BENCHMARK(BM_MultiplyMatrix4x4PairsByBase)->Arg(32)->Arg(64)->Arg(128);

namespace
{
// The chain reaches all five pairs only because each call returns true. Three skinning variants
// share the memory bound as their baseline, so their ratios can be compared with one another.
const bool kRatiosRegistered = RegisterBenchRatio("BM_DeformSkinnedMesh", "BM_SkinningMemoryBound") &&
                               RegisterBenchRatio("BM_PortableSkinningKernel", "BM_SkinningMemoryBound") &&
                               RegisterBenchRatio("BM_PlainSkinningLoop", "BM_SkinningMemoryBound") &&
                               RegisterBenchRatio("BM_TransformVertices", "BM_TransformVerticesPortableLoop") &&
                               RegisterBenchRatio("BM_MultiplyMatrix4x4PairsByBase", "BM_NaivePairsByBase");
} // namespace
