// The shell's present of a 640 x 960 RGBA8 frame (resolve and discard where
// the context has them, read-back into the GL view's picture, the setting
// checks) against a bare read-back of the same framebuffer on the same
// context, both on Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/GLSurface.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr std::int64_t kFrameBytes = std::int64_t{kWidth} * kHeight * 4;

// One context and one main surface of a 320 x 480 point view on a 2x screen.
struct Scene
{
    Scene()
    {
        context = GLSurface::Create(2, 1, 1);
        layer.boundsWidth = kWidth / 2;
        layer.boundsHeight = kHeight / 2;
        layer.screenScale = 2.0f;
        if (context != nullptr)
            InitGLSurface(GetMainSurface(), layer, kSurfaceColorRGBA8, kSurfaceDepth16, 0);
    }

    std::unique_ptr<GLSurface> context;
    EAGLLayer layer;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void ClearToRed()
{
    GLES2().ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GLES2().Clear(GL_COLOR_BUFFER_BIT);
}

void BM_PresentMainSurface(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (scene.context == nullptr)
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    MainSurface& surface = GetMainSurface();
    GLES2().BindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    ClearToRed();
    for (auto _ : state)
    {
        PresentSurface(surface);
        benchmark::DoNotOptimize(scene.layer.image.data());
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

void BM_BareReadPixels(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (scene.context == nullptr)
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    GLES20Functions& gl = GLES2();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameBytes));
    gl.BindFramebuffer(GL_FRAMEBUFFER, GetMainSurface().framebuffer);
    ClearToRed();
    for (auto _ : state)
    {
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.Flush();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(BM_PresentMainSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadPixels)->Unit(benchmark::kMillisecond);
const bool kRegistered = RegisterBenchRatio("BM_PresentMainSurface", "BM_BareReadPixels");
} // namespace
