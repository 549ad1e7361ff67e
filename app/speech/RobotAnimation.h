#pragma once
// One animation choice for the character: the name its script knows, whether
// it repeats, and how long its start and end phases last. A group animation
// named N is played as the messages "NStart", "NLoop" (once the start phase
// has passed) and "NEnd"; the fixed names ("animateIdle", "animateNothing",
// "animateTapping1", "animateTapping2") are sent as they are.

#include <cstdint>
#include <optional>
#include <string>

namespace quorva {

class RobotAnimation {
public:
    bool shouldLoop() const { return shouldLoop_; }
    void setShouldLoop(bool loop) { shouldLoop_ = loop; }
    // Nothing when the group it was picked from was missing or empty.
    const std::optional<std::string>& animationName() const { return animationName_; }
    void setAnimationName(std::optional<std::string> name) { animationName_ = std::move(name); }
    // Seconds.
    float startAnimationDuration() const { return startAnimationDuration_; }
    void setStartAnimationDuration(float seconds) { startAnimationDuration_ = seconds; }
    float endAnimationDuration() const { return endAnimationDuration_; }
    void setEndAnimationDuration(float seconds) { endAnimationDuration_ = seconds; }
    std::int32_t animationState() const { return animationState_; }
    void setAnimationState(std::int32_t state) { animationState_ = state; }

private:
    bool shouldLoop_ = false;
    std::optional<std::string> animationName_;
    float startAnimationDuration_ = 0;
    float endAnimationDuration_ = 0;
    std::int32_t animationState_ = 0;
};

}  // namespace quorva
