#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class WebCamFrameExchange;

// The engine's seam to the platform's cameras: the platform layer installs
// its WebCamCaptureHooks (InstalledHooks) at start-up; without them the
// device has no video capture.

struct WebCamCamera
{
    std::string localizedName;
    bool frontFacing = false;
};

// One running or paused capture of a camera texture. Destroying it stops the
// session and waits until no frame reaches the exchange any more.
class WebCamCapture
{
public:
    virtual ~WebCamCapture() = default;
    virtual void Start() = 0;
    // Stops running; Start resumes the same session.
    virtual void Pause() = 0;
};

class WebCamCaptureHooks
{
public:
    virtual ~WebCamCaptureHooks() = default;
    // The cameras in the platform's order; nothing when it has no video capture.
    virtual std::optional<std::vector<WebCamCamera>> ListCameras() { return std::nullopt; }
    // A capture of the camera at index, filming for the requested size and
    // frame rate (0: no minimum frame duration) into exchange. Null when the
    // camera cannot be opened.
    virtual std::unique_ptr<WebCamCapture> CreateCapture(int /*index*/, int /*width*/, int /*height*/,
                                                         int /*framesPerSecond*/, WebCamFrameExchange& /*exchange*/)
    {
        return nullptr;
    }
};

enum WebCamDeviceFlags
{
    kWebCamDeviceFrontFacing = 1
};

struct WebCamDevice
{
    std::string name;
    int flags = 0;
};

// Every camera under a name unique in the list. Without capture the list is
// empty and an error is logged.
std::vector<WebCamDevice> EnumerateVideoCaptureDevices();
// The index of the camera named exactly name (an empty name: the first), or
// -1 with an error logged.
int FindWebCamDevice(const std::string& name);
