/*
 * Exercises AnimationProvider by asking it for animations by dialog state, by answered query and
 * for music, and by listing the message names made from its groups. The fixture fills a temporary
 * bundle with one animation per group and one keyword per topic, so the name that comes back tells
 * which group was drawn from. Picks depend on a process-wide random source, which the tests
 * replace by a constant. The provider is called through static functions and its idle count
 * outlives a test, so a test that depends on the count must first bring it to a known point.
 */
#include "app/speech/AnimationProvider.h"

#include "app/answers/Answer.h"
#include "app/answers/Question.h"
#include "app/dialog/QueryContext.h"
#include "app/dialog/WolframContext.h"
#include "app/speech/RobotAnimation.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/PropertyList.h"
#include "Frameworks/foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorva {
namespace {

// Always the same number: 9 makes every prioritized pass count, 0 none.
class ConstantRandom final : public foundation::RandomSource {
public:
    explicit ConstantRandom(std::uint32_t number) : number_(number) {}
    std::uint32_t nextUInt32() override { return number_; }

private:
    std::uint32_t number_;
};

// The end time is twice the start time, so 0.5 gives Start 0.5 and End 1.0. The two differ for
// every non-zero value, and a mix-up of the keys would show in the durations.
foundation::Dictionary group(std::initializer_list<std::pair<const char*, double>> startsAndEnds)
{
    foundation::Dictionary animations;
    for (const auto& [name, seconds] : startsAndEnds)
        animations.set(name, foundation::Dictionary{{"Start", seconds}, {"End", seconds * 2}});
    return animations;
}

class AnimationProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fourteen groups serve ten topics and four dialog uses. There is no group for Financial:
        // its questions are expected to play "count" from MathematicalAnimations. The name lists
        // in the tests below rely on this order, Idle first and Love last.
        const std::pair<const char*, const char*> groups[] = {
            {"Idle", "idleLook"},         {"TappingAnimations", "tapGlass"}, {"Recording", "listen"},
            {"Thinking", "think"},        {"Talking", "talk"},               {"WeatherAnimations", "umbrella"},
            {"MathematicalAnimations", "count"}, {"AgreeingAnimations", "nod"}, {"DisAgreeingAnimations", "shake"},
            {"LocalAnimations", "point"}, {"ArtisticAnimations", "paint"},   {"LaughingAnimations", "laugh"},
            {"AstroAnimations", "stargaze"}, {"LoveAnimations", "blush"},
        };
        // With a single entry per group the pick does not depend on the random number, since any
        // number modulo 1 is 0. Tests that care about the number overwrite a group with more
        // entries.
        for (const auto& [name, animation] : groups)
            bundle.writePlist(name, group({{animation, 0.5}}));
        // The topics are named here, and the keywords of a topic stand in a text file of the same
        // name, written by the loop below. A topic added to one place needs the other as well.
        bundle.writeFile("Contexts.txt", "Weather,Financial,Mathematical,Agreeing,Disagreeing,LocalInformation,"
                                         "Artistic,Laughing,Astrophysics,Love");
        const std::pair<const char*, const char*> keywords[] = {
            {"Weather", "rain"},       {"Financial", "stocks"},  {"Mathematical", "plus"}, {"Agreeing", "yes"},
            {"Disagreeing", "never"},  {"LocalInformation", "nearby"}, {"Artistic", "painting"},
            {"Laughing", "haha"},      {"Astrophysics", "galaxy"}, {"Love", "love"},
        };
        for (const auto& [topic, keyword] : keywords)
            bundle.writeFile(std::string(topic) + ".txt", keyword);
        // With 0 the lucky draw fails, so a test that does not choose its own number gets no
        // tapping animation in place of an idle one.
        useRandom(0);
    }
    void TearDown() override
    {
        // The random source and the question maker are static settings that outlast the fixture.
        // Without these two calls the next test would inherit the constant number and the maker.
        foundation::RandomSource::setCurrent(nullptr);
        QueryContext::setQuestionMaker(nullptr);
    }

    static void useRandom(std::uint32_t number)
    {
        foundation::RandomSource::setCurrent(std::make_shared<ConstantRandom>(number));
    }

    test::TemporaryBundle bundle;
};

