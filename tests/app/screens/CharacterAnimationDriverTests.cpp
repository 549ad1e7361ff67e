/*
 * Tests the order and timing of the messages the driver sends to the character. For ordinary named
 * animations, a change sends stopAllAnimations and the outgoing End; the new Start follows after
 * the outgoing animation's start duration, or at once if there was none, and the Loop comes one
 * start duration of its own later. Time passes when a test advances the clock, and sent() drains
 * the message queue, so a check covers what was sent since the previous one.
 */
#include "app/screens/CharacterAnimationDriver.h"

#include "ScreensTestSupport.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/speech/RobotAnimation.h"

#include <gmock/gmock.h>

#include <optional>

namespace quorva::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The duration is used twice: as the wait from this animation's Start to its Loop, and as the wait
// before the Start of the animation that replaces it.
std::shared_ptr<RobotAnimation> animationNamed(std::optional<std::string> name, float startSeconds)
{
    auto animation = std::make_shared<RobotAnimation>();
    animation->setAnimationName(std::move(name));
    animation->setStartAnimationDuration(startSeconds);
    return animation;
}

class CharacterAnimationDriverTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // Empties the queue first, so that messages left from before are not taken for this
        // driver's.
        takeEnqueuedObjectMessages();
    }
    // The method names sent to "Arvie" since the last call.
    std::vector<std::string> sent()
    {
        std::vector<std::string> names;
        for (const auto& message : takeEnqueuedObjectMessages()) {
            EXPECT_EQ(message.objectName, "Arvie");
            EXPECT_EQ(message.argument, "");
            names.push_back(message.methodName);
        }
        return names;
    }

    CharacterAnimationDriver driver;
};

TEST_F(CharacterAnimationDriverTest, FirstAnimationStartsAtOnceAndLoopsOnceAfterItsStart)
{
    driver.changeAnimation(animationNamed("wave", 1.5f));
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "waveStart"));
    clock_->advance(1.4);
    EXPECT_THAT(sent(), IsEmpty());
    clock_->advance(0.1);
    EXPECT_THAT(sent(), ElementsAre("waveLoop"));
    // The Loop message goes out once; half a minute more brings no repeat.
    clock_->advance(30);
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(CharacterAnimationDriverTest, NextAnimationStartsOneOutgoingStartDurationLater)
{
    driver.changeAnimation(animationNamed("wave", 1.0f));
    clock_->advance(5);
    sent();
    driver.changeAnimation(animationNamed("nod", 2.0f));
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "waveEnd"));
    // The wait is wave's 1 second and not nod's 2: nothing at 0.99, nodStart at 1.00, and nodLoop
    // 2 seconds after that.
    clock_->advance(0.99);
    EXPECT_THAT(sent(), IsEmpty());
    clock_->advance(0.01);
    EXPECT_THAT(sent(), ElementsAre("nodStart"));
    clock_->advance(2.0);
    EXPECT_THAT(sent(), ElementsAre("nodLoop"));
}

TEST_F(CharacterAnimationDriverTest, FixedNamesGoAloneWithoutEndAndStartAfterTheirOwnDuration)
{
    // A fixed name is sent as it stands, with no Start, Loop or End added to it.
    driver.changeAnimation(CharacterAnimationDriver::provideStrictIdleAnimation());
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "animateIdle"));
    clock_->advance(10);
    EXPECT_THAT(sent(), IsEmpty());
    driver.changeAnimation(animationNamed("nod", 1.0f));
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations"));
    // The step after the idle animation comes at about 0.2 seconds: nothing at 0.19, nodStart by
    // 0.21. nod's own duration of 1 second plays no part in this wait.
    clock_->advance(0.19);
    EXPECT_THAT(sent(), IsEmpty());
    clock_->advance(0.02);
    EXPECT_THAT(sent(), ElementsAre("nodStart"));
}

