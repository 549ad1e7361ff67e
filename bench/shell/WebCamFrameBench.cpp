// A 1280 x 720 camera frame copied on "cameraQueue" into a camera texture's
// buffer and uploaded by the texture's per-frame update, against a memcpy of
// the same bytes with the same strides on the same queue plus one upload of
// the same size through the same graphics device. The program starts no GL
// context: where the engine has no graphics device, neither side uploads
// (the baseline's label says so) and the pair times the copies alone.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Frameworks/foundation/DispatchQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The capture's rows, padded to 64 bytes (5120 already is).
constexpr int kFrameRowBytes = (kWidth * 4 + 63) / 64 * 64;
// The texture's rows: one spare pixel.
constexpr int kBufferRowPixels = kWidth + 1;
constexpr std::int64_t kFrameBytes = std::int64_t {kWidth} * kHeight * 4;

class IdleCapture final : public WebCamCapture
{
public:
    void Start() override {}
    void Pause() override {}
};

class BenchCameraHooks final : public WebCamCaptureHooks
{
public:
    std::optional<std::vector<WebCamCamera>> ListCameras() override { return std::vector<WebCamCamera> {{"Cam"}}; }
    std::unique_ptr<WebCamCapture> CreateCapture(int, int, int, int, WebCamFrameExchange& made) override
    {
        exchange = &made;
        return std::make_unique<IdleCapture>();
    }
    WebCamFrameExchange* exchange = nullptr;
};

// Runs work on the queue and waits for it, as one frame's hop to "cameraQueue".
void RunOn(foundation::DispatchQueue& queue, const std::function<void()>& work)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    queue.async([&] {
        work();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return done; });
}

struct Camera
{
    Camera() : frame(static_cast<std::size_t>(kFrameRowBytes) * kHeight, 0x5A)
    {
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        InstalledHooks<WebCamCaptureHooks>::Install(&hooks);
        texture = static_cast<WebCamTexture*>(Object::Produce(WebCamTexture::kClassID, 0, kMemWebCam,
                                                               kCreateObjectDefault));
        texture->Play();
        // The first frame sizes the texture.
        hooks.exchange->ReceiveFrame(frame.data(), kWidth, kHeight, kFrameRowBytes);
        texture->UploadToGfxDevice();
    }

    BenchCameraHooks hooks;
    WebCamTexture* texture = nullptr;
    std::vector<std::uint8_t> frame;
    foundation::DispatchQueue queue {"cameraQueue"};
};

Camera& GetCamera()
{
    static Camera camera;
    return camera;
}

void BM_WebCamFrameUpdate(benchmark::State& state)
{
    Camera& camera = GetCamera();
    for (auto _ : state)
    {
        RunOn(camera.queue,
              [&] { camera.hooks.exchange->ReceiveFrame(camera.frame.data(), kWidth, kHeight, kFrameRowBytes); });
        camera.texture->UploadToGfxDevice();
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

void BM_MemcpyFrameAndUpload(benchmark::State& state)
{
    Camera& camera = GetCamera();
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(kBufferRowPixels) * (kHeight + 1));
    const int textureID = camera.texture->GetTextureID();
    for (auto _ : state)
    {
        RunOn(camera.queue, [&] {
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(buffer.data() + static_cast<std::ptrdiff_t>(y) * kBufferRowPixels,
                            camera.frame.data() + static_cast<std::ptrdiff_t>(y) * kFrameRowBytes,
                            static_cast<std::size_t>(kWidth) * 4);
        });
        if (IsGfxDevice())
            GetGfxDeviceForTextures().UploadTextureSubData2D(
                textureID, reinterpret_cast<const std::uint8_t*>(buffer.data()),
                kBufferRowPixels * (kHeight + 1) * 4, 0, 0, 0, kBufferRowPixels, kHeight + 1, kTexFormatBGRA32, 0);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(IsGfxDevice() ? "with uploads" : "no graphics device: no uploads");
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

const bool kRatio = RegisterBenchRatio("BM_WebCamFrameUpdate", "BM_MemcpyFrameAndUpload");
} // namespace

// The copy runs on the queue's thread: the main thread's CPU time would miss it.
BENCHMARK(BM_WebCamFrameUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemcpyFrameAndUpload)->Unit(benchmark::kMicrosecond)->UseRealTime();
