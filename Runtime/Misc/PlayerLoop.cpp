/*
 * Runs one pass of the player: it presents the previous picture, advances time, runs fixed steps,
 * scripts, animation, physics and particles, and then draws. The picture drawn in a pass is shown
 * at the start of the next one, except in the first pass. Managers are looked up when they are
 * needed and skipped if not loaded, while hooks are called unconditionally. Scripts must run
 * before renderers are updated and skinned, and both before drawing, or the picture would lag
 * behind the scene. The pass also fills a set of timings that stay readable until the next pass
 * clears them.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include <chrono>
#include <cmath>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/AudioHooks.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/GUIHooks.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Misc/NavigationHooks.h"
#include "Runtime/Misc/ParticleHooks.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/RendererHooks.h"
#include "Runtime/Misc/ScreenManagerHooks.h"
#include "Runtime/Misc/TextureHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Delayed-call modes run at the points of the pass.
constexpr int kDelayedCallsInFixedStep = 1;
constexpr int kDelayedCallsAfterScripts = 2;
constexpr int kDelayedCallsAtPassStart = 4;
constexpr int kDelayedCallsAtEndOfFrame = 32;

// Set for the whole of RunPass, so that a call to PlayerLoop from inside it is turned away.
bool gInsidePass = false;
bool gFirstPass = true;
// True only while cameras, GUI and pending pixel reads are being processed.
bool gRendering = false;
PlayerLoopTimings gTimings;

template <class Hooks> Hooks& Hook()
{
    return InstalledHooks<Hooks>::Get();
}

std::uint64_t RawTicks()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Adds to the slot instead of overwriting it, because several calls in one pass share a slot, as
// normal and late behaviours do. Times are in the steady clock's own ticks.
template <class Work> void TimedInto(std::uint64_t& slot, Work work)
{
    const std::uint64_t start = RawTicks();
    work();
    slot += RawTicks() - start;
}

GameManager* ManagerInSlot(int slot)
{
    return static_cast<GameManager*>(GetGlobalManager(slot));
}

// The per-pass update of a manager that may not be loaded.
template <class Operation> void CallManager(int slot, Operation operation)
{
    if (GameManager* manager = ManagerInSlot(slot))
        (manager->*operation)();
}

void RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        TimedInto(gTimings.delayedCalls, [&] { delayedCalls->Update(modeMask); });
}

template <class Manager> void RunBehaviours(Manager* manager, std::uint64_t& slot)
{
    if (manager != nullptr)
        TimedInto(slot, [&] { manager->Update(); });
}

void UpdateAnimation()
{
    TimedInto(gTimings.animation, [] { CallManager(kAnimationManagerSlot, &GameManager::Update); });
}

void UpdateCursorInsideWindow(const InputManager* input)
{
    if (input == nullptr)
        return;
    ScreenManagerHooks& screen = Hook<ScreenManagerHooks>();
    const Vector2f& mouse = input->GetMousePosition();
    // The edges count as inside: at a width of 800, x = 800 is in and 801 is out.
    const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen.GetWidth()) && mouse.y >= 0.0f &&
                        mouse.y <= static_cast<float>(screen.GetHeight());
    screen.SetCursorInsideWindow(inside);
}

void BeginPassWithPreviousPicture()
{
    GfxDeviceHooks& device = Hook<GfxDeviceHooks>();
    device.PresentFrame();
    device.ResetFrameStats();
    // Cleared only now, so that between passes GetPlayerLoopTimings gives the finished pass.
    gTimings = PlayerLoopTimings();
}

void RunFixedSteps(TimeManager* time, bool playing)
{
    std::uint32_t steps = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        // The fixed clock always catches up; only the work is skipped while not playing.
        if (playing)
        {
            // Physics is told once, before the first step that does work. In a pass with no step
            // due this call is left out.
            if (steps == 0)
                CallManager(kPhysicsManagerSlot, &GameManager::BeginFixedUpdates);
            Hook<AudioHooks>().FixedUpdate();
            // Scripts and animation go before physics, so the forces and poses they set count in
            // the same step.
            RunBehaviours(GetFixedBehaviourManager(), gTimings.fixedBehaviours);
            UpdateAnimation();
            TimedInto(gTimings.physics, [] { CallManager(kPhysicsManagerSlot, &GameManager::FixedUpdate); });
            RunDelayedCalls(kDelayedCallsInFixedStep);
        }
        // Steps skipped while not playing are counted too.
        ++steps;
    }
    gTimings.fixedStepCount = steps;
    // Comes once after the last step, and also in a playing pass that had no step, so it cannot
    // count on BeginFixedUpdates having run.
    if (playing)
        CallManager(kPhysicsManagerSlot, &GameManager::EndFixedUpdates);
}

void DrawCamerasAndGUI()
{
    CameraHooks& cameras = Hook<CameraHooks>();
    cameras.RenderFirstCameraList();
    cameras.RenderCameras();
    Hook<GUIHooks>().DispatchRepaint();
}

void Render()
{
    TimedInto(gTimings.rendering, [] {
        gRendering = true;
        DrawCamerasAndGUI();
        // Pixel reads wait until the cameras and the GUI have drawn, so they read the finished
        // picture.
        Hook<PendingReadPixelsHooks>().ProcessPendingReadPixels();
        gRendering = false;
        // The rendering flag is already down here, so these calls see IsPlayerRendering as false.
        // Their time counts in both the delayed-call and the rendering slot.
        RunDelayedCalls(kDelayedCallsAtEndOfFrame);
        Hook<CameraHooks>().EndPass();
    });
}

// The first pass has no earlier picture to show at its start, so it shows
// its own at the end and draws the next one at once.
void PresentAndRedrawFirstPicture()
{
    GfxDeviceHooks& device = Hook<GfxDeviceHooks>();
    device.PresentFrame();
    device.BeginFrame();
    // Presenting may have shown the device to be unusable. Drawing is then skipped, but BeginFrame
    // still gets its EndFrame.
    if (device.IsValidState())
        DrawCamerasAndGUI();
    device.EndFrame();
}

void RunPass()
{
    InputManager* input = GetInputManager();
    TimeManager* time = GetTimeManager();
    GfxDeviceHooks& device = Hook<GfxDeviceHooks>();

    UpdateCursorInsideWindow(input);
    // In the first pass nothing has been drawn yet, so there is no picture to present and no
    // timings to clear.
    if (!gFirstPass)
        BeginPassWithPreviousPicture();
    device.BeginFrame();
    // Read once, so a script that changes the flag during the pass takes effect from the next one.
    const bool playing = GetPlayingFlag();

    if (time != nullptr)
    {
        // The frame-rate limiter gets its cap before the clock moves on, so everything after this
        // works with the new time.
        time->Sync(GetEffectiveTargetFrameRate());
        time->Update();
    }
    Hook<WebStreamHooks>().UpdateMirunWebStreams();
    Hook<PreloadManagerHooks>().UpdatePreloading();
    Hook<CameraHooks>().UpdateDirtyRenderers();
    Hook<RenderTexturePoolHooks>().GarbageCollectTemporaryRTs();
    Hook<GUIHooks>().CleanupTextMeshGenerators();
    if (playing && input != nullptr)
        input->ProcessInput();
    RunDelayedCalls(kDelayedCallsAtPassStart);
    // A time scale this close to zero counts as stopped, and physics gets a separate update for
    // it. At 0.0000005 it runs, at 0.01 it does not.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 0.000001f)
        CallManager(kPhysicsManagerSlot, &GameManager::PausedUpdate);
    RunFixedSteps(time, playing);

    // Sampled before GUI events and scripts, which may give a text field the focus. The end of the
    // pass compares against it.
    const bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();
    Hook<GUIHooks>().DispatchQueuedEvents();
    Hook<NavigationHooks>().UpdateNavMeshAgents();
    RunBehaviours(GetBehaviourManager(), gTimings.behaviours);
    RunDelayedCalls(kDelayedCallsAfterScripts);
    if (playing)
    {
        // Placed between the normal and the late behaviours, so late scripts can react to the
        // animated poses.
        UpdateAnimation();
        CallManager(kPhysicsManagerSlot, &GameManager::Update);
        CallManager(kNetworkManagerSlot, &GameManager::NetworkUpdate);
        CallManager(kMasterServerInterfaceSlot, &GameManager::NetworkUpdate);
    }
    Hook<ParticleHooks>().UpdateParticleSystems();
    RunBehaviours(GetLateBehaviourManager(), gTimings.behaviours);
    // The same mode as after the normal behaviours, run again now that the late ones are done.
    RunDelayedCalls(kDelayedCallsAfterScripts);
    Hook<AudioHooks>().Update();
    Hook<ParticleHooks>().UpdateParticleEmitters();

    if (playing && device.IsValidState())
        CallManager(kPhysicsManagerSlot, &GameManager::BeforeRender);
    Hook<RendererHooks>().UpdateAllRenderers();
    // The device state is asked for again before each use instead of being kept from the start,
    // since it can change during the pass. Skinning follows the renderer update and comes before
    // drawing.
    if (device.IsValidState())
        TimedInto(gTimings.skinning, [] { SkinnedMeshRenderer::SkinAllVisible(true); });
    Hook<AppShellHooks>().DeliverQueuedObjectMessages();
    if (UpdateManager* updateManager = GetUpdateManager())
        updateManager->Update();
    if (device.IsValidState())
        Hook<VideoTextureHooks>().UpdateAllVideoTextures();

    if (device.IsValidState())
    {
        Render();
    }
    else
    {
        LogConsoleMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, __FILE__,
                          __LINE__, kLogLog);
        // Only the drawing is dropped: scripts and physics have already run, and the frame is
        // still ended below.
        device.HandleInvalidState();
    }
    device.EndFrame();
    if (gFirstPass)
    {
        PresentAndRedrawFirstPicture();
        gFirstPass = false;
    }

    // Screen requests made during the pass wait until the frame has ended, so the screen does not
    // change while it is being drawn.
    Hook<ScreenManagerHooks>().ApplyPendingRequests();
    if (input != nullptr)
        input->EndFrame();
    Hook<GUIHooks>().AdvanceFontCacheFrame();
    // A text field that started taking keys must not see the keys that started it.
    if (input != nullptr && input->GetTextFieldInput() && !textFieldInputBefore)
        input->ResetInputAxes();
    Hook<AppShellHooks>().DispatchOneGameCenterCallback();
}
} // namespace

// Answers true in every case, also for a nested call, which logs an error and runs nothing.
bool PlayerLoop()
{
    if (gInsidePass)
    {
        LogConsoleMessage("PlayerLoop called recursively!", 0, __FILE__, __LINE__, kLogError);
        return true;
    }
    gInsidePass = true;
    RunPass();
    gInsidePass = false;
    return true;
}

const PlayerLoopTimings& GetPlayerLoopTimings()
{
    return gTimings;
}

bool IsPlayerRendering()
{
    return gRendering;
}

// Makes the next pass count as the first again, so it presents nothing at its start and draws
// twice. The mark for a running pass is left alone.
void ResetPlayerLoop()
{
    gFirstPass = true;
    gTimings = PlayerLoopTimings();
}
