#pragma once

#include <memory>
#include <string>

#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"
#include "Runtime/Graphics/VideoTexture/WebCamFrameExchange.h"

// A texture showing what a camera of the device films. The capture is made
// at the first Play from the requested camera, size and rate; Stop destroys
// it, so the next Play reads the requests again. Frames arrive on the
// capture's thread; the per-frame update uploads the newest on the main
// thread, the first of each size only sizing the texture.
class WebCamTexture final : public BaseVideoTexture
{
public:
    using Super = BaseVideoTexture;
    static constexpr int kClassID = 158;
    static constexpr const char* kClassName = "WebCamTexture";
    static constexpr bool kIsAbstract = false;

    WebCamTexture(MemLabelId label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    int GetClassID() const override { return kClassID; }
    // The per-frame update: uploads a newly captured frame.
    void UploadToGfxDevice() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetBufferTextureFormat() const override { return kTexFormatBGRA32; }

    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetRequestedFPS(float framesPerSecond) { m_RequestedFPS = framesPerSecond; }
    const std::string& GetDeviceName() const { return m_DeviceName; }
    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    bool IsCaptureCreated() const { return m_CaptureCreated; }

private:
    void CreateCapture();
    void DestroyCapture();

    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0;
    std::string m_DeviceName;
    bool m_CaptureCreated = false;
    // Declared before the capture, which writes into it until destroyed.
    WebCamFrameExchange m_Exchange;
    std::unique_ptr<WebCamCapture> m_Capture;
};
