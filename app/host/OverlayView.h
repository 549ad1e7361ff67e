#pragma once
// What the app asks of the character overlay: which animation to show, and
// when to start and stop it. The screens' overlay drives the engine; until it
// is installed, RecordingOverlay keeps the calls so the host and tests can see
// them.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorva {

class RobotAnimation;

class OverlayView {
public:
    virtual ~OverlayView() = default;
    virtual void setAnimation(std::shared_ptr<RobotAnimation> animation) = 0;
    virtual void startAnimation() = 0;
    virtual void stopAnimation() = 0;
};

class RecordingOverlay final : public OverlayView {
public:
    void setAnimation(std::shared_ptr<RobotAnimation> animation) override;
    void startAnimation() override;
    void stopAnimation() override;

    std::shared_ptr<RobotAnimation> animation() const;
    // "setAnimation", "startAnimation" and "stopAnimation", oldest first.
    std::vector<std::string> calls() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<RobotAnimation> animation_;
    std::vector<std::string> calls_;
};

}  // namespace quorva
