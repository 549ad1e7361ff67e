#include "app/screens/SummarySpeaker.h"

#include "app/dialog/Settings.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

class SummarySpeakerTest : public ScreensTest {
protected:
    FakeWeb web;
};

TEST_F(SummarySpeakerTest, TheSummaryReadsSymbolsAsWords)
{
    EXPECT_EQ(SummarySpeaker::summaryText("Fish & Chips", "0.4 Miles", "1 Main St \nLeeds \n"),
              " Fish  and  Chips . Distance is 0.4 Miles . At 1 Main St \nLeeds \n .");
    EXPECT_EQ(SummarySpeaker::summaryText("Cafe@Mill", "", ""), " Cafe at Mill . Distance is  . At  .");
}

TEST_F(SummarySpeakerTest, SpeaksOnlyOnlineWithSpokenResultsOn)
{
    struct Case {
        const char* name;
        bool online;
        std::int64_t speakEntireResult;
        bool engine;
    };
    const Case cases[] = {
        {"online, results spoken", true, 1, true},
        {"online, results silent", true, 0, false},
        {"offline", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryModel model(c.online, foundation::Dictionary{{Settings::speakEntireResultKey, c.speakEntireResult}});
        SummarySpeaker speaker;
        speaker.speak("Deli", "1.0 Miles", "Main St");
        EXPECT_EQ(speaker.ttsEngine() != nullptr, c.engine);
        speaker.didReceiveResponseFromTTS(std::nullopt);
        EXPECT_EQ(speaker.queuedPlayers(), 0u) << "a piece without data is ignored";
        speaker.dropEngine();
        EXPECT_EQ(speaker.ttsEngine(), nullptr);
    }
}

}  // namespace
}  // namespace quorva::test
