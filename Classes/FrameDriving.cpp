/*
 * Drives the engine's frames, from a display link where the system version allows one and
 * otherwise from a detached timing thread. Both paths end in Repaint on the main thread: the link
 * calls it after draining the run loop, the thread posts it and waits. prepareRunLoop loads the
 * first level, starts one of the two drivers and runs two frames itself. gFrames holds the active
 * driver and the accelerometer's state until StopFrameDriving resets it.
 */
#include "Classes/FrameDriving.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/InputLayerCalls.h"
#include "Classes/LaunchImage.h"
#include "Classes/MainWindow.h"
#include "Classes/ScreenOrientation.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/DisplayLink.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ImageView.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/Utilities/Console.h"

// The timing thread and the frames it hands to the main thread. A stop wakes
// the thread; a frame that runs after the stop does nothing.
struct FrameTimingThread
{
    // Atomic because the timing loop and the posted frame read it without the mutex.
    // StopFrameDriving still sets it under the mutex, so a waiter cannot miss the wake-up.
    std::atomic<bool> stopped = false;
    std::mutex mutex;
    std::condition_variable frameDone;
};

namespace
{
constexpr double kRefreshRate = ui::DisplayLink::kRefreshRate;
// Counted in frames, not seconds: at 30 frames a second, 90 frames are three seconds between
// forced registrations.
constexpr int kAccelerometerRegistrationPeriod = 90;
// A drain turn waits this long for something queued on the run loop.
constexpr double kDrainSlice = 0.001;
constexpr double kOverrunSleep = 0.001;

struct FrameDriverState
{
    std::shared_ptr<ui::DisplayLink> displayLink;
    std::shared_ptr<FrameTimingThread> timingThread;
    bool accelerometerEventSeen = false;
    int accelerometerCountdown = 0;
};

FrameDriverState gFrames;

// The integer part of 60 / fps; at least 1.
int FrameIntervalFor(double framesPerSecond)
{
    // Also keeps a rate of zero or less out of the division below.
    if (framesPerSecond < 1.0)
        return 1;
    // The cast cuts the fraction off: 25 fps gives 2.4 and so 2, which fires at 30 fps; 120 fps
    // gives 0.5 and so 1.
    const double quotient = kRefreshRate / framesPerSecond;
    return quotient < 1.0 ? 1 : static_cast<int>(quotient);
}

// Runs one frame on the main thread and waits for it, or for the stop; a
// frame that runs after the stop does nothing.
void RepaintOnMainThread(AppController& app, const std::shared_ptr<FrameTimingThread>& thread)
{
    // Shared with the posted block, because a stop can end the wait and this function before the
    // block has run.
    const auto done = std::make_shared<bool>(false);
    foundation::RunLoop::postToMain([&app, thread, done] {
        // After a stop the app is not touched, so a block still queued then does not depend on it.
        if (!thread->stopped)
            app.Repaint();
        // The flag is set under the lock, or the notification could fall between the waiter's
        // check and its sleep and be lost.
        std::lock_guard lock(thread->mutex);
        *done = true;
        thread->frameDone.notify_all();
    });
    std::unique_lock lock(thread->mutex);
    thread->frameDone.wait(lock, [&] { return *done || thread->stopped.load(); });
}
} // namespace

InputLayerCalls& GetInputLayerCalls()
{
    static InputLayerCalls calls;
    return calls;
}

void SetDisplayLinkFrameInterval(int framesPerSecond)
{
    if (gFrames.displayLink != nullptr)
        gFrames.displayLink->setFrameInterval(FrameIntervalFor(framesPerSecond));
}

int GetDisplayLinkFrameInterval()
{
    return gFrames.displayLink != nullptr ? gFrames.displayLink->frameInterval() : 0;
}

double TimingThreadSleepSeconds(double period, double waited)
{
    // With a period of 0.033, a wait of 0.020 leaves 0.013 to sleep, one of 0.0335 gives 0 and one
    // of 0.040 gives 0.001.
    const double sleep = period - waited;
    if (sleep < -kOverrunSleep)
        return kOverrunSleep;
    return sleep > 0.0 ? sleep : 0.0;
}

void StopFrameDriving()
{
    if (gFrames.displayLink != nullptr)
        gFrames.displayLink->invalidate();
    if (gFrames.timingThread != nullptr)
    {
        std::lock_guard lock(gFrames.timingThread->mutex);
        gFrames.timingThread->stopped = true;
        gFrames.timingThread->frameDone.notify_all();
    }
    // Drops only this reference to the thread's state; the detached thread holds its own until its
    // loop ends.
    gFrames = FrameDriverState();
}

