// The mesh's lazy upload: GetSharedVBO after new positions on a 65,535-vertex
// mesh of positions, normals and uv, through the ES 2.0 device, against
// glBufferData of the same interleaved bytes through raw GL, both on Mesa's
// software renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Classes/GLSurface.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr std::uint32_t kVertices = 65535;
// The same mask is used to request the buffer and to compute the stride, which keeps the raw
// upload's size in step with the mesh's.
constexpr std::uint32_t kChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                    (1u << kShaderChannelTexCoord0);

// One device and one mesh for the whole program; the mesh lives as long.
struct Scene
{
    // The order matters: the GL surface comes first, then the device on top of it, then the mesh.
    // The mesh is filled and its buffer requested once here, so first-time creation is not part of
    // any timed iteration.
    Scene()
    {
        InstallGLSurfaceDevice(64, 64);
        InitializeGfxDevice();
        mesh = new Mesh(kMemBaseObject, kCreateObjectDefault);
        mesh->FinishLoad(Mesh::kAwakeCreated);
        positions.resize(kVertices);
        std::vector<Vector3f> normals(kVertices);
        std::vector<Vector2f> uv(kVertices);
        for (std::uint32_t i = 0; i < kVertices; ++i)
        {
            const float x = float(i % 256), z = float(i / 256);
            positions[i] = Vector3f(x, std::sin(x * 0.1f), z);
            normals[i] = Vector3f(0.0f, 1.0f, 0.0f);
            uv[i] = Vector2f(x / 255.0f, z / 255.0f);
        }
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetNormals(normals.data(), kVertices);
        mesh->SetUV(0, uv.data(), kVertices);
        std::vector<std::uint16_t> list;
        // Stops while i + 256 is still a valid vertex; the largest index used is 65532, which fits
        // in 16 bits.
        for (std::uint32_t i = 0; i + 257 < kVertices; i += 2)
            list.insert(list.end(), {std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + 256)});
        mesh->SetTriangles(list.data(), static_cast<std::uint32_t>(list.size()), 0, kTriangles16Bit);
        std::uint32_t missing = 0;
        mesh->GetSharedVBO(kChannels, missing);
        // Only the size of this block matters. It stays zero-filled, as glBufferData transfers the
        // same number of bytes whatever they contain.
        interleaved.resize(std::size_t {kVertices} * GetVertexStrideForMask(kChannels));
    }

    Mesh* mesh = nullptr;
    // Kept after construction, unlike the normals and uv, because the mesh benchmark submits the
    // positions again in every iteration.
    std::vector<Vector3f> positions;
    std::vector<std::uint8_t> interleaved;
};

Scene& GetScene()
{
    // Built by whichever benchmark runs first, and its cost falls before that benchmark's timed
    // loop.
    static Scene scene;
    return scene;
}

void BM_MeshGetSharedVBO(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::uint32_t missing = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Setting the positions again gives GetSharedVBO something to upload. The copy into the
        // mesh happens with the clock stopped, so only the upload is counted.
        scene.mesh->SetVertices(scene.positions.data(), kVertices);
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.mesh->GetSharedVBO(kChannels, missing));
        // GL may queue work and return early. Waiting for completion puts the whole upload inside
        // the timed span, and the raw loop waits in the same way.
        GLES2().Finish();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.interleaved.size()));
}

void BM_RawGLBufferData(benchmark::State& state)
{
    Scene& scene = GetScene();
    GLES20Functions& gl = GLES2();
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    for (auto _ : state)
    {
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        // Respecifies the buffer's whole store each time, so every iteration pays for a full
        // upload.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.interleaved.size()), scene.interleaved.data(),
                      GL_STATIC_DRAW);
        gl.Finish();
    }
    gl.DeleteBuffers(1, &buffer);
    // The calls above changed GL bindings behind the device's back. Its cached state has to be
    // discarded before the device is used again, or it could skip a bind that is needed.
    GetGfxDevice().InvalidateState();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.interleaved.size()));
}

BENCHMARK(BM_MeshGetSharedVBO)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGLBufferData)->Unit(benchmark::kMicrosecond);
const bool kRegistered = RegisterBenchRatio("BM_MeshGetSharedVBO", "BM_RawGLBufferData");
} // namespace
