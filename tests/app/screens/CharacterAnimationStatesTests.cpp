/*
 * Drives CharacterAnimationStates through numbered state changes and checks the status label, the
 * messages enqueued for the robot and the timing of the idle chain. A stage double supplies the
 * page, label and answer that the states read, a fixed random source makes the delays computable,
 * and the fixture's clock is moved by hand. Messages are seen by draining a shared queue, so each
 * read also empties it and the next check covers just what came after.
 */
#include "app/screens/CharacterAnimationStates.h"

#include "ScreensTestSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Random.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/screens/CharacterStage.h"
#include "app/speech/RobotAnimation.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace quorva::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the same number on every draw, so a delay or a text picked at random can be worked out in
// advance. The value is public so that a test can change it between draws.
class FixedRandom : public foundation::RandomSource {
public:
    explicit FixedRandom(std::uint32_t value) : value(value) {}
    std::uint32_t nextUInt32() override { return value; }
    std::uint32_t value;
};

class RecordingStage : public CharacterStage {
public:
    bool characterPageShown() const override { return pageShown; }
    std::optional<std::string> statusLabelText() const override { return label; }
    void showStatusLabel(const std::string& text) override { label = text; }
    std::shared_ptr<RobotAnimation> answerAnimation() const override { return answer; }

    bool pageShown = true;
    // Starts with the prompt and with the page shown, the two conditions the idle chain needs, so
    // a test takes one away to see the chain stay still.
    std::optional<std::string> label = CharacterAnimationStates::kPrompt;
    std::shared_ptr<RobotAnimation> answer;
};

class CharacterAnimationStatesTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        foundation::RandomSource::setCurrent(random);
        // Throws away whatever is queued before the test body runs, since the queue is not owned
        // by the fixture and the tests compare exact lists.
        takeEnqueuedObjectMessages();
    }
    void TearDown() override
    {
        // The current source is global, so it is taken back here rather than left in place for the
        // next test.
        foundation::RandomSource::setCurrent(nullptr);
        ScreensTest::TearDown();
    }
    // Draining is part of the result: a second call right after the first returns an empty list.
    std::vector<std::string> sent()
    {
        std::vector<std::string> names;
        for (const auto& message : takeEnqueuedObjectMessages()) names.push_back(message.methodName);
        return names;
    }
    // Each state change starts with "stopAllAnimations".
    long stateChangesSent()
    {
        // Reads through sent(), so the other message names of that span are discarded too and
        // cannot be checked afterwards.
        const auto names = sent();
        return std::count(names.begin(), names.end(), "stopAllAnimations");
    }

    std::shared_ptr<FixedRandom> random = std::make_shared<FixedRandom>(0);
    RecordingStage stage;
    // Declared after the stage it is built from: members are destroyed in reverse order, so the
    // stage outlives the states.
    CharacterAnimationStates states{stage};
};

TEST_F(CharacterAnimationStatesTest, EachStateShowsItsTextAndTheAnswerLeavesTheLabel)
{
    states.setAnimationState(1);
    EXPECT_EQ(stage.label, "Please say something");
    states.setAnimationState(2);
    EXPECT_EQ(stage.label, "Processing....");
    // The answer state has no text of its own, so the processing text set by state 2 has to be
    // still there.
    states.setAnimationState(3);
    EXPECT_EQ(stage.label, "Processing....");
    states.setAnimationState(7);
    EXPECT_EQ(stage.label, "Touch me to ask your question");
    EXPECT_EQ(states.animationState(), 7);
}

TEST_F(CharacterAnimationStatesTest, AnswerPlaysTheRowsAnimationOrEndsTheOldOneOnly)
{
    stage.answer = std::make_shared<RobotAnimation>();
    stage.answer->setAnimationName("happy");
    states.setAnimationState(3);
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "happyStart"));

    stage.answer = nullptr;
    states.setAnimationState(3);
    // Thirty seconds is longer than the longest idle delay, 9 + 4 = 13, so an idle change begun by
    // the answer state would turn up in the list.
    clock_->advance(30);
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "happyEnd"));
}

