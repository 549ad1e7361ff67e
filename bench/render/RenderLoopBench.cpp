// A frame of N cubes of one mesh and one unlit material through the engine
// (one camera's cull, forward render loop and draws) against the same N draws
// of the same program, buffers and per-draw matrix issued with raw GL, both
// on Mesa's software renderer at 16 x 16 pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/GLSurface.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/FrameStats.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kSize = 16;

const std::string kProgram = "!!GLES\n"
                             "#ifdef VERTEX\n"
                             "attribute vec4 _glesVertex;\n"
                             "uniform mat4 glstate_matrix_mvp;\n"
                             "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"
                             "#endif\n";
const std::string kShader = "Shader \"Bench Unlit\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"" +
                            kProgram + "\" } } } } }";

// A unit cube of 8 corners and 12 triangles.
const Vector3f kCorners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                              {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                              {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
const std::uint16_t kCubeIndices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                        3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

template <class T> T* MakeManager(int slot)
{
    Object* made = CreateObjectOfClass<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(made);
    SetGlobalManager(slot, made);
    return static_cast<T*>(made);
}

// Where copy number k of N stands: a grid in front of the camera, all in view.
Vector3f Placement(int k, int count)
{
    const int side = count <= 1000 ? 32 : 100;
    return Vector3f(static_cast<float>(k % side) - side * 0.5f, static_cast<float>(k / side % side) - side * 0.5f,
                    0.0f);
}

// The engine with a device, a scene, render settings and one camera, made once.
struct Frame
{
    Frame()
    {
        InstallGLSurfaceDevice(kSize, kSize, 2);
        InitializeGfxDevice();
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        MakeManager<Mirun::Scene>(kSceneSlot);
        MakeManager<RenderSettings>(kRenderSettingsSlot)->Reset();
        buildSettings = MakeManager<BuildSettings>(kBuildSettingsSlot);
        manager = MakeManager<RenderManager>(kRenderManagerSlot);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        GameObject& cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
        cameraObject.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -60));
        Camera& camera = *cameraObject.QueryComponent<Camera>();
        camera.SetFieldOfView(120.0f);
        camera.SetFar(200.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetRenderingPath(1);
        mesh = static_cast<Mesh*>(CreateObjectOfClass<Mesh>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(mesh);
        mesh->FinishLoad(Mesh::kAwakeCreated);
        mesh->SetVertices(kCorners, 8);
        mesh->SetTriangles(kCubeIndices, 36, 0, kTriangles16Bit);
        material = Material::CreateWithShaderText(kShader, 0);
        ShaderErrors errors;
        rawProgram.reset(Glazier::SubProgram::Create(kProgram, errors));
    }

    // Exactly count cubes in the scene.
    void SetCubeCount(int count)
    {
        while (static_cast<int>(cubes.size()) > count)
        {
            DestroyObjectImmediately(cubes.back());
            cubes.pop_back();
        }
        while (static_cast<int>(cubes.size()) < count)
        {
            GameObject& cube = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
            cube.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
            cube.QueryComponent<Renderer>()->SetMaterial(material, 0);
            cubes.push_back(&cube);
        }
        for (int k = 0; k < count; ++k)
            cubes[static_cast<std::size_t>(k)]->QueryComponent<Transform>()->SetPosition(Placement(k, count));
        UpdateAllRenderers();
    }

    RenderManager* manager = nullptr;
    BuildSettings* buildSettings = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    // The material's program text compiled on its own for the raw baseline.
    std::unique_ptr<Glazier::SubProgram> rawProgram;
    std::vector<GameObject*> cubes;
};

Frame& GetFrame()
{
    static Frame frame;
    return frame;
}

void RenderFrames(benchmark::State& state, bool dynamicBatching)
{
    Frame& frame = GetFrame();
    const int count = static_cast<int>(state.range(0));
    frame.SetCubeCount(count);
    frame.buildSettings->SetEnableDynamicBatching(dynamicBatching);
    GfxDevice& device = GetGfxDevice();
    int draws = 0;
    for (auto _ : state)
    {
        const int before = device.GetFrameStats().drawCalls.calls;
        frame.manager->RenderCameras();
        device.FinishRendering();
        draws = device.GetFrameStats().drawCalls.calls - before;
    }
    state.counters["draws"] = static_cast<double>(draws);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RenderCamerasCubes(benchmark::State& state)
{
    RenderFrames(state, false);
}

void BM_RenderCamerasCubesBatched(benchmark::State& state)
{
    RenderFrames(state, true);
}

// The same draws with the material's own GL program and the mesh's geometry
// in GL buffers, one matrix uniform per draw.
void BM_RawGLCubes(benchmark::State& state)
{
    Frame& frame = GetFrame();
    const int count = static_cast<int>(state.range(0));
    frame.SetCubeCount(0);
    // GL's default vertex-array object, as the device binds it after a frame's draws.
    GetGfxDevice().InvalidateState();
    GLES20Functions& gl = GLES2();
    const unsigned program =
        static_cast<GlslGpuProgramGLES20*>(frame.rawProgram->GetGpuProgram())->GetGLProgram(0);
    const GLint mvp = gl.GetUniformLocation(program, "glstate_matrix_mvp");
    GLuint buffers[2];
    gl.GenBuffers(2, buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kCubeIndices), kCubeIndices, GL_STATIC_DRAW);
    // The camera's: it looks along +z from (0, 0, -60).
    Matrix4x4f viewProjection;
    viewProjection.SetPerspective(120.0f, 1.0f, 0.3f, 200.0f);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f back;
    back.SetTranslate(Vector3f(0, 0, 60));
    viewProjection.MultiplyInPlace(flip).MultiplyInPlace(back);
    gl.UseProgram(program);
    for (auto _ : state)
    {
        for (int k = 0; k < count; ++k)
        {
            Matrix4x4f world;
            world.SetTranslate(Placement(k, count));
            Matrix4x4f matrix = viewProjection;
            matrix.MultiplyInPlace(world);
            gl.UniformMatrix4fv(mvp, 1, GL_FALSE, matrix.GetPtr());
            gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            gl.EnableVertexAttribArray(0);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.Finish();
    }
    gl.DeleteBuffers(2, buffers);
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(state.iterations() * count);
}

// llvmpipe's timings swing with the machine's load: each side is measured in
// nine repetitions (run them with --benchmark_enable_random_interleaving=true
// so the engine's and the raw repetitions alternate) and their medians compared.
constexpr int kRepetitions = 9;
BENCHMARK(BM_RenderCamerasCubes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RenderCamerasCubesBatched)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_RawGLCubes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
const bool kRegistered = RegisterBenchRatio("BM_RenderCamerasCubes", "BM_RawGLCubes") &&
                         RegisterBenchRatio("BM_RenderCamerasCubesBatched", "BM_RawGLCubes");
} // namespace
