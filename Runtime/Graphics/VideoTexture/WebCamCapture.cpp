/*
 * Lists the platform's cameras as devices with unique names and looks one up by name. Both
 * functions keep the platform's order, so a found index is also the index a capture is created
 * with. Nothing is cached: each lookup lists the cameras again, and its index fits the list as it
 * was then.
 */
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"

#include "Runtime/Graphics/VideoTexture/WebCamCaptureChoices.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void LogWebCamError(const std::string& message)
{
    LogConsoleMessageString(message, 0, "Runtime/Graphics/VideoTexture/WebCamCapture", 0, kLogError, 0);
}
} // namespace

std::vector<WebCamDevice> EnumerateVideoCaptureDevices()
{
    std::vector<WebCamDevice> devices;
    const std::optional<std::vector<WebCamCamera>> cameras = InstalledHooks<WebCamCaptureHooks>::Get().ListCameras();
    if (!cameras)
    {
        LogWebCamError("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return devices;
    }
    std::vector<std::string> names;
    for (const WebCamCamera& camera : *cameras)
    {
        // Checked against the names given out so far, so two cameras both called "Cam" are listed
        // as "Cam" and "Cam 1", and an exact name finds just one.
        names.push_back(UniqueWebCamDeviceName(names, camera.localizedName));
        devices.push_back({names.back(), camera.frontFacing ? kWebCamDeviceFrontFacing : 0});
    }
    return devices;
}

int FindWebCamDevice(const std::string& name)
{
    // Without video capture this has already logged an error; the empty list then leads to a
    // second one below and -1.
    const std::vector<WebCamDevice> devices = EnumerateVideoCaptureDevices();
    if (name.empty())
    {
        if (!devices.empty())
            return 0;
        LogWebCamError("No available webcams are found. Either there is no webcam connected, or they are all in use "
                       "by other applications (like Skype).");
        return -1;
    }
    for (std::size_t index = 0; index < devices.size(); ++index)
        if (devices[index].name == name)
            return static_cast<int>(index);
    LogWebCamError("Cannot find webcam device " + name + ".");
    return -1;
}
