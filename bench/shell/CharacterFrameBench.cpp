// One frame of the character's scene as quorva --bundle runs it (device
// input, a player-loop pass with the character's animation and skinning, its
// draws and the 640 x 960 present into the GL view's picture) against the
// same frame's GPU work issued directly on the same context: the skinned
// vertices posed and projected beforehand, one glDrawElements, the same
// read-back. Both on
// Mesa's software renderer; the absolute frame time is the time column.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/MainWindow.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "bench/shell/RepaintBench.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr std::int64_t kFrameBytes = std::int64_t {kWidth} * kHeight * 4;
constexpr int kFrameRateBeyondReach = 1000;

// The engine started by the shell on the character's bundle, on a 320 x 480
// point phone screen of scale 2, its first level loaded.
struct CharacterFrames
{
    CharacterFrames()
    {
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.screenScale = 2.0f;
        ui::Device::setCurrent(facts);
        foundation::Bundle::setMainBundlePath(QUORVA_ENGINE_BUNDLE);
        RegisterScriptModules();
        app = std::make_shared<AppController>();
        app->startMirun();
        PlayerLoadFirstLevel();
        CheckGLESExtensions();
        // The player loop sleeps to hold its frame rate (the display's, with
        // the quality level's vertical sync): without the sync and with a
        // target beyond reach the frame's own work is measured.
        if (QualitySettings* quality = GetQualitySettings())
            quality->SetVSyncCount(0);
        SetTargetFrameRate(kFrameRateBeyondReach);
    }
    // The results are out by now: the process ends here, as the phone ends
    // an app, without tearing the engine and the managed runtime down piece
    // by piece at exit.
    ~CharacterFrames()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    CharacterFrames(const CharacterFrames&) = delete;
    CharacterFrames& operator=(const CharacterFrames&) = delete;

    std::shared_ptr<AppController> app;
};

CharacterFrames& GetFrames()
{
    static CharacterFrames frames;
    return frames;
}

struct PosedVertex
{
    float position[4];
    float color[4];
};

// The character's skinned vertices posed by its bones as they stand and
// projected by the camera, every submesh in one list.
std::vector<PosedVertex> PoseTheScene(std::vector<std::uint16_t>& indices)
{
    std::vector<Object*> cameras;
    FindObjectsOfType(Camera::kClassID, &cameras, true);
    std::vector<Object*> skins;
    FindObjectsOfType(SkinnedMeshRenderer::kClassID, &skins, true);
    std::vector<PosedVertex> vertices;
    if (cameras.empty())
        return vertices;
    auto& camera = static_cast<Camera&>(*cameras.front());
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    for (Object* object : skins)
    {
        auto& renderer = static_cast<SkinnedMeshRenderer&>(*object);
        Mesh* mesh = renderer.GetMesh();
        if (mesh == nullptr || mesh->GetSkin().size() != mesh->GetVertexCount())
            continue;
        std::vector<Matrix4x4f> boneToWorld;
        for (std::size_t bone = 0; bone < renderer.GetBones().size(); ++bone)
        {
            Matrix4x4f localToWorld;
            renderer.GetBones()[bone]->GetLocalToWorldMatrix(localToWorld);
            Matrix4x4f skinning;
            MultiplyMatrices3x4(localToWorld, mesh->GetBindPoses()[bone], skinning);
            boneToWorld.push_back(skinning);
        }
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        const auto first = static_cast<std::uint16_t>(vertices.size());
        for (std::size_t vertex = 0; vertex < positions.size(); ++vertex)
        {
            const Matrix4x4f& bone = boneToWorld[static_cast<std::size_t>(mesh->GetSkin()[vertex].boneIndex[0])];
            Vector3f clip;
            projection.MultiplyPointProjective(worldToCamera.MultiplyPoint3(bone.MultiplyPoint3(positions[vertex])),
                                               clip);
            vertices.push_back({{clip.x, clip.y, clip.z, 1.0f}, {0.8f, 0.5f, 0.2f, 1.0f}});
        }
        for (std::uint32_t submesh = 0; submesh < mesh->GetSubMeshCount(); ++submesh)
        {
            const std::uint16_t* meshIndices = mesh->GetSubMeshIndices(submesh);
            for (std::uint32_t i = 0; i < mesh->GetSubMesh(submesh).indexCount; ++i)
                indices.push_back(static_cast<std::uint16_t>(first + meshIndices[i]));
        }
    }
    return vertices;
}

GLuint Compile(GLES20Functions& gl, GLenum type, const char* source)
{
    const GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    return shader;
}

void BM_CharacterFrame(benchmark::State& state)
{
    TimeRepaints(state, *GetFrames().app, kWidth, kFrameBytes);
}

void BM_PosedDrawAndReadPixels(benchmark::State& state)
{
    GetFrames();
    if (GetMainSurface().framebuffer == 0)
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    std::vector<std::uint16_t> indices;
    const std::vector<PosedVertex> vertices = PoseTheScene(indices);
    GLES20Functions& gl = GLES2();
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, Compile(gl, GL_VERTEX_SHADER,
                                     "attribute vec4 position; attribute vec4 color; varying vec4 shade;\n"
                                     "void main() { shade = color; gl_Position = position; }\n"));
    gl.AttachShader(program, Compile(gl, GL_FRAGMENT_SHADER,
                                     "varying lowp vec4 shade; void main() { gl_FragColor = shade; }\n"));
    gl.BindAttribLocation(program, 0, "position");
    gl.BindAttribLocation(program, 1, "color");
    gl.LinkProgram(program);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameBytes));
    gl.BindFramebuffer(GL_FRAMEBUFFER, GetMainSurface().framebuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.UseProgram(program);
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(PosedVertex), vertices.data()->position);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(PosedVertex), vertices.data()->color);
    gl.Enable(GL_DEPTH_TEST);
    for (auto _ : state)
    {
        gl.ClearColor(0.35f, 0.45f, 0.55f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.Flush();
        benchmark::DoNotOptimize(pixels.data());
    }
    gl.DisableVertexAttribArray(0);
    gl.DisableVertexAttribArray(1);
    gl.UseProgram(0);
    gl.DeleteProgram(program);
    if (indices.empty())
        state.SkipWithError("the level has no meshes");
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosedDrawAndReadPixels)->Unit(benchmark::kMillisecond);
const bool kRegistered = RegisterBenchRatio("BM_CharacterFrame", "BM_PosedDrawAndReadPixels");
} // namespace