TEST_F(AnimationProviderTest, EachDialogStateHasItsGroup)
{
    // State 0 has a test of its own because its result depends on the shared idle count.
    struct Case {
        int state;
        const char* name;
        bool loops;
    };
    for (const Case& c : {Case{1, "listen", false}, Case{2, "think", true}, Case{4, "talk", true}}) {
        const std::shared_ptr<RobotAnimation> animation = AnimationProvider::provideAnimationForAnimationState(c.state);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->animationName(), c.name);
        EXPECT_EQ(animation->shouldLoop(), c.loops);
        // The state reported is 3 for all three requests, whichever of 1, 2 or 4 was asked for. It
        // is not an echo of the argument.
        EXPECT_EQ(animation->animationState(), 3);
        EXPECT_EQ(animation->startAnimationDuration(), 0.5f);
        EXPECT_EQ(animation->endAnimationDuration(), 1.0f);
    }
    // A state without a group gives no object at all, unlike a known group without entries, which
    // gives an animation without a name.
    for (const int state : {3, 5, 7, -1})
        EXPECT_EQ(AnimationProvider::provideAnimationForAnimationState(state), nullptr) << state;
}

TEST_F(AnimationProviderTest, APickTakesTheEntryAtTheRandomNumberModuloTheCount)
{
    // 4 modulo 3 is 1, which is "scratch", and 6 modulo 3 is 0, which is "ponder". Sorted by name
    // the list would be frown, ponder, scratch and number 4 would give "ponder", so the test also
    // needs the entries to keep the order in which they were written.
    bundle.writePlist("Thinking", group({{"ponder", 1}, {"scratch", 2}, {"frown", 3}}));
    useRandom(4);
    EXPECT_EQ(AnimationProvider::provideAnimationForAnimationState(2)->animationName(), "scratch");
    useRandom(6);
    EXPECT_EQ(AnimationProvider::provideAnimationForAnimationState(2)->animationName(), "ponder");
}

TEST_F(AnimationProviderTest, AMissingOrEmptyGroupGivesANamelessAnimation)
{
    bundle.writePlist("Thinking", foundation::Dictionary{});
    bundle.writeFile("Talking.plist", "not a property list");
    // A number other than 0 matters little to the result, but the empty group has to be caught
    // before the modulo, because a remainder by a count of zero is undefined.
    useRandom(7);
    // The three names stand for three cases: a property list without entries, a file that cannot
    // be parsed, and a file that does not exist. All give an object whose name is unset and whose
    // durations are 0.
    for (const char* name : {"Thinking", "Talking", "Nowhere"}) {
        const std::shared_ptr<RobotAnimation> animation = AnimationProvider::provideRandomAnimationFromPlistForState(name, 2);
        EXPECT_FALSE(animation->animationName()) << name;
        EXPECT_EQ(animation->startAnimationDuration(), 0.0f);
        EXPECT_EQ(animation->endAnimationDuration(), 0.0f);
        EXPECT_EQ(animation->animationState(), 3);
    }
}

TEST_F(AnimationProviderTest, AfterTenIdlePicksALuckyDrawTapsInstead)
{
    // 9s sum to 90 on every pass, so the prioritized number is never 0.
    useRandom(9);
    // The count is shared: idle until the first tap brings it back to zero.
    int picks = 0;
    // The call in the condition is itself a pick and advances the count. At most ten idle picks
    // may come before the tap, whatever count earlier tests left behind; an eleventh ends the test
    // instead of looping on.
    while (AnimationProvider::provideAnimationForAnimationState(0)->animationName() != "tapGlass")
        ASSERT_LT(++picks, 11);

    // The tap found above set the count to zero, so exactly ten idle picks follow and the eleventh
    // request is the one that taps.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(AnimationProvider::provideAnimationForAnimationState(0)->animationName(), "idleLook") << i;
    const foundation::LogCapture log;
    const std::shared_ptr<RobotAnimation> tapping = AnimationProvider::provideAnimationForAnimationState(0);
    EXPECT_EQ(tapping->animationName(), "tapGlass");
    EXPECT_TRUE(tapping->shouldLoop());
    EXPECT_TRUE(log.contains("Showing tapping animation"));

    // The tap has reset the count again. After ten picks a tap would be due, but with 0 the draw
    // fails each time, so thirty picks in a row stay idle.
    useRandom(0);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(AnimationProvider::provideAnimationForAnimationState(0)->animationName(), "idleLook") << i;
}

