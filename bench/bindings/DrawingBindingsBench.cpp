/*
 * Compares immediate-mode vertices and mesh vertex reads made from C# with the same work done
 * natively. DrawingScene() sets up Mono, the graphics device and a mesh on first use, and the
 * benchmarks all go through it. It leaves one immediate-mode batch open for the rest of the
 * program, so managed and native vertices go into the same batch and neither side pays for
 * beginning or ending it.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Classes/GLSurface.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace
{
// One managed invocation covers 1000 vertices, so the cost of entering C# is spread thinly over
// them.
constexpr int kVerticesPerLoop = 1000;
constexpr int kMeshReadsPerLoop = 100;

// The baseline of the call's own cost: an internal call of the same shape
// that does nothing.
void EmptyVertex(float, float, float)
{
}

// Both pointers are borrowed from Mono. The initializer in DrawingScene fills them by position, so
// the order of the fields matters.
struct Scene
{
    MonoClass* loops;
    MonoObject* mesh;
};

// The ES 2.0 device on Mesa's surfaceless platform, inside a triangle list
// that both sides fill (the device flushes it as it fills), and a mesh made
// from C#, kept by its native object.
const Scene& DrawingScene()
{
    static const Scene scene = [] {
        MonoManager& manager = StartedMonoManager();
        // The surface comes first, then the device, then the open batch: each step uses the one
        // before.
        InstallGLSurfaceDevice(16, 16);
        InitializeGfxDevice();
        GetGfxDevice().ImmediateBegin(kPrimitiveTriangles);
        // Before the engine's statics go: the device still reaches them.
        std::atexit([] {
            // The batch opened during set-up is closed here, while the device still exists.
            GetGfxDevice().ImmediateEnd();
            DestroyGfxDevice();
        });
        RegisterInternalCall<&EmptyVertex>("DrawingLoops::EmptyVertex");
        MonoClass* loops = manager.FindClassInAssemblies("DrawingLoops", "");
        MonoObject* mesh =
            mono_runtime_invoke(mono_class_get_method_from_name(loops, "MakeMesh", 0), nullptr, nullptr, nullptr);
        return Scene {loops, mesh};
    }();
    return scene;
}

void BM_ManagedGLVertex3(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingScene().loops, "Vertices", kVerticesPerLoop);
}
void BM_GLVertex3Empty(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingScene().loops, "VerticesEmpty", kVerticesPerLoop);
}
void BM_NativeImmediateVertex(benchmark::State& state)
{
    // The result is dropped: the call makes sure the device exists and its batch is open before
    // the first vertex.
    DrawingScene();
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        for (int i = 0; i < kVerticesPerLoop; ++i)
            device.ImmediateVertex(static_cast<float>(i), 1.0f, 2.0f);
    }
    state.SetItemsProcessed(state.iterations() * kVerticesPerLoop);
}

void BM_ManagedMeshVertices(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingScene().loops, "ReadVertices", kMeshReadsPerLoop, {DrawingScene().mesh});
}
void BM_ManagedNewVector3Array(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingScene().loops, "NewArrays", kMeshReadsPerLoop, {DrawingScene().mesh});
}
// The same positions copied into a buffer made once.
void BM_NativeMeshVertices(benchmark::State& state)
{
    // Reads the native mesh behind the same wrapper the managed loops receive, so both sides work
    // on identical data.
    const Mesh& mesh = *static_cast<Mesh*>(GetWrapperCachedPointer(DrawingScene().mesh));
    // Sized from the mesh, because GetVertices gets a bare pointer and no capacity.
    std::vector<Vector3f, PlatformHeapAllocator<Vector3f>> positions(mesh.GetVertexCount());
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kMeshReadsPerLoop; ++i)
        {
            mesh.GetVertices(positions.data());
            // Using the last element ties the sum to the copied data. It needs a mesh with at
            // least one vertex.
            sum += positions.back().z;
        }
        benchmark::DoNotOptimize(sum);
    }
    // An item is one read of the whole mesh, not one vertex: 100 per iteration.
    state.SetItemsProcessed(state.iterations() * kMeshReadsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedGLVertex3);
BENCHMARK(BM_GLVertex3Empty);
BENCHMARK(BM_NativeImmediateVertex);
BENCHMARK(BM_ManagedMeshVertices);
BENCHMARK(BM_ManagedNewVector3Array);
BENCHMARK(BM_NativeMeshVertices);

const bool kVertexRatioRegistered = RegisterBenchRatio("BM_ManagedGLVertex3", "BM_NativeImmediateVertex");
const bool kVertexEmptyRatioRegistered = RegisterBenchRatio("BM_GLVertex3Empty", "BM_NativeImmediateVertex");
const bool kMeshVerticesRatioRegistered = RegisterBenchRatio("BM_ManagedMeshVertices", "BM_NativeMeshVertices");
// Shares its native partner with the ratio above, so the array loop and the full vertex read can
// be compared directly.
const bool kNewArrayRatioRegistered = RegisterBenchRatio("BM_ManagedNewVector3Array", "BM_NativeMeshVertices");
