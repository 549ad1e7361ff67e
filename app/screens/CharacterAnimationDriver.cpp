/*
 * Turns a change of the current animation into timed messages to the scene. changeAnimation is the
 * usual way in: with nothing current it starts the new animation at once, otherwise stopAnimation
 * ends the old one and arms the start. The delayed start and the loop step share loopTimer_, so
 * arming one drops the other. A step reads animation_ when it fires, not when it was armed, and so
 * plays whatever is current by then. The tapping animations arm knock timers of their own instead
 * of a loop.
 */
#include "app/screens/CharacterAnimationDriver.h"

#include "Frameworks/foundation/RunLoop.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/speech/RobotAnimation.h"

#include <array>
#include <string_view>

namespace quorva {
namespace {

constexpr const char* kCharacterObject = "Arvie";
constexpr float kStrictIdleSeconds = 0.2f;

void cancel(std::shared_ptr<foundation::Timer>& timer) {
    if (timer) timer->invalidate();
    timer.reset();
}

void sendToCharacter(const std::string& message) {
    EnqueueObjectMessage(kCharacterObject, message.c_str(), nullptr);
}

}  // namespace

CharacterAnimationDriver::~CharacterAnimationDriver() { stopAllTimers(); }

bool CharacterAnimationDriver::isSpecialAnimationName(const std::string& name) {
    static constexpr std::array<std::string_view, 4> kSpecial = {"animateIdle", "animateNothing", "animateTapping1",
                                                                 "animateTapping2"};
    for (auto special : kSpecial) {
        if (name == special) return true;
    }
    return false;
}

std::shared_ptr<RobotAnimation> CharacterAnimationDriver::provideStrictIdleAnimation() {
    auto idle = std::make_shared<RobotAnimation>();
    idle->setAnimationName("animateIdle");
    idle->setStartAnimationDuration(kStrictIdleSeconds);
    idle->setEndAnimationDuration(kStrictIdleSeconds);
    idle->setShouldLoop(false);
    idle->setAnimationState(3);
    return idle;
}

void CharacterAnimationDriver::changeAnimation(std::shared_ptr<RobotAnimation> next) {
    stopAllAnimations();
    const bool hadAnimation = animation_ != nullptr;
    if (hadAnimation) stopAnimation();
    // Swapped only after stopAnimation, which needs the outgoing animation for its end message and
    // its delay. The start armed there then finds the new animation, or does nothing if next was
    // null.
    animation_ = std::move(next);
    if (!hadAnimation) startAnimation();
}

void CharacterAnimationDriver::startAnimation() {
    if (!animation_) return;
    sendPhase("Start");
    const auto& name = animation_->animationName();
    // A nameless animation sends nothing but still arms the loop step; a fixed name arms none, as
    // its single message has no loop phase.
    if (!name || !isSpecialAnimationName(*name)) {
        armLoopTimer(animation_->startAnimationDuration(), &CharacterAnimationDriver::loopAnimation);
    } else if (*name == "animateTapping1") {
        armKnock(tap1Timer_, 1.04, "knocking1");
    } else if (*name == "animateTapping2") {
        armKnock(tap2Timer_, 0.98, "knocking177");
    }
}

void CharacterAnimationDriver::loopAnimation() {
    if (animation_) sendPhase("Loop");
}

void CharacterAnimationDriver::stopAnimation() {
    if (!animation_) return;
    const auto& name = animation_->animationName();
    if (!name || !isSpecialAnimationName(*name)) sendPhase("End");
    armLoopTimer(animation_->startAnimationDuration(), &CharacterAnimationDriver::startAnimation);
}

void CharacterAnimationDriver::stopAllAnimations() { sendToCharacter("stopAllAnimations"); }

void CharacterAnimationDriver::stopAllTimers() {
    cancel(loopTimer_);
    cancel(tap1Timer_);
    cancel(tap2Timer_);
}

void CharacterAnimationDriver::armLoopTimer(float seconds, void (CharacterAnimationDriver::*step)()) {
    // A replaced step left pending would loop before its start or start twice.
    cancel(loopTimer_);
    loopTimer_ = foundation::RunLoop::main().performAfterDelay(seconds, [this, step] { (this->*step)(); });
}

void CharacterAnimationDriver::armKnock(std::shared_ptr<foundation::Timer>& timer, double seconds,
                                        const char* sound) {
    // A knock cancels whichever knock of its kind is pending, so tapping
    // twice in a row still knocks once.
    timer = foundation::RunLoop::main().performAfterDelay(seconds, [this, &timer, sound] {
        // timer is the member slot itself, so it may hold a later knock by now: with
        // "animateTapping1" started at 0 and 0.5 s, knocks are due at 1.04 and 1.54 s, and the
        // first cancels the second.
        cancel(timer);
        if (knock_) knock_(sound);
    });
}

void CharacterAnimationDriver::sendPhase(const char* suffix) {
    // animation_ must be set here; the callers check it first.
    const auto& name = animation_->animationName();
    if (!name || name->empty()) return;
    sendToCharacter(isSpecialAnimationName(*name) ? *name : *name + suffix);
}

}  // namespace quorva
