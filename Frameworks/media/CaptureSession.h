#pragma once
// A capture session: cameras opened as inputs, running or stopped. What it
// shows goes to a preview layer. A camera that fails while the session runs
// posts "AVCaptureSessionRuntimeErrorNotification" with the session as sender
// and the error under "AVCaptureSessionErrorKey". While running with video
// data outputs, the session films the first camera's picture scaled to the
// preset's size (a plain colour without one), one frame per output's minimum
// frame duration (30 a second without one) on the main run loop's clock.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/media/CaptureDevice.h"
#include "Frameworks/media/CapturePresets.h"
#include "Frameworks/media/CaptureVideoDataOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}

namespace media {

inline constexpr const char* kCaptureSessionRuntimeErrorNotification = "AVCaptureSessionRuntimeErrorNotification";
inline constexpr const char* kCaptureSessionErrorKey = "AVCaptureSessionErrorKey";

class CaptureSession : public foundation::AnyObject {
public:
    ~CaptureSession() override;

    const std::string& sessionPreset() const { return sessionPreset_; }
    // A known preset no larger than every input's camera can film.
    bool canSetSessionPreset(const std::string& preset) const;
    // A preset the session does not know is refused and the old one kept.
    void setSessionPreset(const std::string& preset);

    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }
    // Each input once.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(std::shared_ptr<CaptureDeviceInput> input);

    const std::vector<std::shared_ptr<CaptureVideoDataOutput>>& outputs() const { return outputs_; }
    // Each output once.
    bool canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const;
    void addOutput(std::shared_ptr<CaptureVideoDataOutput> output);

    // On the main thread.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }
    // The size frames are filmed at: the preset's, or for "High" the first
    // camera's largest.
    CaptureFrameSize frameSize() const;

    // What the session shows now: the first camera's picture while running;
    // nullptr otherwise.
    std::shared_ptr<ui::Image> picture() const;

    // A camera failed while running: tells every observer.
    void reportRuntimeError(const std::string& error);

private:
    void filmFrame();

    std::string sessionPreset_ = kCaptureSessionPresetHigh;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs_;
    bool running_ = false;
    std::shared_ptr<foundation::Timer> frameTimer_;
};

}  // namespace media
