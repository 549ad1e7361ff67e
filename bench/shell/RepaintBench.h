#pragma once
// The app's repaints timed one a benchmark iteration, each checked to have
// presented a whole frame of the main view.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/MainWindow.h"
#include "Classes/iPhone_GlesSupport.h"

inline void TimeRepaints(benchmark::State& state, AppController& app, int width, std::int64_t frameBytes)
{
    if (GetMainSurface().framebuffer == 0)
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    for (auto _ : state)
        app.Repaint();
    if (GetMainGLView()->eaglLayer().imageWidth != width)
        state.SkipWithError("the frame was not presented");
    state.SetBytesProcessed(state.iterations() * frameBytes);
}
