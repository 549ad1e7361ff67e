/*
 * Maps a state number to an animation, a label text and an idle timer. setAnimationState makes the
 * change in a fixed order: it checks the stop flag, hands the chosen animation to the driver,
 * decides on the timer from the label as it stands, and only then rewrites the label. The idle
 * timer calls setAnimationState(0) again, which re-arms it, so idling goes on as a chain until a
 * change finds one of its conditions no longer met. Knocks come back from the driver through a
 * callback and are played here.
 */
#include "app/screens/CharacterAnimationStates.h"

#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "app/dialog/Constants.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/screens/CharacterStage.h"
#include "app/speech/AnimationProvider.h"
#include "app/speech/Player.h"
#include "app/speech/RobotAnimation.h"

namespace quorva {
namespace {

constexpr std::uint32_t kIdleSecondsSpread = 10;
constexpr std::uint32_t kIdleSecondsMinimum = 4;

}  // namespace

CharacterAnimationStates::CharacterAnimationStates(CharacterStage& stage, Device device)
    : stage_(stage), device_(device) {
    driver_.setKnock([this](const char* sound) { playKnock(sound); });
}

CharacterAnimationStates::~CharacterAnimationStates() { cancelIdleTimer(); }

const char* CharacterAnimationStates::statusTextForState(int state) {
    switch (state) {
    // Unknown states fall to the prompt just as idle does. The answer state would too, but
    // setAnimationState asks showsStatusForState first.
    case AnimationProvider::recordingState: return kRecordingText;
    case AnimationProvider::thinkingState: return kProcessingText;
    default: return kPrompt;
    }
}

std::optional<std::string> CharacterAnimationStates::getRandomStringForContextBasedAnimation() {
    const auto strings = Constants::getPlistWithName("RandomFinalStrings");
    if (!strings || strings->empty()) return std::nullopt;
    // Entries are keyed by their decimal index: with 5 entries a random 17 picks "2". The check
    // for an empty list above also keeps the modulo from dividing by zero.
    const auto key = std::to_string(Constants::randomNumber() % strings->size());
    const std::string* text = strings->get(key).string();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

bool CharacterAnimationStates::showsStatusForState(int state) const {
    if (device_ == Device::Pad)
        return state == AnimationProvider::recordingState || state == AnimationProvider::thinkingState;
    return state != AnimationProvider::answerState;
}

void CharacterAnimationStates::setAnimationState(int state) {
    if (device_ == Device::Pad) {
        // The iPad leaves before the state is stored, so animationState() keeps its old value; the
        // phone stores the new one and leaves below.
        if (stopOtherAnimations_) return;
        APP_LOG("setAnimationState:");
    }
    animationState_ = state;
    if (stopOtherAnimations_) return;
    driver_.changeAnimation(chooseAnimation(state));

    const auto labelText = stage_.statusLabelText();
    if (state == AnimationProvider::idleState && stage_.characterPageShown() && labelText == kPrompt) {
        armIdleTimer();
    } else {
        cancelIdleTimer();
    }
    if (showsStatusForState(state)) stage_.showStatusLabel(statusTextForState(state));
}

std::shared_ptr<RobotAnimation> CharacterAnimationStates::chooseAnimation(int state) {
    if (state == AnimationProvider::answerState) return stage_.answerAnimation();
    if (state == AnimationProvider::idleState && strictlyShowIdle_) {
        // Good for one use: the next idle change goes back to the provider. Other states leave the
        // flag set.
        strictlyShowIdle_ = false;
        return CharacterAnimationDriver::provideStrictIdleAnimation();
    }
    return AnimationProvider::provideAnimationForAnimationState(state);
}

void CharacterAnimationStates::animateRobotWithAnimation(const RobotAnimation& animation) {
    // Stays set until setStopOtherAnimations(false). Until then a state change plays nothing, and
    // an idle timer that fires arms no successor.
    stopOtherAnimations_ = true;
    APP_LOG("animateRobotWithAnimation:");
    if (const auto& name = animation.animationName(); name && !name->empty()) {
        EnqueueObjectMessage("Arvie", name->c_str(), nullptr);
    }
}

void CharacterAnimationStates::stopAllTimers() {
    cancelIdleTimer();
    driver_.stopAllTimers();
}

void CharacterAnimationStates::playKnock(const char* sound) {
    if (!stage_.characterPageShown()) return;
    // A missing sound plays nothing.
    auto data = foundation::Bundle::main().dataForResource(sound, "wav");
    if (!data) return;
    tapPlayer_ = Player::sharedPlayerWithData(std::move(*data));
    if (tapPlayer_) tapPlayer_->startPlayBack();
}

void CharacterAnimationStates::armIdleTimer() {
    // A replaced idle timer left running would start a second idle chain that
    // stopAllTimers no longer reaches.
    cancelIdleTimer();
    // Gives 4 to 13: a random 27 becomes 7 + 4 = 11 seconds.
    const auto seconds = Constants::randomNumber() % kIdleSecondsSpread + kIdleSecondsMinimum;
    randomIdleTimer_ = foundation::RunLoop::main().performAfterDelay(seconds, [this] { setIdleAnimation(); });
}

void CharacterAnimationStates::cancelIdleTimer() {
    if (randomIdleTimer_) randomIdleTimer_->invalidate();
    randomIdleTimer_.reset();
}

}  // namespace quorva