TEST_F(AnimationProviderTest, AnAnsweredQueryPlaysTheMoodOfItsTopic)
{
    // The maker has to be set before initWithInstruction, which obtains the question through it.
    // Without it the context has no question and every case would end in "talk".
    QueryContext::setQuestionMaker(
        [](IPondraQuestionDelegate* delegate) { return std::make_shared<Question>(delegate); });
    // The last case holds none of the keywords and falls back to the Talking group. "stocks today"
    // and "two plus two" share one group.
    const std::pair<const char*, const char*> cases[] = {
        {"will it rain", "umbrella"},        {"stocks today", "count"},     {"two plus two", "count"},
        {"yes", "nod"},                      {"never", "shake"},            {"anything nearby", "point"},
        {"a painting", "paint"},             {"haha", "laugh"},             {"the galaxy", "stargaze"},
        {"love", "blush"},                   {"what time is it", "talk"},
    };
    for (const auto& [text, name] : cases) {
        auto context = std::make_shared<WolframContext>();
        context->initWithInstruction(text);
        const std::shared_ptr<RobotAnimation> animation =
            AnimationProvider::provideAnimationForAnimationForQueryContext(*context);
        EXPECT_EQ(animation->animationName(), name) << text;
        EXPECT_TRUE(animation->shouldLoop());
    }

    // The answer turns an unremarkable question into laughter.
    auto context = std::make_shared<WolframContext>();
    context->initWithInstruction("what time is it");
    auto answer = std::make_shared<Answer>();
    answer->setAnswerString("haha, it is late");
    // The cast is needed to reach setAnswer on the concrete Question that the maker above created.
    // The same text gave "talk" in the table, so the change to "laugh" comes from the answer
    // alone.
    std::dynamic_pointer_cast<Question>(context->question())->setAnswer(answer);
    EXPECT_EQ(AnimationProvider::provideAnimationForAnimationForQueryContext(*context)->animationName(), "laugh");
}

// No maker is set here, so the context holds no question. The instruction "love" would give
// "blush" with one, which shows that the topic is read from the question and not from the
// instruction.
TEST_F(AnimationProviderTest, AQueryWithoutAQuestionTalks)
{
    auto context = std::make_shared<WolframContext>();
    context->initWithInstruction("love");
    EXPECT_EQ(AnimationProvider::provideAnimationForAnimationForQueryContext(*context)->animationName(), "talk");
}

TEST_F(AnimationProviderTest, MusicGetsABriefFixedIdle)
{
    const Context context;
    const std::shared_ptr<RobotAnimation> animation = AnimationProvider::provideAnimationForAnimationForMusicContext(context);
    // None of the fixture's groups holds this name, so the animation does not come from a draw.
    // Start and end take the same 0.2 seconds.
    EXPECT_EQ(animation->animationName(), "animateIdle");
    EXPECT_EQ(animation->startAnimationDuration(), 0.2f);
    EXPECT_EQ(animation->endAnimationDuration(), 0.2f);
    EXPECT_EQ(animation->animationState(), 3);
    EXPECT_FALSE(animation->shouldLoop());
}

TEST_F(AnimationProviderTest, TheCharacterMessagesFollowTheGroupsInOrder)
{
    // Five fixed names come first, then Start, Loop and End for each key, group after group. The
    // fifteen entries checked are the five fixed ones, nine for Idle, TappingAnimations and
    // Recording, and the first one of Thinking.
    const std::vector<std::string> expected{
        "stopAllAnimations", "animateIdle",   "animateNothing", "animateTapping1", "animateTapping2",
        "idleLookStart",     "idleLookLoop",  "idleLookEnd",    "tapGlassStart",   "tapGlassLoop",
        "tapGlassEnd",       "listenStart",   "listenLoop",     "listenEnd",       "thinkStart",
    };
    const std::vector<std::string> names = AnimationProvider::allCharacterMessageNames();
    ASSERT_EQ(names.size(), 5u + 3u * 14u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 15), expected);
    EXPECT_EQ(names.back(), "blushEnd");
}

// A key the script cannot carry, or one named before, would leave a message
// without its method: it is left out and logged; a fixed name stays single.
TEST_F(AnimationProviderTest, KeysWithoutAMethodNameAreLeftOutAndLogged)
{
    // Of these six keys only "idleLook" and "_sway2" survive: a leading underscore and a later
    // digit are accepted, a leading digit, a blank or an empty key is not.
    bundle.writePlist("Idle", group({{"idleLook", 0.5}, {"", 0.5}, {"9lives", 0.5}, {"two words", 0.5},
                                     {"animateIdle", 0.5}, {"_sway2", 0.5}}));
    bundle.writePlist("Talking", group({{"idleLook", 0.5}, {"talk", 0.5}}));
    foundation::LogCapture log;
    const std::vector<std::string> names = AnimationProvider::allCharacterMessageNames();
    // The fixture's fourteen keys and "_sway2" make fifteen, with three messages each. The second
    // "idleLook", under Talking, adds nothing.
    ASSERT_EQ(names.size(), 5u + 3u * 15u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "animateIdle"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "idleLookStart"), 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "_sway2Loop"), names.end());
    // Five keys drop out, four from Idle and one from Talking, but four lines are expected, so one
    // of them is left out without a log line.
    EXPECT_EQ(log.lines().size(), 4u) << log.text();
    EXPECT_TRUE(log.contains("'two words' of Idle"));
    EXPECT_TRUE(log.contains("'idleLook' of Talking"));
}

}  // namespace
}  // namespace quorva
