/*
 * Sends spoken music requests through the request handler and compares the events its delegate
 * records, using a small library file and a recording player. One match plays at once and ends the
 * request. Several matches, or none, lead to a follow-up question, which leaves the request open
 * until it is answered or cancelled.
 */
#include "app/dialog/MusicContext.h"

#include "app/dialog/ContextHandler.h"
#include "app/dialog/MusicFinder.h"
#include "tests/app/dialog/RecordingMusicPlayer.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/dialog/TestContexts.h"
#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/media/MediaLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quorva {
namespace {

using Events = std::vector<std::string>;

class MusicContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two items are incomplete on purpose: Blue in Green has no artist and the last one has no
        // title, which the message test relies on.
        std::ofstream(folder.file("music.json")) << R"({"items": [
            {"title": "Yellow", "artist": "Coldplay", "album": "Parachutes"},
            {"title": "Parachutes", "artist": "Coldplay", "album": "Parachutes"},
            {"title": "Clocks", "artist": "Coldplay", "album": "A Rush of Blood"},
            {"title": "Halo", "artist": "Beyoncé", "album": "Fierce"},
            {"title": "Blue in Green", "album": "Kind of Blue"},
            {"artist": "Nameless", "album": "Untitled Songs"}
        ]})";
        media::MediaLibrary::setStorePath(folder.file("music.json"));
        IMusicFinder::install(std::make_shared<MusicFinder>());
        IMusicPlayer::installIPodMusicPlayer([this] { return player; });
        handler->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The installed function captures this fixture, so it must go before the fixture does.
        IMusicPlayer::installIPodMusicPlayer(nullptr);
        IMusicFinder::install(nullptr);
        media::MediaLibrary::setStorePath(folder.file("none.json"));
    }

    // Returns only the events these words caused, because the log is emptied first.
    Events say(const std::string& words)
    {
        test::events().clear();
        handler->provideInput(words);
        return test::events();
    }

    // Works only after a music request has become the main context, since the cast result is used
    // unchecked. A song without a title shows as "?".
    std::vector<std::string> listed() const
    {
        std::vector<std::string> titles;
        for (const auto& song : std::dynamic_pointer_cast<MusicContext>(delegate.mainContext)->songsArray())
            titles.push_back(song->representativeItemTitle().value_or("?"));
        return titles;
    }

    test::TemporaryDirectory folder;
    test::TemporaryModel model{true};
    std::shared_ptr<test::RecordingMusicPlayer> player = std::make_shared<test::RecordingMusicPlayer>();
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
};

TEST_F(MusicContextTest, OneMatchPlaysAtOnceAndIsShownNotSpoken)
{
    EXPECT_EQ(say("play halo"), (Events{"main context MusicContext", "finished 'Now playing Halo, by Beyoncé.' silent"}));
    EXPECT_EQ(player->nowPlayingItemTitle(), "Halo");
    EXPECT_TRUE(player->playing);
}

TEST_F(MusicContextTest, AlbumsComeFirstThenArtistsThenTitlesDuplicatesKept)
{
    say("play parachutes");
    // The album matches give Yellow and Parachutes, then the title match adds Parachutes again.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Yellow", "Parachutes", "Parachutes"}));
    // Ends the open question, so that the next words start a new request and are not taken as an
    // answer.
    say("cancel");
    say("play blue");
    // The same song twice: once through its album Kind of Blue, once through its title.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Blue in Green", "Blue in Green"}));
    say("cancel");
    // Runs of blanks are one blank to the search.
    EXPECT_EQ(say("play   kind    of blue").back(), "finished 'Now playing  Blue in Green.' silent");
}

TEST_F(MusicContextTest, SeveralMatchesAskWhichThenPlayTheChoice)
{
    EXPECT_EQ(say("play coldplay"),
              (Events{"main context MusicContext", "follow-up TrackContext asks 'I have found 3 possible matches, "
                                                   "select which one you would like to play.' and needs input"}));
    EXPECT_FALSE(player->playing);
    // The number picks from the list in library order, Yellow, Parachutes, Clocks, so "two" is
    // Parachutes.
    EXPECT_EQ(say("two"), (Events{"resolved 'Parachutes'", "finished 'Now playing Parachutes, by Coldplay.' silent"}));
    EXPECT_TRUE(player->playing);
}

TEST_F(MusicContextTest, TheMessageFollowsWhatTheSongTells)
{
    struct Case {
        const char* request;
        const char* finished;
    };
    // Without an artist the "by" part is dropped and two blanks stand before the title; without a
    // title the word "song" takes its place.
    const Case cases[] = {
        {"play kind of", "finished 'Now playing  Blue in Green.' silent"},
        {"play nameless", "finished 'Now playing song by Nameless.' silent"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(say(c.request).back(), c.finished) << c.request;
    // No match does not end the request; the same follow-up asks for a name instead of a choice.
    EXPECT_EQ(say("play nothing like it"),
              (Events{"main context MusicContext",
                      "follow-up TrackContext asks 'Please give the song or artist name or album title.' and needs input"}));
}

}  // namespace
}  // namespace quorva
