// One frame's device input with ten moving fingers (their move events into
// the touch slots, the phase advance and the mouse emulation with its GUI
// event) against a plain loop that copies the same ten touch records and
// averages their positions.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "Frameworks/ui/TouchEvent.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/ScreenManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kFingers = 10;
// The GUI queue is emptied between batches, as each frame's dispatch would.
constexpr std::int64_t kFramesPerBatch = 1024;

// The engine's input manager and GUI dispatcher on a 320 x 480 point screen of scale 2.
struct InputEngine
{
    InputEngine()
    {
        InitializeEngineNoGraphics();
        Object* input = CreateObjectOfClass<InputManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateInstanceID(input);
        SetGlobalManager(kInputManagerSlot, input);
        InstallScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->SetScreenSize(640, 960);
        PlayerSetScreenScale(2.0f);
        InitGUIDispatcher();
    }
};

struct Fingers
{
    Fingers()
    {
        for (int i = 0; i < kFingers; ++i)
        {
            touches[i].location = touches[i].previousLocation = ui::Point{10.0f * i, 20.0f};
            all.push_back(&touches[i]);
        }
    }
    // Each finger moves one point right.
    void Move(double time)
    {
        for (ui::Touch& touch : touches)
        {
            touch.phase = ui::TouchPhase::Moved;
            touch.previousLocation = touch.location;
            touch.location.x = touch.location.x >= 300.0f ? 0.0f : touch.location.x + 1.0f;
            touch.timestamp = time;
        }
    }
    std::array<ui::Touch, kFingers> touches;
    TouchList all;
};

void FreshGUIQueue()
{
    CleanupGUIDispatcher();
    InitGUIDispatcher();
}

void BM_TouchInputFrame(benchmark::State& state)
{
    static InputEngine engine;
    ResetDeviceInput();
    Fingers fingers;
    // The fingers stay on the screen: every event reports the same set.
    const ui::TouchEvent event{fingers.all};
    PlayerTouchesBegan(fingers.all, event);
    PlayerUpdateDeviceInput();
    double time = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        fingers.Move(time);
        PlayerTouchesMoved(fingers.all, event);
        PlayerUpdateDeviceInput();
        benchmark::DoNotOptimize(GetInputManager()->GetMousePosition());
        if (++frames % kFramesPerBatch == 0)
        {
            state.PauseTiming();
            FreshGUIQueue();
            state.ResumeTiming();
        }
    }
    if (InputImpl::GetTouchCount() != kFingers)
        state.SkipWithError("the touches were not current");
    state.SetItemsProcessed(state.iterations());
}

void BM_CopyTouchRecords(benchmark::State& state)
{
    Fingers fingers;
    std::array<TouchRecord, kFingers> records;
    double time = 0.0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        fingers.Move(time);
        Vector2f sum(0.0f, 0.0f);
        for (int i = 0; i < kFingers; ++i)
        {
            const ui::Touch& touch = *fingers.all[i];
            records[i].fingerId = i;
            records[i].position = Vector2f(touch.location.x, touch.location.y);
            records[i].phase = static_cast<int>(touch.phase);
            sum = sum + records[i].position;
        }
        Vector2f mean = sum * (1.0f / kFingers);
        benchmark::DoNotOptimize(records.data());
        benchmark::DoNotOptimize(mean);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_TouchInputFrame);
BENCHMARK(BM_CopyTouchRecords);
const bool kRegistered = RegisterBenchRatio("BM_TouchInputFrame", "BM_CopyTouchRecords");
} // namespace
