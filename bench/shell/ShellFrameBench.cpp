// One frame of the shell over an empty scene (device input, one pass of the
// player loop, the 640 x 960 present into the GL view's picture) against a
// plain clear and read-back of the same framebuffer on the same context,
// both on Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/AppShell.h"
#include "Classes/EAGLView.h"
#include "Classes/MainWindow.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "bench/shell/RepaintBench.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr std::int64_t kFrameBytes = std::int64_t{kWidth} * kHeight * 4;

// The engine with its managers, started by the shell on a 320 x 480 point
// phone screen of scale 2; no data folder or scripts are read.
struct Frames
{
    Frames()
    {
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.screenScale = 2.0f;
        ui::Device::setCurrent(facts);
        PlayerEngineSteps steps;
        steps.initializeScriptingRuntime = [](const std::vector<std::string>&, const std::string&) { return 1; };
        steps.initEngineNoGraphics = [](const std::string&, const std::string&) { return true; };
        steps.initEngineGraphics = [] { return true; };
        steps.loadFirstLevel = [] {};
        ResetPlayerEntryPoints(steps);
        InstallAppShell();
        PlayerStart("/bench");
        PlayerLoadFirstLevel();
        CheckGLESExtensions();
        app = std::make_shared<AppController>();
    }

    std::shared_ptr<AppController> app;
};

Frames& GetFrames()
{
    static Frames frames;
    return frames;
}

void BM_Repaint(benchmark::State& state)
{
    TimeRepaints(state, *GetFrames().app, kWidth, kFrameBytes);
}

void BM_ClearAndReadPixels(benchmark::State& state)
{
    GetFrames();
    if (GetMainSurface().framebuffer == 0)
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    GLES20Functions& gl = GLES2();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameBytes));
    gl.BindFramebuffer(GL_FRAMEBUFFER, GetMainSurface().framebuffer);
    for (auto _ : state)
    {
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.Flush();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearAndReadPixels)->Unit(benchmark::kMillisecond);
const bool kRegistered = RegisterBenchRatio("BM_Repaint", "BM_ClearAndReadPixels");
} // namespace