TEST_F(CharacterAnimationDriverTest, ChangeWithinAStartPhaseNeverLoopsBeforeStartingNorStartsTwice)
{
    driver.changeAnimation(animationNamed("wave", 1.0f));
    driver.changeAnimation(animationNamed("nod", 1.0f));
    // A change replaces the step that is still pending. nod gets an End although its Start was not
    // sent, and after this third change shrug's steps are what remains: Start after nod's 1 second
    // and Loop 1 second later.
    driver.changeAnimation(animationNamed("shrug", 1.0f));
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "waveStart", "stopAllAnimations", "waveEnd",
                                    "stopAllAnimations", "nodEnd"));
    clock_->advance(10);
    EXPECT_THAT(sent(), ElementsAre("shrugStart", "shrugLoop"));
}

TEST_F(CharacterAnimationDriverTest, StopAllTimersDropsThePendingStepSilently)
{
    driver.changeAnimation(animationNamed("wave", 1.0f));
    driver.changeAnimation(animationNamed("nod", 1.0f));
    sent();
    // nodStart is pending at this point, and dropping it also means that no nodLoop can follow.
    driver.stopAllTimers();
    clock_->advance(10);
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(CharacterAnimationDriverTest, NamelessAnimationSendsNoPhaseButKeepsItsTimers)
{
    driver.changeAnimation(animationNamed(std::nullopt, 0));
    driver.changeAnimation(animationNamed("", 0));
    driver.changeAnimation(animationNamed("nod", 1.0f));
    // Neither a missing nor an empty name produces a bare phase word. Their duration of 0 makes
    // nodStart due without a wait, and advancing by 0 lets such a timer run, while nodLoop is
    // still a second away.
    clock_->advance(0);
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "stopAllAnimations", "stopAllAnimations", "nodStart"));
}

TEST_F(CharacterAnimationDriverTest, ChangingToNothingEndsTheOldOneAndStartsNothing)
{
    driver.changeAnimation(animationNamed("wave", 1.0f));
    // Besides ending wave, this drops its pending Loop: the 10 seconds that follow bring no
    // waveLoop.
    driver.changeAnimation(nullptr);
    clock_->advance(10);
    EXPECT_THAT(sent(), ElementsAre("stopAllAnimations", "waveStart", "stopAllAnimations", "waveEnd"));
    EXPECT_EQ(driver.animation(), nullptr);
}

TEST_F(CharacterAnimationDriverTest, DriverThatGoesAwayCancelsItsPendingStep)
{
    {
        CharacterAnimationDriver shortLived;
        shortLived.changeAnimation(animationNamed("wave", 1.0f));
    }
    // Discards what was sent inside the scope, so that a waveLoop from the destroyed driver would
    // stand out below.
    sent();
    clock_->advance(10);
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(CharacterAnimationDriverTest, TappingAnimationsKnockOnceAfterTheirDelay)
{
    struct Case {
        const char* name;
        double delay;
        const char* sound;
    };
    for (const Case& tapping : {Case{"animateTapping1", 1.04, "knocking1"}, Case{"animateTapping2", 0.98, "knocking177"}}) {
        std::vector<std::string> knocks;
        driver.setKnock([&knocks](const char* sound) { knocks.emplace_back(sound); });
        driver.changeAnimation(animationNamed(tapping.name, 0));
        clock_->advance(0.5);
        driver.changeAnimation(animationNamed(tapping.name, 0));
        // For a delay of 1.04 this reaches 0.5 + 0.53 = 1.03, just short of the first knock. One
        // knock for each change would fall at 1.04 and 1.54, both before the 3.03 reached next, so
        // a single entry shows that the repeated change adds none.
        clock_->advance(tapping.delay - 0.51);
        EXPECT_THAT(knocks, IsEmpty()) << tapping.name;
        clock_->advance(2);
        EXPECT_THAT(knocks, ElementsAre(tapping.sound)) << tapping.name;
        // The knock function refers to this round's local list, so nothing may be left pending
        // when the round ends.
        driver.changeAnimation(nullptr);
        clock_->advance(2);
    }
}

TEST_F(CharacterAnimationDriverTest, StopAllTimersSilencesAPendingKnock)
{
    int knocks = 0;
    driver.setKnock([&knocks](const char*) { ++knocks; });
    driver.changeAnimation(animationNamed("animateTapping1", 0));
    // Stops the knock along with the animation steps; the 5 seconds that follow are well past the
    // 1.04 it would have taken.
    driver.stopAllTimers();
    clock_->advance(5);
    EXPECT_EQ(knocks, 0);
}

}  // namespace
}  // namespace quorva::test