void AppController::prepareRunLoop()
{
    // Comes before the launch image is removed, so that the image stays up while the level loads.
    PlayerLoadFirstLevel();
    CheckGLESExtensions();

    MainWindow& main = GetMainWindow();
    if (main.activityIndicator != nullptr)
        main.activityIndicator->stopAnimating();
    if (main.launchImage != nullptr)
        RemoveLaunchImage(*main.launchImage);
    foundation::NotificationCenter::defaultCenter().post(ui::Device::kOrientationDidChangeNotification,
                                                         &ui::Device::currentDevice());

    if (GetSystemVersionFlags().atLeast31)
    {
        gFrames.displayLink = ui::DisplayLink::displayLinkWithTarget([this] { RepaintDisplayLink(); });
        gFrames.displayLink->setFrameInterval(FrameIntervalFor(PlayerGetTargetFrameRate()));
        gFrames.displayLink->addToRunLoop(foundation::RunLoop::main());
    }
    registerAccelerometer();
    GetInputLayerCalls().createKeyboardControls();
    if (gFrames.displayLink == nullptr)
    {
        gFrames.timingThread = std::make_shared<FrameTimingThread>();
        // The thread gets its own shared pointer, since nothing joins it and gFrames may be reset
        // while it still runs.
        std::thread([this, thread = gFrames.timingThread] { startRendering(thread); }).detach();
    }
    Repaint();
    Repaint();
}

void AppController::startRendering(const std::shared_ptr<FrameTimingThread>& thread)
{
    while (!thread->stopped)
    {
        // Read anew for each frame, so a changed target rate takes effect on the next turn without
        // any call to this thread.
        const double period = 1.0 / PlayerGetTargetFrameRate();
        const auto start = std::chrono::steady_clock::now();
        RepaintOnMainThread(*this, thread);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double sleep = TimingThreadSleepSeconds(period, waited);
        if (sleep > 0.0 && !thread->stopped)
            std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
}

void AppController::RepaintDisplayLink()
{
    ui::DisplayLink& link = *gFrames.displayLink;
    // Paused so that the link does not fire again from inside the nested run loop turns below,
    // which would start a frame within this one.
    link.setPaused(true);
    // Runs queued work until a turn finds nothing within the slice, so the frame sees its results.
    // Work that keeps queueing more holds the frame back.
    while (foundation::RunLoop::main().runOnce(kDrainSlice))
    {
    }
    link.setPaused(false);
    Repaint();
}

void AppController::Repaint()
{
    if (IsAppPaused())
        return;
    EAGLView* view = GetMainGLView();
    MainSurface& surface = GetMainSurface();
    // No renderbuffer means the surface has yet to be made. One engine frame is then run and
    // finished with presenting suppressed, and the ordinary frame follows in the same call.
    if (view != nullptr && surface.colorRenderbuffer == 0)
    {
        CreateSurface(surface, view->eaglLayer());
        SetSuppressPresent(true);
        PlayerRunFrame();
        PlayerGfxFinish();
        SetSuppressPresent(false);
    }
    GetInputLayerCalls().updateDeviceInput();
    PlayerRunFrame();
    if (view != nullptr)
        ApplyScreenOrientation(*view);

    if (PlayerGetAccelerometerFrequency() < 1)
        return;
    // Once a reading has arrived and a delegate is still set, registration is known to work;
    // losing the delegate starts the retries again.
    if (gFrames.accelerometerEventSeen && location::Accelerometer::shared().delegate() != nullptr)
        return;
    // The countdown starts at 0, so the first frame without a reading registers at once. It then
    // goes from 90 to 89 in that same frame and reaches 0 again 90 frames after the registration.
    if (gFrames.accelerometerCountdown <= 0)
    {
        ConsolePrintf("-> force accelerometer registration\n");
        registerAccelerometer();
        gFrames.accelerometerCountdown = kAccelerometerRegistrationPeriod;
    }
    --gFrames.accelerometerCountdown;
}

void AppController::registerAccelerometer()
{
    location::Accelerometer& accelerometer = location::Accelerometer::shared();
    // Cleared before the frequency is checked, so a frequency of 0 or less leaves the
    // accelerometer unregistered.
    accelerometer.setDelegate(nullptr);
    const int frequency = PlayerGetAccelerometerFrequency();
    if (frequency <= 0)
        return;
    // The engine gives readings per second, the accelerometer takes seconds between readings: 50
    // becomes 0.02.
    accelerometer.setUpdateInterval(1.0 / frequency);
    accelerometer.setDelegate(this);
}

void AppController::accelerometerDidAccelerate(const location::Acceleration& acceleration)
{
    // A reading is delivered as it is taken: its time is the main loop's now.
    GetInputLayerCalls().setAcceleration(static_cast<float>(acceleration.x), static_cast<float>(acceleration.y),
                                         static_cast<float>(acceleration.z), foundation::RunLoop::main().now());
    gFrames.accelerometerEventSeen = true;
}
