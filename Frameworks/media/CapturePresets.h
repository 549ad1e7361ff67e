#pragma once
// The session presets and the frame size each films at. "High" is the
// largest a camera can film, so it has no size of its own.

#include <optional>
#include <string>

namespace media {

inline constexpr const char* kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* kCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline constexpr const char* kCaptureSessionPresetLow = "AVCaptureSessionPresetLow";
inline constexpr const char* kCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
inline constexpr const char* kCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";

struct CaptureFrameSize {
    int width = 0;
    int height = 0;
};

// Nothing for "High" and for names that are no preset.
inline std::optional<CaptureFrameSize> capturePresetFrameSize(const std::string& preset)
{
    if (preset == kCaptureSessionPresetLow)
        return CaptureFrameSize{192, 144};
    if (preset == kCaptureSessionPresetMedium)
        return CaptureFrameSize{480, 360};
    if (preset == kCaptureSessionPreset640x480)
        return CaptureFrameSize{640, 480};
    if (preset == kCaptureSessionPreset1280x720)
        return CaptureFrameSize{1280, 720};
    return std::nullopt;
}

}  // namespace media
