/*
 * Carries a music request from the spoken words to playback. populateData() searches the library
 * and plays a single match at once; otherwise songItem_ stays empty and createNewSubContext()
 * builds a track question. The choice comes back through setDataFields(), which ends in the same
 * playSong(). An empty songItem_ thus means that the request is still open, and the question, the
 * view and playback all depend on it.
 */
#include "app/dialog/MusicContext.h"

#include "app/dialog/IMusicPlayer.h"
#include "app/dialog/Model.h"
#include "app/dialog/SpokenList.h"
#include "app/dialog/TrackContext.h"
#include "app/host/AppController.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

void MusicContext::populateData(const std::string& instruction)
{
    APP_LOG("string to search......%s", instruction.c_str());
    if (instruction.empty())
        return;
    songsArray_ = IMusicFinder::current().findMatchingMusic(stripExtraSpaceFromString(instruction));
    // The finder keeps duplicates, so one song whose album and title both match counts as two and
    // leads to a question.
    if (songsArray_.size() == 1) {
        songItem_ = songsArray_.front();
        playSong();
    }
}

// Returns null once a song is set, as nothing is left to ask. With no match the question asks for
// a name; with several it states how many were found.
std::shared_ptr<Context> MusicContext::createNewSubContext()
{
    if (songItem_)
        return nullptr;
    auto question = std::make_shared<TrackContext>();
    question->setSongsArray(songsArray_);
    question->setMessage(songsArray_.empty()
                             ? "Please give the song or artist name or album title."
                             : foundation::formatString("I have found %d possible matches, select which one you would "
                                                        "like to play.",
                                                        spokenMatchCount(songsArray_.size())));
    APP_LOG("Track context  created");
    // shared_from_this() needs this context to be owned by a shared_ptr already.
    question->setParentContext(shared_from_this());
    return question;
}

void MusicContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    // Other kinds of sub-context are ignored. A track question answered without a song clears
    // songItem_, and playSong() then returns at once.
    if (const auto* track = dynamic_cast<const TrackContext*>(subContext.get())) {
        songItem_ = track->songItem();
        songsArray_ = track->songsArray();
        playSong();
    }
}

void MusicContext::receivedConfirmation(bool confirmed)
{
    // A yes needs no action here; only a refusal changes the message.
    if (!confirmed)
        setMessage("Play back cancelled");
}

ViewControllerChoice MusicContext::viewControler() const
{
    // The list shows only while a choice is open, that is with two or more matches and no song
    // yet.
    if (!songItem_ && songsArray_.size() > 1)
        return ViewControllerChoice::selectionList(songsArray_, ViewControllerChoice::kMusicList);
    return Context::viewControler();
}

void MusicContext::playSong()
{
    if (!songItem_)
        return;
    model_ = AppController::currentModel();
    const std::optional<std::string> title = songItem_->representativeItemTitle();
    const std::optional<std::string> artist = songItem_->representativeItemArtist();
    if (model_) {
        // Has to come before musicPlayer() is read, since playMusic() fetches the player. It
        // leaves the player paused, hence the play() after it.
        model_->playMusic(songItem_);
        if (const std::shared_ptr<IMusicPlayer>& player = model_->musicPlayer())
            player->play();
    }
    APP_LOG("song playing......=%s", title.value_or("(null)").c_str());
    APP_LOG("song playing......=%s", artist.value_or("(null)").c_str());
    song_ = title;
    artist_ = artist;
    // The wording follows what the library knows about the song. With neither title nor artist the
    // earlier message stays.
    if (title && artist)
        setMessage("Now playing " + *title + ", by " + *artist + ".");
    else if (title)
        setMessage("Now playing  " + *title + ".");
    else if (artist)
        setMessage("Now playing song by " + *artist + ".");
    const std::shared_ptr<IMusicPlayer> player = model_ ? model_->musicPlayer() : nullptr;
    APP_LOG("song playing=%s", player ? player->nowPlayingItemTitle().value_or("(null)").c_str() : "(null)");
}

std::string MusicContext::stripExtraSpaceFromString(const std::string& text)
{
    std::string collapsed;
    for (const char c : text) {
        // Only blanks are collapsed; a tab or line end inside the text stays. "  play   jazz "
        // first becomes " play jazz " and is then trimmed to "play jazz". The test for empty
        // guards back().
        if (c != ' ' || collapsed.empty() || collapsed.back() != ' ')
            collapsed.push_back(c);
    }
    return foundation::trimming(collapsed, foundation::CharacterSet::WhitespaceAndNewlines);
}

}  // namespace quorva
