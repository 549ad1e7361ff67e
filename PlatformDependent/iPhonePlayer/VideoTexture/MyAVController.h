#pragma once

#include <memory>

#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/media/CaptureSession.h"
#include "Frameworks/media/CaptureVideoDataOutput.h"
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"
#include "Runtime/Graphics/VideoTexture/WebCamFrameExchange.h"

// One camera texture's capture on the device's cameras: a session filming
// one camera into a video data output whose frames arrive on the serial
// queue "cameraQueue" and go into the texture's frame exchange.
class MyAVController final : public WebCamCapture
{
public:
    explicit MyAVController(WebCamFrameExchange& exchange) : m_Exchange(exchange) {}
    // Stops, so no frame reaches the exchange afterwards.
    ~MyAVController() override;

    // The camera at deviceIndex of the device's cameras, at the preset whose
    // width is nearest the request, with a minimum frame duration of 1/fps
    // seconds (none for 0). False, with the reason logged, when the camera
    // cannot be opened.
    bool InitCapture(int deviceIndex, int width, int height, int framesPerSecond);
    void Start() override;
    void Pause() override;
    // Stops running and releases the session.
    void Stop();

    const std::shared_ptr<media::CaptureSession>& GetCaptureSession() const { return m_CaptureSession; }

private:
    void CaptureOutput(const media::CapturePixelBuffer& frame);

    WebCamFrameExchange& m_Exchange;
    std::shared_ptr<media::CaptureSession> m_CaptureSession;
    std::shared_ptr<media::CaptureVideoDataOutput> m_Output;
    std::shared_ptr<foundation::DispatchQueue> m_Queue;
};

// The device's cameras for the engine's camera textures.
class IPhoneWebCamCaptureHooks final : public WebCamCaptureHooks
{
public:
    std::optional<std::vector<WebCamCamera>> ListCameras() override;
    std::unique_ptr<WebCamCapture> CreateCapture(int index, int width, int height, int framesPerSecond,
                                                 WebCamFrameExchange& exchange) override;
};
