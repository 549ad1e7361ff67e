/*
 * Measures two things C# reads from device features: the pixels of a camera texture and the alert
 * text of a local notification. Camera reads are set against a native blit of the same frame, and
 * text reads against an empty internal call and one that makes the string. Loops() starts Mono, so
 * it runs before NewEngineObject, which asks the running manager for a class. The camera and
 * notification hooks are installed globally, so the code that installs them also removes them
 * before its benchmark returns.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "PlatformDependent/iPhonePlayer/PlayerNotificationHooks.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OwnedRecordBindings.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"
#include "Runtime/Graphics/VideoTexture/WebCamFrameExchange.h"
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/NotificationHooks.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kFramesPerLoop = 10;
constexpr int kReadsPerLoop = 1000;
constexpr char kAlertText[] = "Time to stretch";

MonoString* EmptyText(MonoObject*)
{
    return nullptr;
}

// What making the text alone costs: the same string, made by native code.
MonoString* NewText(MonoObject*)
{
    return NewManagedStringFromBytes(kAlertText, sizeof(kAlertText) - 1);
}

MonoClass* Loops()
{
    // The static's initializer runs once, so the two internal calls are registered a single time,
    // before a managed loop can reach them.
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyText>("DeviceLoops::EmptyText");
        RegisterInternalCall<&NewText>("DeviceLoops::NewText");
        return manager.FindClassInAssemblies("DeviceLoops", "");
    }();
    return loops;
}

MonoObject* NewEngineObject(const char* className)
{
    return mono_object_new(mono_domain_get(), GetMonoManager()->GetEngineClass(className));
}

// Delivers no frames by itself, so the texture shows just what RunningCamera pushes through the
// exchange.
class IdleCapture final : public WebCamCapture
{
public:
    void Start() override {}
    void Pause() override {}
};

class OneCamera final : public WebCamCaptureHooks
{
public:
    std::optional<std::vector<WebCamCamera>> ListCameras() override
    {
        return std::vector<WebCamCamera> {{"Back", false}};
    }
    std::unique_ptr<WebCamCapture> CreateCapture(int, int, int, int, WebCamFrameExchange& frames) override
    {
        // Borrowed, not owned: it lets RunningCamera push frames by hand, and stays null until a
        // capture has been created.
        exchange = &frames;
        return std::make_unique<IdleCapture>();
    }
    WebCamFrameExchange* exchange = nullptr;
};

// A playing camera texture made from C#, showing one 640 x 480 frame.
struct RunningCamera
{
    OneCamera cameras;
    MonoObject* managed = nullptr;
    std::uint32_t handle = 0;
    WebCamTexture* texture = nullptr;

    RunningCamera()
    {
        // Comes before the texture is made and played, so that the capture is created by this
        // object and exchange gets set.
        InstalledHooks<WebCamCaptureHooks>::Install(&cameras);
        managed = NewEngineObject("WebCamTexture");
        // The 1 asks for a pinned handle: the object is neither collected nor moved while native
        // code holds its raw address. It is taken before the constructor runs, since that may
        // allocate and start a collection.
        handle = mono_gchandle_new(managed, 1);
        mono_runtime_object_init(managed);
        // The native pointer is read after the managed constructor has run, which is what creates
        // the texture behind the wrapper.
        texture = static_cast<WebCamTexture*>(GetWrapperCachedPointer(managed));
        texture->Play();
        std::vector<std::uint32_t> frame(kFrameWidth * kFrameHeight);
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = static_cast<std::uint32_t>(i * 2654435761u);
        // The first frame sizes the texture, the second fills it.
        for (int i = 0; i < 2; ++i)
        {
            // The last argument is the row length in bytes: 640 pixels of 4 bytes make 2560.
            cameras.exchange->ReceiveFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), kFrameWidth,
                                           kFrameHeight, kFrameWidth * 4);
            BaseVideoTexture::UpdateAllVideoTextures();
        }
    }
    ~RunningCamera()
    {
        // Teardown runs backwards: the texture stops while its wrapper is still held and the
        // camera hooks are still installed.
        texture->Stop();
        mono_gchandle_free(handle);
        InstalledHooks<WebCamCaptureHooks>::Install(nullptr);
    }
};

void BM_ManagedWebCamPixels32(benchmark::State& state)
{
    MonoClass* loops = Loops();
    RunningCamera camera;
    MonoArray* colors = mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("Color32"),
                                       kFrameWidth * kFrameHeight);
    // Pinned because the loop passes the same raw array address on each iteration, while
    // collections may run in between.
    const std::uint32_t colorsHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(colors), 1);
    RunManagedCountLoop(state, loops, "Pixels32", kFramesPerLoop,
                        {camera.managed, reinterpret_cast<MonoObject*>(colors)});
    mono_gchandle_free(colorsHandle);
}

void BM_NativeWebCamPixels32(benchmark::State& state)
{
    // Called for its set-up alone, as RunningCamera needs Mono running.
    Loops();
    RunningCamera camera;
    std::vector<std::uint32_t> rgba(kFrameWidth * kFrameHeight);
    // A view over rgba that owns no memory, so the blit writes straight into the vector, which
    // must outlive it.
    const ImageView target(kFrameWidth, kFrameHeight, kFrameWidth * 4, kTexFormatRGBA32, rgba.data());
    for (auto _ : state)
    {
        for (int i = 0; i < kFramesPerLoop; ++i)
        {
            ImageView frame;
            camera.texture->GetCurrentFrame(frame);
            target.BlitImage(frame, kImageBlitCopy);
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    // An item is one frame, 10 per iteration, the same unit as the managed loop reports.
    state.SetItemsProcessed(state.iterations() * kFramesPerLoop);
}

// The player's own notification hooks and record, holding the text.
void RunAlertBodyLoop(benchmark::State& state, const char* name)
{
    MonoClass* loops = Loops();
    InstallPlayerNotificationHooks();
    MonoObject* notification = NewEngineObject("LocalNotification");
    const std::uint32_t handle = mono_gchandle_new(notification, 1);
    mono_runtime_object_init(notification);
    NotificationHooks& notifications = InstalledHooks<NotificationHooks>::Get();
    // A reference to the slot inside the managed object, not a copy of the pointer. The pinned
    // handle keeps it valid until the end of the function.
    void*& record = OwnedRecordSlot(notification);
    notifications.SetLocalText(record, LocalNotificationText::kAlertBody, std::string(kAlertText));
    RunManagedCountLoop(state, loops, name, kReadsPerLoop, {notification});
    // Empties the slot while handing the record over, so the managed object keeps no pointer to a
    // destroyed record. This goes through the hooks and so precedes their removal.
    notifications.DestroyLocalNotification(std::exchange(record, nullptr));
    mono_gchandle_free(handle);
    UninstallPlayerNotificationHooks();
}

void BM_ManagedAlertBody(benchmark::State& state)
{
    RunAlertBodyLoop(state, "AlertBody");
}
void BM_AlertBodyEmpty(benchmark::State& state)
{
    RunAlertBodyLoop(state, "AlertBodyEmpty");
}
void BM_AlertBodyNewString(benchmark::State& state)
{
    RunAlertBodyLoop(state, "AlertBodyNewString");
}
} // namespace

BENCHMARK(BM_ManagedWebCamPixels32);
BENCHMARK(BM_NativeWebCamPixels32);
BENCHMARK(BM_ManagedAlertBody);
BENCHMARK(BM_AlertBodyEmpty);
BENCHMARK(BM_AlertBodyNewString);

// Initialising these constants performs the registration during start-up. The strings repeat the
// benchmark function names, so renaming a function means changing its string as well.
const bool kWebCamPixelsRatioRegistered = RegisterBenchRatio("BM_ManagedWebCamPixels32", "BM_NativeWebCamPixels32");
const bool kAlertBodyRatioRegistered = RegisterBenchRatio("BM_ManagedAlertBody", "BM_AlertBodyEmpty");
const bool kAlertBodyStringRatioRegistered = RegisterBenchRatio("BM_ManagedAlertBody", "BM_AlertBodyNewString");
