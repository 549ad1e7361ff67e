#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Misc/InstalledHooks.h"

namespace
{
// Truncated; rates no int can hold (or not a number) ask for no rate at all.
int TruncatedFramesPerSecond(float framesPerSecond)
{
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0 ||
        framesPerSecond >= static_cast<float>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(framesPerSecond);
}
} // namespace

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    DestroyCapture();
}

void WebCamTexture::UploadToGfxDevice()
{
    if (m_Capture == nullptr)
        return;
    m_Exchange.Update(
        [this](int width, int height) {
            InitVideoMemory(width, height);
            return WebCamFrameExchange::Buffer {GetFrameBuffer(), GetDataWidth(), GetDataHeight(), GetBufferWidth()};
        },
        [this] { UploadVideoFrame(); });
}

void WebCamTexture::Play()
{
    if (!m_CaptureCreated)
        CreateCapture();
    if (m_Capture != nullptr)
        m_Capture->Start();
    Super::Play();
}

void WebCamTexture::Pause()
{
    if (m_Capture != nullptr)
        m_Capture->Pause();
    Super::Pause();
}

void WebCamTexture::Stop()
{
    DestroyCapture();
    Super::Stop();
}

void WebCamTexture::CreateCapture()
{
    const int index = FindWebCamDevice(m_DeviceName);
    if (index < 0)
        return;
    m_Capture = InstalledHooks<WebCamCaptureHooks>::Get().CreateCapture(
        index, m_RequestedWidth, m_RequestedHeight, TruncatedFramesPerSecond(m_RequestedFPS), m_Exchange);
    m_CaptureCreated = m_Capture != nullptr;
}

void WebCamTexture::DestroyCapture()
{
    // The capture is gone before the buffer is, and the exchange keeps any
    // late frame out of the buffer while it is freed.
    m_Capture.reset();
    m_CaptureCreated = false;
    m_Exchange.ReleaseBuffer([this] { ReleaseVideoMemory(); });
}
