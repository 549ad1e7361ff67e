#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

// The choices a camera texture makes before capture starts: which session
// preset serves the requested width, and the names its devices are listed
// under. Free of the capture platform, so the controller only supplies what
// the session accepts and what the devices are called.

struct WebCamCapturePreset
{
    int width;
    int height;
    // Null where the platform lacks the preset; such an entry is never chosen.
    const char* preset;
};

inline constexpr std::array<WebCamCapturePreset, 4> kWebCamCapturePresets = {{
    {192, 144, "AVCaptureSessionPresetLow"},
    {480, 360, "AVCaptureSessionPresetMedium"},
    {640, 480, "AVCaptureSessionPreset640x480"},
    {1280, 720, "AVCaptureSessionPreset1280x720"},
}};

// The entry whose width is nearest the request among those sessionAccepts,
// the earlier one on a tie; null when the session accepts none. Any int is a
// valid request: distances are taken without overflow.
const WebCamCapturePreset* ChooseWebCamCapturePreset(int requestedWidth,
                                                     const std::function<bool(const char* preset)>& sessionAccepts);

// The name a device is listed under after those already listed: its own, or,
// when that is taken, the name followed by " N" for the smallest N from 1 up
// that is free. Names are compared exactly.
std::string UniqueWebCamDeviceName(const std::vector<std::string>& listed, const std::string& name);
