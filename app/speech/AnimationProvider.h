#pragma once
// Chooses the character's animation: for a dialog state (0 idle, 1 listening,
// 2 thinking, 4 talking), and for an answered question by its topic. Each
// choice is a random pick from a named group of the bundle
// ("<group>.plist": animation name -> {"Start": seconds, "End": seconds}).
//
// Now and then an idle request gives a tapping animation instead: after ten
// idle picks in a row, whenever the prioritized random number is not 0. The
// count is shared by every caller. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace quorva {

class Context;
class QueryContext;
class RobotAnimation;

class AnimationProvider {
public:
    static constexpr int idleState = 0;
    static constexpr int recordingState = 1;
    static constexpr int thinkingState = 2;
    static constexpr int answerState = 3;
    static constexpr int talkingState = 4;

    // Nothing for state 3 (the answer's animation comes from its context) and
    // for any state not listed above.
    static std::shared_ptr<RobotAnimation> provideAnimationForAnimationState(int state);
    // The mood of the question's topic, or talking when it has none.
    static std::shared_ptr<RobotAnimation> provideAnimationForAnimationForQueryContext(const QueryContext& context);
    // A group that is missing or empty gives an animation without a name and
    // with zero durations. The state does not change the pick: every
    // animation picked here is in state 3.
    static std::shared_ptr<RobotAnimation> provideRandomAnimationFromPlistForState(const std::string& group,
                                                                                 int state);
    static std::shared_ptr<RobotAnimation> provideRandomMathAnimation();
    // The fixed "animateIdle", briefly, for a music action.
    static std::shared_ptr<RobotAnimation> provideAnimationForAnimationForMusicContext(const Context& context);

    // Every message the character script must answer, each once: "stopAllAnimations",
    // the four fixed names, then for each animation group in order and each key
    // in its plist's order the key with "Start", "Loop" and "End" (a key that is
    // a fixed name gives only that name). Keys that are empty, not identifiers
    // or already named are left out with a log line.
    static std::vector<std::string> allCharacterMessageNames();
};

}  // namespace quorva