TEST_F(CharacterAnimationStatesTest, IdleTimerWaitsRandomModTenPlusFourSeconds)
{
    // The three values give waits of 0 + 4 = 4, 9 + 4 = 13 and 23 % 10 + 4 = 7 seconds. They cover
    // the shortest wait, the longest one and a number that has to wrap.
    for (std::uint32_t r : {0u, 9u, 23u}) {
        random->value = r;
        states.setAnimationState(0);
        stateChangesSent();
        const double seconds = r % 10 + 4;
        // Stops a hundredth of a second short, so the two checks together pin the moment of firing
        // from both sides.
        clock_->advance(seconds - 0.01);
        EXPECT_EQ(stateChangesSent(), 0) << r;
        clock_->advance(0.01);
        EXPECT_EQ(stateChangesSent(), 1) << r;
        // Ends the chain before the next value, so that no timer from this round can fire during
        // the next round's wait.
        states.stopAllTimers();
    }
}

TEST_F(CharacterAnimationStatesTest, IdleChainRunsOnlyOnTheCharacterPageWithThePromptShowing)
{
    stage.label = "Processing...";
    states.setAnimationState(0);
    // The label reads as the prompt after the change, yet no idle change follows. What counts is
    // therefore the text that stood there before the call.
    EXPECT_EQ(stage.label, "Touch me to ask your question");
    stateChangesSent();
    clock_->advance(60);
    EXPECT_EQ(stateChangesSent(), 0);

    // The label holds the prompt again from the first half, so the hidden page alone must keep the
    // chain from running.
    stage.pageShown = false;
    states.setAnimationState(0);
    stateChangesSent();
    clock_->advance(60);
    EXPECT_EQ(stateChangesSent(), 0);
}

TEST_F(CharacterAnimationStatesTest, RepeatedIdleChangeKeepsOneChainAndRecordingStopsIt)
{
    states.setAnimationState(0);
    states.setAnimationState(0);
    stateChangesSent();
    // With a random value of 0 the wait is 4 seconds. Two chains would both fire here and give a
    // count of 2.
    clock_->advance(4);
    EXPECT_EQ(stateChangesSent(), 1);

    states.setAnimationState(1);
    stateChangesSent();
    clock_->advance(60);
    EXPECT_EQ(stateChangesSent(), 0);
}

TEST_F(CharacterAnimationStatesTest, StrictIdleIsUsedOnceByTheNextIdleChange)
{
    // State 2 puts the processing text on the label, so the usual condition for the idle chain
    // does not hold when state 0 is set below.
    states.setAnimationState(2);
    clock_->advance(60);
    sent();
    states.setStrictlyShowIdle(true);
    states.setAnimationState(0);
    EXPECT_FALSE(states.strictlyShowIdle());
    clock_->advance(60);
    const auto names = sent();
    EXPECT_EQ(std::count(names.begin(), names.end(), "animateIdle"), 1);
}

TEST_F(CharacterAnimationStatesTest, ScriptedAnimationLeavesLaterStatesToStoreOnly)
{
    RobotAnimation wave;
    wave.setAnimationName("animateWave");
    states.animateRobotWithAnimation(wave);
    states.setAnimationState(1);
    clock_->advance(60);
    // Neither state 1's stopAllAnimations nor an idle change is in the list: after the scripted
    // animation a new state is kept but sends nothing.
    EXPECT_THAT(sent(), ElementsAre("animateWave"));
    EXPECT_EQ(states.animationState(), 1);
    EXPECT_TRUE(states.stopOtherAnimations());
}

TEST_F(CharacterAnimationStatesTest, StatesThatGoAwayCancelTheirIdleTimer)
{
    {
        CharacterAnimationStates shortLived{stage};
        // The stage still shows the page and the prompt, so an idle timer is pending when the
        // scope ends. Left running, it would fire into a destroyed object.
        shortLived.setAnimationState(0);
    }
    sent();
    clock_->advance(60);
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(CharacterAnimationStatesTest, ClosingLineIsTheRandomKeysTextAndNothingWithoutTheFile)
{
    random->value = 5;
    EXPECT_EQ(CharacterAnimationStates::getRandomStringForContextBasedAnimation(), "What next?");

    // The main bundle path is shared by the whole process, so it is saved here and put back after
    // the check that runs without the text file.
    const std::string bundlePath = foundation::Bundle::main().bundlePath();
    foundation::Bundle::setMainBundlePath(::testing::TempDir());
    EXPECT_EQ(CharacterAnimationStates::getRandomStringForContextBasedAnimation(), std::nullopt);
    foundation::Bundle::setMainBundlePath(bundlePath);
}

}  // namespace
}  // namespace quorva::test
