// The character's cue files we ship in data/bundle. The analyzer takes topic
// names and keywords exactly as they stand between the commas, and the
// character script knows an animation by the stem of its Start, Loop and End
// methods, so a stray blank, a final line break or a name the script cannot
// carry silently loses a cue.

#include "app/dialog/Constants.h"
#include "app/speech/AnimationProvider.h"
#include "app/speech/ContextAnalyzer.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace quorva {
namespace {

class ShippedCueFiles : public ::testing::Test {
protected:
    void SetUp() override { foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle"); }
    void TearDown() override { foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath()); }

    // The comma-separated entries of "<name>.txt", each checked to be usable
    // as it stands.
    static std::vector<std::string> listedEntries(const std::string& name)
    {
        const std::optional<std::string> text = foundation::Bundle::main().textForResource(name, "txt");
        EXPECT_TRUE(text) << name << ".txt is missing";
        if (!text)
            return {};
        const std::vector<std::string> entries = foundation::componentsSeparatedByString(*text, ",");
        for (const std::string& entry : entries) {
            EXPECT_FALSE(entry.empty()) << "an empty entry in " << name;
            if (entry.empty())
                continue;
            EXPECT_FALSE(std::isspace(static_cast<unsigned char>(entry.front())) ||
                         std::isspace(static_cast<unsigned char>(entry.back())))
                << '"' << entry << "\" in " << name << " can never match";
        }
        return entries;
    }
};

TEST_F(ShippedCueFiles, EveryTopicHasACodeAndKeywords)
{
    const std::vector<std::string> topics = listedEntries("Contexts");
    EXPECT_FALSE(topics.empty());
    const ContextAnalyzer analyzer;
    for (const std::string& topic : topics) {
        EXPECT_NE(analyzer.stringToContextType(topic), ContextAnalyzer::noTopic) << topic;
        EXPECT_FALSE(listedEntries(topic).empty()) << topic;
    }
}

TEST_F(ShippedCueFiles, EveryAnimationGroupNamesScriptStemsWithBothPhases)
{
    const char* const groups[] = {
        "Idle",          "TappingAnimations",    "Recording",          "Thinking",
        "Talking",       "WeatherAnimations",    "MathematicalAnimations", "AgreeingAnimations",
        "DisAgreeingAnimations", "LocalAnimations", "ArtisticAnimations", "LaughingAnimations",
        "AstroAnimations", "LoveAnimations",
    };
    for (const char* group : groups) {
        SCOPED_TRACE(group);
        const std::optional<foundation::Dictionary> animations = Constants::getPlistWithName(group);
        ASSERT_TRUE(animations);
        EXPECT_FALSE(animations->empty());
        for (const auto& [name, phases] : *animations) {
            SCOPED_TRACE(name);
            // "<name>Start" must be a method name of the script.
            ASSERT_FALSE(name.empty());
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(name.front())));
            for (const char c : name)
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_');
            const foundation::Dictionary* durations = phases.dictionary();
            ASSERT_NE(durations, nullptr);
            EXPECT_GT(durations->get("Start").doubleValue(), 0.0);
            EXPECT_GT(durations->get("End").doubleValue(), 0.0);
        }
    }
}

// The stop, the four fixed names and three phases of each of the 30 shipped
// animations, each once.
TEST_F(ShippedCueFiles, TheCharacterAnswers95DistinctMessages)
{
    const std::vector<std::string> names = AnimationProvider::allCharacterMessageNames();
    EXPECT_EQ(names.size(), 95u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(ShippedCueFiles, EveryIntroductionSentenceHasTextAndAShippedAnimationGroup)
{
    const std::optional<foundation::Dictionary> sentences = Constants::getPlistWithName("Indroduction_Animation");
    ASSERT_TRUE(sentences);
    EXPECT_FALSE(sentences->empty());
    for (const auto& [key, value] : *sentences) {
        SCOPED_TRACE(key);
        const foundation::Dictionary* sentence = value.dictionary();
        ASSERT_NE(sentence, nullptr);
        EXPECT_TRUE(sentence->get("index").integerValue() >= 0);
        EXPECT_FALSE(sentence->get("Text").stringOr().empty());
        const std::optional<foundation::Dictionary> group =
            Constants::getPlistWithName(sentence->get("Animation").stringOr());
        EXPECT_TRUE(group && !group->empty());
    }
}

}  // namespace
}  // namespace quorva
