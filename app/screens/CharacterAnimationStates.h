#pragma once
// The character's animation state (0 idle, 1 recording, 2 processing,
// 3 answer): each change picks the state's animation, hands it to the
// driver, sets the status label and, while the character waits on its page
// with the prompt showing, re-picks the idle animation every 4 to 13 seconds.
// Main run loop only.

#include "app/screens/CharacterAnimationDriver.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class CharacterStage;
class Player;

class CharacterAnimationStates {
public:
    // The phone shows a text for every state but the answer; the iPad only
    // for recording and processing, keeps the answer's text after speech,
    // logs each change and ignores a change entirely while a scripted
    // animation plays.
    enum class Device { Phone, Pad };

    static constexpr const char* kPrompt = "Touch me to ask your question";
    static constexpr const char* kRecordingText = "Please say something";
    static constexpr const char* kProcessingText = "Processing....";

    explicit CharacterAnimationStates(CharacterStage& stage, Device device = Device::Phone);
    ~CharacterAnimationStates();
    CharacterAnimationStates(const CharacterAnimationStates&) = delete;
    CharacterAnimationStates& operator=(const CharacterAnimationStates&) = delete;

    void setAnimationState(int state);
    int animationState() const { return animationState_; }
    // The idle timer's action.
    void setIdleAnimation() { setAnimationState(0); }

    // The next change to state 0 plays the plain idle animation.
    void setStrictlyShowIdle(bool strictly) { strictlyShowIdle_ = strictly; }
    bool strictlyShowIdle() const { return strictlyShowIdle_; }
    // While set, state changes only store the state.
    void setStopOtherAnimations(bool stop) { stopOtherAnimations_ = stop; }
    bool stopOtherAnimations() const { return stopOtherAnimations_; }
    // Sends the animation's name alone and leaves the character to it.
    void animateRobotWithAnimation(const RobotAnimation& animation);

    // Cancels the idle timer and the driver's pending step, sending nothing.
    void stopAllTimers();
    CharacterAnimationDriver& driver() { return driver_; }

    static const char* statusTextForState(int state);
    // Whether a change to the state sets the status label on this device.
    bool showsStatusForState(int state) const;
    // A random closing line from "RandomFinalStrings"; nothing when the file
    // is missing or empty.
    static std::optional<std::string> getRandomStringForContextBasedAnimation();

private:
    std::shared_ptr<RobotAnimation> chooseAnimation(int state);
    void armIdleTimer();
    void cancelIdleTimer();
    // Knocks are heard only while the character is on screen.
    void playKnock(const char* sound);

    CharacterStage& stage_;
    Device device_;
    CharacterAnimationDriver driver_;
    std::shared_ptr<foundation::Timer> randomIdleTimer_;
    std::shared_ptr<Player> tapPlayer_;
    int animationState_ = 0;
    bool strictlyShowIdle_ = false;
    bool stopOtherAnimations_ = false;
};

}  // namespace quorva
