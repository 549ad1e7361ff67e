/*
 * Chooses the character's animation for a state, or for the topic of a question. Each choice leads
 * to a group, a property list from which one entry is picked at random, giving the name and the
 * start and end durations. loopingPick does the same and turns looping on. The idle counter lasts
 * from call to call and lets a tapping animation in after enough idle ones.
 * allCharacterMessageNames reads the groups too, and lists the messages their entries stand for.
 */
#include "app/speech/AnimationProvider.h"

#include "app/answers/Question.h"
#include "app/dialog/Constants.h"
#include "app/dialog/QueryContext.h"
#include "app/speech/ContextAnalyzer.h"
#include "app/speech/RobotAnimation.h"
#include "Frameworks/foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

namespace quorva {

namespace {

// The character's animation groups, in the order their messages are listed.
constexpr const char* kCharacterAnimationGroups[] = {
    "Idle",
    "TappingAnimations",
    "Recording",
    "Thinking",
    "Talking",
    "WeatherAnimations",
    "MathematicalAnimations",
    "AgreeingAnimations",
    "DisAgreeingAnimations",
    "LocalAnimations",
    "ArtisticAnimations",
    "LaughingAnimations",
    "AstroAnimations",
    "LoveAnimations",
};

// Sent as they are, never as phases of a group animation.
constexpr const char* kFixedAnimationNames[] = {"animateIdle", "animateNothing", "animateTapping1",
                                                "animateTapping2"};

// A name a script method can carry: a letter or underscore, then letters,
// digits and underscores.
bool isMethodName(const std::string& name)
{
    // The casts to unsigned char matter: the character tests are undefined for negative values,
    // which a plain char can hold.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

bool isFixedName(const std::string& name)
{
    return std::find(std::begin(kFixedAnimationNames), std::end(kFixedAnimationNames), name) !=
           std::end(kFixedAnimationNames);
}

// Idle picks since the last tapping animation.
int idleCounter = 0;

// The random pick comes back with looping off but is never null, so it can be changed without a
// test.
std::shared_ptr<RobotAnimation> loopingPick(const std::string& group, int state)
{
    std::shared_ptr<RobotAnimation> animation = AnimationProvider::provideRandomAnimationFromPlistForState(group, state);
    animation->setShouldLoop(true);
    return animation;
}

// Topics 2 and 3 are missing because the caller sends them to the mathematical group first. Any
// other number not listed gives plain talking.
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
        // Ten idle picks must have gone by, so the eleventh idle request is the first that can
        // tap. If the random number is 0 then, an idle animation is picked, the counter keeps
        // growing and the next request gets another chance.
        if (Constants::prioritizedRandomNumber() != 0 && idleCounter > 9) {
            APP_LOG("Showing tapping animation");
            idleCounter = 0;
            return loopingPick("TappingAnimations", state);
        }
        ++idleCounter;
        return loopingPick("Idle", state);
    case recordingState:
        // The one state here whose animation does not loop.
        return provideRandomAnimationFromPlistForState("Recording", state);
    case thinkingState:
        return loopingPick("Thinking", state);
    case talkingState:
        return loopingPick("Talking", state);
    default:
        // A state without a case gives null, so callers have to test the result.
        return nullptr;
    }
}

std::shared_ptr<RobotAnimation> AnimationProvider::provideAnimationForAnimationForQueryContext(
    const QueryContext& context)
{
    // The cast gives null when the context has no question or one of another type, and both count
    // as no topic.
    const auto question = std::dynamic_pointer_cast<Question>(context.question());
    const int topic = question ? ContextAnalyzer().findContextOfQuestion(*question) : ContextAnalyzer::noTopic;
    if (topic == 2 || topic == 3)
        return provideRandomMathAnimation();
    return loopingPick(groupForTopic(topic), answerState);
}

// The state passed in is not read; the result carries answerState whatever the group.
std::shared_ptr<RobotAnimation> AnimationProvider::provideRandomAnimationFromPlistForState(const std::string& group,
                                                                                         int /*state*/)
{
    auto animation = std::make_shared<RobotAnimation>();
    animation->setAnimationState(answerState);
    animation->setShouldLoop(false);
    const std::optional<foundation::Dictionary> animations = Constants::getPlistWithName(group);
    // A missing or empty group gives an animation without a name. The test also keeps the
    // remainder below from dividing by zero.
    if (!animations || animations->empty())
        return animation;

    // The remainder keeps the index inside the group: 17 with 5 entries gives 2, the third entry.
    // The name and phases refer into the local dictionary, so they are copied out before it goes.
    const auto& [name, phases] = *(animations->begin() + static_cast<std::ptrdiff_t>(Constants::randomNumber() %
                                                                                     animations->size()));
    animation->setAnimationName(name);
    // An entry that is not a dictionary still gives its name, and the durations stay as the new
    // animation had them.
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
    // One of the fixed names, so it needs no entry in a group and its durations are set here.
    animation->setAnimationName("animateIdle");
    animation->setStartAnimationDuration(0.2f);
    animation->setEndAnimationDuration(0.2f);
    animation->setAnimationState(answerState);
    animation->setShouldLoop(false);
    return animation;
}

std::vector<std::string> AnimationProvider::allCharacterMessageNames()
{
    std::vector<std::string> names{"stopAllAnimations"};
    names.insert(names.end(), std::begin(kFixedAnimationNames), std::end(kFixedAnimationNames));
    // Shared by all the groups, so a name found in two of them is listed once, for the first.
    std::set<std::string> keys;
    for (const char* group : kCharacterAnimationGroups) {
        const std::optional<foundation::Dictionary> animations = Constants::getPlistWithName(group);
        if (!animations)
            continue;
        for (const auto& [key, phases] : *animations) {
            if (isFixedName(key))
                continue;
            // The name is tested first, so one that fails never enters the set; insert reports
            // false for a name already there.
            if (!isMethodName(key) || !keys.insert(key).second) {
                APP_LOG("animation '%s' of %s left out: not a method name, or named before", key.c_str(), group);
                continue;
            }
            // A key abc gives abcStart, abcLoop and abcEnd.
            for (const char* phase : {"Start", "Loop", "End"})
                names.push_back(key + phase);
        }
    }
    return names;
}

}  // namespace quorva
