#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <mono/metadata/loader.h>

#include "Classes/GLSurface.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Shader.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kDrawsPerLoop = 1000;

// Serves the screen-texture shader, which the engine would load from its
// resource file, so each texture draw is drawn.
class TextureShaderResource final : public BuiltinResourceAccess
{
public:
    explicit TextureShaderResource(Shader* shader) : m_Shader(shader) { SetBuiltinResourceAccess(this); }
    Object* GetBuiltinResource(const char* name, int) override
    {
        return std::string(name) == "Internal-GUITexture.shader" ? m_Shader : nullptr;
    }

private:
    Shader* m_Shader;
};

struct Drawing
{
    MonoClass* loops;
    MonoObject* mesh;
    MonoObject* texture;
};

// Binds the loops' packed call to the engine's own native function of the
// Graphics member, so both sides of a pair reach the same code.
void BindToEngineCall(MonoManager& manager, const char* member, const char* loopsName)
{
    MonoMethod* engine = mono_class_get_method_from_name(manager.GetEngineClass("Graphics"), member, -1);
    RegisterInternalCall(loopsName, mono_lookup_internal_call(engine));
}

MonoObject* Kept(MonoClass* loops, const char* maker)
{
    MonoObject* made = mono_runtime_invoke(mono_class_get_method_from_name(loops, maker, 0), nullptr, nullptr, nullptr);
    mono_gchandle_new(made, true);
    return made;
}

// The ES 2.0 device on Mesa's surfaceless platform, no scene (a queued mesh
// is made and let go at once), the screen-texture shader, and a mesh and a
// texture made from C#.
const Drawing& DrawingSetup()
{
    static const Drawing drawing = [] {
        MonoManager& manager = StartedMonoManager();
        InstallGLSurfaceDevice(16, 16);
        InitializeGfxDevice();
        // Before the engine's statics go: the device still reaches them.
        std::atexit([] { DestroyGfxDevice(); });
        BindToEngineCall(manager, "Internal_DrawMeshTR", "GraphicsDrawLoops::PackedDrawMeshTR");
        BindToEngineCall(manager, "DrawTexture", "GraphicsDrawLoops::PackedDrawTexture");
        MonoClass* loops = manager.FindClassInAssemblies("GraphicsDrawLoops", "");
        static TextureShaderResource textureShader(ManagedToNative<Shader>(Kept(loops, "MakeTextureShader")));
        return Drawing {loops, Kept(loops, "MakeMesh"), Kept(loops, "MakeTexture")};
    }();
    return drawing;
}

void BM_GraphicsDrawMeshShortForm(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingSetup().loops, "Meshes", kDrawsPerLoop, {DrawingSetup().mesh});
}
void BM_GraphicsDrawMeshPackedOnce(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingSetup().loops, "PackedMeshes", kDrawsPerLoop, {DrawingSetup().mesh});
}
// The record zeroed and packed in the loop itself: what packing alone adds.
void BM_GraphicsDrawMeshPackedEachTime(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingSetup().loops, "PackedEachTime", kDrawsPerLoop, {DrawingSetup().mesh});
}
void BM_GraphicsDrawTextureShortForm(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingSetup().loops, "Textures", kDrawsPerLoop, {DrawingSetup().texture});
}
void BM_GraphicsDrawTexturePackedOnce(benchmark::State& state)
{
    RunManagedCountLoop(state, DrawingSetup().loops, "PackedTextures", kDrawsPerLoop, {DrawingSetup().texture});
}
} // namespace

BENCHMARK(BM_GraphicsDrawMeshShortForm);
BENCHMARK(BM_GraphicsDrawMeshPackedOnce);
BENCHMARK(BM_GraphicsDrawMeshPackedEachTime);
BENCHMARK(BM_GraphicsDrawTextureShortForm);
BENCHMARK(BM_GraphicsDrawTexturePackedOnce);

const bool kDrawMeshRatioRegistered =
    RegisterBenchRatio("BM_GraphicsDrawMeshShortForm", "BM_GraphicsDrawMeshPackedOnce");
const bool kPackingRatioRegistered =
    RegisterBenchRatio("BM_GraphicsDrawMeshPackedEachTime", "BM_GraphicsDrawMeshPackedOnce");
const bool kDrawTextureRatioRegistered =
    RegisterBenchRatio("BM_GraphicsDrawTextureShortForm", "BM_GraphicsDrawTexturePackedOnce");
