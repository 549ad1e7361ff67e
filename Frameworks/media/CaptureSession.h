#pragma once
// A capture session: cameras opened as inputs, running or stopped. What it
// shows goes to a preview layer. A camera that fails while the session runs
// posts "AVCaptureSessionRuntimeErrorNotification" with the session as sender
// and the error under "AVCaptureSessionErrorKey".

#include "Frameworks/foundation/Value.h"
#include "Frameworks/media/CaptureDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

inline constexpr const char* kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* kCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline constexpr const char* kCaptureSessionPresetLow = "AVCaptureSessionPresetLow";
inline constexpr const char* kCaptureSessionRuntimeErrorNotification = "AVCaptureSessionRuntimeErrorNotification";
inline constexpr const char* kCaptureSessionErrorKey = "AVCaptureSessionErrorKey";

class CaptureSession : public foundation::AnyObject {
public:
    const std::string& sessionPreset() const { return sessionPreset_; }
    bool canSetSessionPreset(const std::string& preset) const;
    // A preset the session does not know is refused and the old one kept.
    void setSessionPreset(const std::string& preset);

    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }
    // Each input once.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(std::shared_ptr<CaptureDeviceInput> input);

    void startRunning() { running_ = true; }
    void stopRunning() { running_ = false; }
    bool isRunning() const { return running_; }

    // What the session shows now: the first camera's picture while running;
    // nullptr otherwise.
    std::shared_ptr<ui::Image> picture() const;

    // A camera failed while running: tells every observer.
    void reportRuntimeError(const std::string& error);

private:
    std::string sessionPreset_ = kCaptureSessionPresetHigh;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    bool running_ = false;
};

}  // namespace media
