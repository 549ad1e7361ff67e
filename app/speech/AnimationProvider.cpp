#include "app/speech/AnimationProvider.h"

#include "app/answers/Question.h"
#include "app/dialog/Constants.h"
#include "app/dialog/QueryContext.h"
#include "app/speech/ContextAnalyzer.h"
#include "app/speech/RobotAnimation.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

namespace {

// Idle picks since the last tapping animation.
int idleCounter = 0;

std::shared_ptr<RobotAnimation> loopingPick(const std::string& group, int state)
{
    std::shared_ptr<RobotAnimation> animation = AnimationProvider::provideRandomAnimationFromPlistForState(group, state);
    animation->setShouldLoop(true);
    return animation;
}

const char* groupForTopic(int topic)
{
    switch (topic) {
    case 1:
        return "WeatherAnimations";
    case 4:
        return "AgreeingAnimations";
    case 5:
        return "DisAgreeingAnimations";
    case 6:
        return "LocalAnimations";
    case 7:
        return "ArtisticAnimations";
    case 9:
        return "LaughingAnimations";
    case 10:
        return "AstroAnimations";
    case 11:
        return "LoveAnimations";
    default:
        return "Talking";
    }
}

}  // namespace

std::shared_ptr<RobotAnimation> AnimationProvider::provideAnimationForAnimationState(int state)
{
    switch (state) {
    case idleState:
        if (Constants::prioritizedRandomNumber() != 0 && idleCounter > 9) {
            APP_LOG("Showing tapping animation");
            idleCounter = 0;
            return loopingPick("TappingAnimations", state);
        }
        ++idleCounter;
        return loopingPick("Idle", state);
    case recordingState:
        return provideRandomAnimationFromPlistForState("Recording", state);
    case thinkingState:
        return loopingPick("Thinking", state);
    case talkingState:
        return loopingPick("Talking", state);
    default:
        return nullptr;
    }
}

std::shared_ptr<RobotAnimation> AnimationProvider::provideAnimationForAnimationForQueryContext(
    const QueryContext& context)
{
    const auto question = std::dynamic_pointer_cast<Question>(context.question());
    const int topic = question ? ContextAnalyzer().findContextOfQuestion(*question) : ContextAnalyzer::noTopic;
    if (topic == 2 || topic == 3)
        return provideRandomMathAnimation();
    return loopingPick(groupForTopic(topic), answerState);
}

std::shared_ptr<RobotAnimation> AnimationProvider::provideRandomAnimationFromPlistForState(const std::string& group,
                                                                                         int /*state*/)
{
    auto animation = std::make_shared<RobotAnimation>();
    animation->setAnimationState(answerState);
    animation->setShouldLoop(false);
    const std::optional<foundation::Dictionary> animations = Constants::getPlistWithName(group);
    if (!animations || animations->empty())
        return animation;

    const auto& [name, phases] = *(animations->begin() + static_cast<std::ptrdiff_t>(Constants::randomNumber() %
                                                                                     animations->size()));
    animation->setAnimationName(name);
    if (const foundation::Dictionary* durations = phases.dictionary()) {
        animation->setStartAnimationDuration(static_cast<float>(durations->get("Start").doubleValue()));
        animation->setEndAnimationDuration(static_cast<float>(durations->get("End").doubleValue()));
    }
    return animation;
}

std::shared_ptr<RobotAnimation> AnimationProvider::provideRandomMathAnimation()
{
    return loopingPick("MathematicalAnimations", answerState);
}

std::shared_ptr<RobotAnimation> AnimationProvider::provideAnimationForAnimationForMusicContext(const Context& /*context*/)
{
    auto animation = std::make_shared<RobotAnimation>();
    animation->setAnimationName("animateIdle");
    animation->setStartAnimationDuration(0.2f);
    animation->setEndAnimationDuration(0.2f);
    animation->setAnimationState(answerState);
    animation->setShouldLoop(false);
    return animation;
}

}  // namespace quorva
