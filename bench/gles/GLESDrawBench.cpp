// The ES 1.1 device's cost per draw: 10,000 small meshes through the device
// (state caches, model-view loads, client-array set-up) against the same
// draws issued with raw GL calls, both on Mesa's software renderer.
#include <benchmark/benchmark.h>

#include "Classes/GLSurface.h"
#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/GLTriangleScene.h"

namespace
{
using namespace GLTriangleScene;

// One ES 1.1 device and one mesh for the whole program.
struct Scene
{
    // The surface and the device come first, since creating the mesh's vertex buffer needs a
    // device.
    Scene()
    {
        InstallGLSurfaceDevice(64, 64, 1);
        InitializeGfxDevice();
        vbo = CreateTriangleVBO();
        bindings.Bind(kShaderChannelVertex, ChannelBindings::IdentityInputOfChannel(kShaderChannelVertex));
        bindings.Bind(kShaderChannelColor, ChannelBindings::IdentityInputOfChannel(kShaderChannelColor));
    }

    VBO* vbo = nullptr;
    ChannelBindings bindings;
};

// Built on the first call, so whichever benchmark runs first sets up the device, and the other
// reuses it.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_DeviceDrawsES11(benchmark::State& state)
{
    Scene& scene = GetScene();
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
        {
            device.SetWorldMatrix(Placement(mesh).GetPtr());
            scene.vbo->DrawVBO(scene.bindings, 0, 3, 0, 1, 0, 3, 0);
        }
        // Waits inside the timed loop, as gl.Finish() does in the raw version, so the cost of
        // rendering is counted as well as that of issuing the draws.
        device.FinishRendering();
    }
    device.InvalidateState();
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}

void BM_RawGLDrawsES11(benchmark::State& state)
{
    // Called for its side effect: the device must be up before the GL functions are used.
    GetScene();
    GLESFunctions& gl = GLES1();
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    const InterleavedTriangle interleaved = InterleaveTriangle();
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(interleaved.vertices), interleaved.vertices, GL_STATIC_DRAW);
    // LoadMatrixf replaces the matrix of the current mode, so model-view is selected once before
    // the loop.
    gl.MatrixMode(GL_MODELVIEW);
    for (auto _ : state)
    {
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
        {
            gl.LoadMatrixf(Placement(mesh).GetPtr());
            gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.EnableClientState(GL_VERTEX_ARRAY);
            // With a buffer bound, the pointer arguments are byte offsets into it. A vertex takes
            // 16 bytes: three floats at offset 0, then four colour bytes at offset 12.
            gl.VertexPointer(3, GL_FLOAT, 16, nullptr);
            gl.EnableClientState(GL_COLOR_ARRAY);
            gl.ColorPointer(4, GL_UNSIGNED_BYTE, 16, reinterpret_cast<const void*>(12));
            // kIndices is a client-memory pointer here, which GL accepts as such while no element
            // array buffer is bound.
            gl.DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, kIndices);
        }
        gl.Finish();
    }
    gl.DeleteBuffers(1, &buffer);
    // The raw calls changed GL state without the device knowing, so its cached state no longer
    // matches and has to be dropped before the device draws again.
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}

BENCHMARK(BM_DeviceDrawsES11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGLDrawsES11)->Unit(benchmark::kMillisecond);
const bool kRegistered = RegisterBenchRatio("BM_DeviceDrawsES11", "BM_RawGLDrawsES11");
} // namespace
