/*
 * Builds the chain that carries frames from one camera to a texture's exchange. InitCapture wires
 * input, session and output together without starting them; Start and Pause then switch the
 * session on and off. Frames arrive in CaptureOutput on the dispatch queue rather than on the
 * thread that called Start, so Stop has to cut the delivery and wait for the queue before it
 * releases anything. The hooks list the cameras and hand out a controller once its InitCapture has
 * succeeded.
 */
#include "PlatformDependent/iPhonePlayer/VideoTexture/MyAVController.h"

#include <string>
#include <vector>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/media/CaptureDevice.h"
#include "Runtime/Graphics/VideoTexture/WebCamCaptureChoices.h"
#include "Runtime/Utilities/LogAssert.h"

MyAVController::~MyAVController()
{
    Stop();
}

bool MyAVController::InitCapture(int deviceIndex, int width, int /*height*/, int framesPerSecond)
{
    // The devices are read afresh here, so an index taken from an earlier list may no longer fit.
    // With two cameras, index 2 or -1 gives a null input without touching the vector, and the
    // preset error text is what gets logged.
    const std::vector<std::shared_ptr<media::CaptureDevice>> cameras = media::CaptureDevice::devices();
    std::string error = "the camera is gone";
    const std::shared_ptr<media::CaptureDeviceInput> input =
        deviceIndex >= 0 && static_cast<std::size_t>(deviceIndex) < cameras.size()
            ? media::CaptureDeviceInput::withDevice(cameras[static_cast<std::size_t>(deviceIndex)], error)
            : nullptr;
    if (input == nullptr)
    {
        LogConsoleMessageString("Cannot open the webcam: " + error, 0, "PlatformDependent/iPhonePlayer/VideoTexture",
                                0, kLogError, 0);
        return false;
    }

    m_Output = std::make_shared<media::CaptureVideoDataOutput>();
    m_Output->setAlwaysDiscardsLateVideoFrames(true);
    // A rate of zero or less sets no limit, which also keeps zero out of the denominator; 30 gives
    // {1, 30}, a thirtieth of a second.
    if (framesPerSecond > 0)
        m_Output->setMinFrameDuration({1, framesPerSecond});
    m_Queue = std::make_shared<foundation::DispatchQueue>("cameraQueue");
    // The callback holds a bare this, so the controller must outlive every delivery; Stop, which
    // the destructor calls, sees to that.
    m_Output->setSampleBufferDelegate([this](const media::CapturePixelBuffer& frame) { CaptureOutput(frame); },
                                      m_Queue);
    m_Output->setPixelFormatType(media::kPixelFormatType32BGRA);

    m_CaptureSession = std::make_shared<media::CaptureSession>();
    m_CaptureSession->addInput(input);
    m_CaptureSession->addOutput(m_Output);

    // Asked after the input is added, since what a session accepts can depend on its camera. When
    // no preset is chosen the session keeps the one it has.
    const media::CaptureSession& session = *m_CaptureSession;
    if (const WebCamCapturePreset* preset = ChooseWebCamCapturePreset(
            width, [&session](const char* name) { return session.canSetSessionPreset(name); }))
        m_CaptureSession->setSessionPreset(preset->preset);
    return true;
}

void MyAVController::Start()
{
    if (m_CaptureSession != nullptr)
        m_CaptureSession->startRunning();
}

void MyAVController::Pause()
{
    if (m_CaptureSession != nullptr)
        m_CaptureSession->stopRunning();
}

void MyAVController::Stop()
{
    // A null session means InitCapture never succeeded or Stop already ran, so the destructor may
    // follow an explicit Stop.
    if (m_CaptureSession == nullptr)
        return;
    m_CaptureSession->stopRunning();
    // Frames already on the queue still reach the exchange; none after this.
    m_Output->setSampleBufferDelegate(nullptr, nullptr);
    // Must come before the resets: a frame still inside CaptureOutput uses this object and the
    // exchange, and both may go away once Stop returns.
    m_Output->waitUntilDelivered();
    m_CaptureSession.reset();
    m_Output.reset();
    m_Queue.reset();
}

void MyAVController::CaptureOutput(const media::CapturePixelBuffer& frame)
{
    // The row stride goes along because rows may be padded: at four bytes a pixel, a row 100
    // pixels wide can take more than 400 bytes.
    m_Exchange.ReceiveFrame(frame.baseAddress(), frame.width, frame.height, frame.bytesPerRow);
}

std::optional<std::vector<WebCamCamera>> IPhoneWebCamCaptureHooks::ListCameras()
{
    // Systems before capture devices have no such class.
    if (!foundation::classNamed(media::kCaptureDeviceClassName))
        return std::nullopt;
    std::vector<WebCamCamera> cameras;
    // Kept in device order, because a camera's position in this list is the index InitCapture
    // looks up.
    for (const std::shared_ptr<media::CaptureDevice>& device : media::CaptureDevice::devices())
        cameras.push_back({device->localizedName(), device->position() == media::CaptureDevicePosition::Front});
    return cameras;
}

std::unique_ptr<WebCamCapture> IPhoneWebCamCaptureHooks::CreateCapture(int index, int width, int height,
                                                                       int framesPerSecond,
                                                                       WebCamFrameExchange& exchange)
{
    auto controller = std::make_unique<MyAVController>(exchange);
    if (!controller->InitCapture(index, width, height, framesPerSecond))
        return nullptr;
    return controller;
}
