// The ES 2.0 device's cost per draw: 10,000 small meshes through the device
// (state caches, built-in matrices, uniforms, attribute set-up) against the
// same draws issued with raw GL calls, both on Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "Classes/GLSurface.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/GLTriangleScene.h"

namespace
{
using namespace GLTriangleScene;

// Both stages share one text: the VERTEX and FRAGMENT defines choose which main() is compiled,
// while v_color stands outside them so that both stages declare it alike.
const char kProgram[] = "!!GLES\n"
                        "varying lowp vec4 v_color;\n"
                        "#ifdef VERTEX\n"
                        "attribute vec4 _glesVertex;\n"
                        "attribute vec4 _glesColor;\n"
                        "uniform mat4 glstate_matrix_mvp;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_color = _glesColor; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "void main() { gl_FragColor = v_color; }\n"
                        "#endif\n";

// One device and one mesh for the whole program.
struct Scene
{
    // The program and the vertex buffer are created through the device, so it has to be
    // initialised before either.
    Scene()
    {
        InstallGLSurfaceDevice(64, 64);
        InitializeGfxDevice();
        ShaderErrors errors;
        program.reset(Glazier::SubProgram::Create(kProgram, errors));
        vbo = CreateTriangleVBO();
    }

    std::unique_ptr<Glazier::SubProgram> program;
    VBO* vbo = nullptr;
};

// Built on first use and shared, so the two benchmarks draw with the same program whichever of
// them runs first.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_DeviceDraws(benchmark::State& state)
{
    Scene& scene = GetScene();
    GfxDevice& device = GetGfxDevice();
    // Set once, since all draws use the same program; the loop then changes just the world matrix
    // between draws.
    device.SetShaders(scene.program.get(), nullptr, nullptr);
    for (auto _ : state)
    {
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
        {
            device.SetWorldMatrix(Placement(mesh).GetPtr());
            scene.vbo->DrawVBO(scene.program->GetChannels(), 0, 3, 0, 1, 0, 3, 0);
        }
        device.FinishRendering();
    }
    // Takes the scene's program off the device again, so that this benchmark leaves no shader set
    // behind it.
    device.SetShaders(nullptr, nullptr, nullptr);
    device.InvalidateState();
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}

void BM_RawGLDraws(benchmark::State& state)
{
    Scene& scene = GetScene();
    GLES20Functions& gl = GLES2();
    // Takes the GL program out of the device's own shader object, so both benchmarks run the same
    // shader. The static_cast is unchecked and needs GetGpuProgram() to return a
    // GlslGpuProgramGLES20.
    const unsigned program = static_cast<GlslGpuProgramGLES20*>(scene.program->GetGpuProgram())->GetGLProgram(0);
    // Looked up once, outside the timing. GL returns -1 for a name that is not an active uniform
    // and silently ignores uploads to that location.
    const GLint mvp = gl.GetUniformLocation(program, "glstate_matrix_mvp");
    GLuint buffers[2];
    gl.GenBuffers(2, buffers);
    const InterleavedTriangle interleaved = InterleaveTriangle();
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(interleaved.vertices), interleaved.vertices, GL_STATIC_DRAW);
    // Indices live in a buffer here, so the nullptr given to DrawElements means offset 0 in it and
    // not a missing array.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    // glUniform calls act on the program in use, so this has to come before the matrix uploads in
    // the loop.
    gl.UseProgram(program);
    for (auto _ : state)
    {
        for (int mesh = 0; mesh < kMeshCount; ++mesh)
        {
            // The placement alone serves as the whole model-view-projection matrix. ES 2.0
            // requires GL_FALSE for transpose, so the data must already be column-major.
            gl.UniformMatrix4fv(mvp, 1, GL_FALSE, Placement(mesh).GetPtr());
            gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            gl.EnableVertexAttribArray(0);
            // Attribute 0 carries the position and attribute 1 the colour, and the shader's
            // attributes must be bound to these locations.
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, nullptr);
            gl.EnableVertexAttribArray(1);
            // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0. They start at
            // offset 12, behind the three position floats.
            gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, reinterpret_cast<const void*>(12));
            gl.DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.Finish();
    }
    gl.DeleteBuffers(2, buffers);
    // Raw calls bypassed the device's state caches, so these are invalidated before the device is
    // used again.
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}

BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGLDraws)->Unit(benchmark::kMillisecond);
const bool kRegistered = RegisterBenchRatio("BM_DeviceDraws", "BM_RawGLDraws");
} // namespace
