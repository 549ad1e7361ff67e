/*
 * Checks how a TrackContext question turns spoken words or a picked item into one song. The
 * fixture installs a finder whose result count depends only on the text, and makes each question
 * through a FollowUpParent tied to a real handler, so no music library is needed. Questions are
 * filled or executed directly and then read back; the searches the finder remembered show whether
 * an answer was taken as a position or as new words.
 */
#include "app/dialog/TrackContext.h"

#include "app/dialog/ContextHandler.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/FollowUpParent.h"
#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

struct Song final : IMediaItemCollection {
    explicit Song(std::string title) : title(std::move(title)) {}
    std::optional<std::string> representativeItemTitle() const override { return title; }
    std::string title;
};

// Finds "<text> 1" ... "<text> n" for a text that names n songs ("nine" names
// nine, "one" one), and remembers every search.
struct CountingFinder final : IMusicFinder {
    MediaItemCollections findMatchingMusic(const std::string& text) const override
    {
        searches->push_back(text);
        const int count = text == "nine" ? 9 : text == "one" ? 1 : 0;
        MediaItemCollections songs;
        for (int i = 1; i <= count; ++i)
            songs.push_back(std::make_shared<Song>(text + " " + std::to_string(i)));
        return songs;
    }
    // Held through a pointer so that the const search method can still append to it, and the tests
    // can clear it.
    std::shared_ptr<std::vector<std::string>> searches = std::make_shared<std::vector<std::string>>();
};

class TrackContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IMusicFinder::install(finder);
        parent->setContextHandler(handler);
        handler->setDelegate(&delegate);
        test::events().clear();
    }
    void TearDown() override
    {
        // Both are static installs. The device is cleared too, because one test puts an iPad in
        // place.
        IMusicFinder::install(nullptr);
        IDeviceCapabilities::install(nullptr);
    }

    std::string chosenTitle(const TrackContext& question) const
    {
        return question.songItem() ? *question.songItem()->representativeItemTitle() : "none";
    }

    std::shared_ptr<CountingFinder> finder = std::make_shared<CountingFinder>();
    std::shared_ptr<test::FollowUpParent> parent = std::make_shared<test::FollowUpParent>();
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
};

TEST_F(TrackContextTest, ListMessageNamesAtMostSevenOnAPhoneAndFifteenOnAnIPad)
{
    const auto question = parent->makeFollowUp<TrackContext>();
    question->setMessage("Which song?");
    EXPECT_EQ(question->messageString(), "Which song?");

    question->fillDataFields("nine");
    // All nine finds are kept; only the number in the message is capped, so nine finds read as 7
    // on a phone.
    EXPECT_EQ(question->songsArray().size(), 9u);
    EXPECT_EQ(question->messageString(), "I have found 7 possible matches, select which one you would like to play.");
    EXPECT_EQ(question->message(), question->messageString());
    EXPECT_TRUE(question->hasChanceToResolve());

    // The cap follows the device present when the message is asked for: the same question now says
    // 9, which is within the tablet's fifteen.
    test::FakeDevice iPad;
    iPad.pad = true;
    iPad.install();
    EXPECT_EQ(question->messageString(), "I have found 9 possible matches, select which one you would like to play.");
}

TEST_F(TrackContextTest, AnswersPickByPositionOrSearchAgain)
{
    struct Case {
        const char* answer;
        std::string chosen;
        std::vector<std::string> searches;
    };
    // Searching for "one" would find the song "one 1", so getting "nine 1" with no second search
    // shows that a position is tried before a search.
    const Case cases[] = {
        {"seven", "nine 7", {"nine"}},
        {"the first one", "nine 1", {"nine"}},  // the last word decides
        {"8", "none", {"nine", "8"}},           // beyond the seven offered
        {"one", "nine 1", {"nine"}},
    };
    for (const Case& c : cases) {
        // The finder and the event list are shared by all the cases, so each starts from empty
        // ones.
        finder->searches->clear();
        test::events().clear();
        const auto question = parent->makeFollowUp<TrackContext>();
        question->fillDataFields("nine");
        question->execute(c.answer);
        EXPECT_EQ(chosenTitle(*question), c.chosen) << c.answer;
        EXPECT_EQ(*finder->searches, c.searches) << c.answer;
        // Status 1 goes with a chosen song; the question for "8" stays at 0, as its search found
        // nothing.
        EXPECT_EQ(question->status(), c.chosen == "none" ? 0 : 1) << c.answer;
        // The screen shows the chosen title as the user's words.
        if (c.chosen != "none") {
            ASSERT_FALSE(test::events().empty());
            EXPECT_EQ(test::events().front(), "resolved '" + c.chosen + "'") << c.answer;
        }
    }
}

TEST_F(TrackContextTest, SingleFindOrPickedSongIsChosenAtOnce)
{
    auto question = parent->makeFollowUp<TrackContext>();
    // This question has no list yet, so "one" cannot be a position and is searched for instead;
    // the single find needs no further answer.
    EXPECT_TRUE(question->execute("one"));
    EXPECT_EQ(chosenTitle(*question), "one 1");
    EXPECT_EQ(question->songsArray().size(), 1u);

    question = parent->makeFollowUp<TrackContext>();
    EXPECT_TRUE(question->execute(std::make_shared<Song>("Picked")));
    EXPECT_EQ(chosenTitle(*question), "Picked");
    EXPECT_EQ(finder->searches->size(), 1u);  // a picked song needs no search

    // Nothing found and nothing to offer: the parent refuses the words.
    question = parent->makeFollowUp<TrackContext>();
    EXPECT_FALSE(question->execute("unknown band"));
    EXPECT_FALSE(question->execute(""));
}

}  // namespace
}  // namespace quorva
