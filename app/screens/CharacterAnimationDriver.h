#pragma once
// Plays the character's animations as messages to the scene object "Arvie":
// "<name>Start", then "<name>Loop" one start duration later, and "<name>End"
// when the next animation takes over; the next one starts one start duration
// of the outgoing one later. The fixed names ("animateIdle", "animateNothing",
// "animateTapping1", "animateTapping2") are one message, the name itself.
//
// One pending step at a time: a change made while a start or loop step is
// still pending cancels it, so no loop message ever precedes its start and
// no start is sent twice. Main run loop only.

#include "Frameworks/foundation/Timer.h"

#include <functional>
#include <memory>
#include <string>

namespace quorva {

class RobotAnimation;

class CharacterAnimationDriver {
public:
    CharacterAnimationDriver() = default;
    ~CharacterAnimationDriver();
    CharacterAnimationDriver(const CharacterAnimationDriver&) = delete;
    CharacterAnimationDriver& operator=(const CharacterAnimationDriver&) = delete;

    static bool isSpecialAnimationName(const std::string& name);
    // "animateIdle", 0.2 s start and end, not looping.
    static std::shared_ptr<RobotAnimation> provideStrictIdleAnimation();

    // Sends "stopAllAnimations", ends the current animation and makes next
    // (possibly nothing) current: started now when there was none before,
    // otherwise one start duration of the outgoing animation later.
    void changeAnimation(std::shared_ptr<RobotAnimation> next);

    void startAnimation();
    void loopAnimation();
    void stopAnimation();
    void stopAllAnimations();
    // Drops the pending step without a message.
    void stopAllTimers();

    const std::shared_ptr<RobotAnimation>& animation() const { return animation_; }
    // Makes an animation current without a message; startAnimation plays it.
    void setAnimation(std::shared_ptr<RobotAnimation> animation) { animation_ = std::move(animation); }

    // Plays a knock sound by its bundle name ("knocking1", "knocking177"),
    // due a moment after each tapping animation starts.
    using Knock = std::function<void(const char* sound)>;
    void setKnock(Knock knock) { knock_ = std::move(knock); }

private:
    void armLoopTimer(float seconds, void (CharacterAnimationDriver::*step)());
    void armKnock(std::shared_ptr<foundation::Timer>& timer, double seconds, const char* sound);
    // Sends name + suffix, or the name alone for a fixed one; a nameless
    // animation names no clip and sends nothing.
    void sendPhase(const char* suffix);

    std::shared_ptr<RobotAnimation> animation_;
    std::shared_ptr<foundation::Timer> loopTimer_;
    std::shared_ptr<foundation::Timer> tap1Timer_;
    std::shared_ptr<foundation::Timer> tap2Timer_;
    Knock knock_;
};

}  // namespace quorva
