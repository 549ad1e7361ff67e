/*
 * Settles which piece of music to play, from an item picked on screen or from words. Words are
 * tried as a position in songsArray_ first and otherwise start a search whose results replace that
 * list, so a choice can take several execute calls. The status, the list message and the selection
 * view are derived from songsArray_ and songItem_.
 */
#include "app/dialog/TrackContext.h"

#include "app/dialog/SpokenList.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

bool TrackContext::execute(const foundation::Value& input)
{
    if (std::shared_ptr<IMediaItemCollection> picked = input.objectAs<IMediaItemCollection>()) {
        setSongItem(std::move(picked));
    } else if (const std::string* text = input.string(); text && !text->empty()) {
        // With no list yet, even "two" is searched for as music. With five songs it gives position
        // 2, which is index 1 below.
        const std::size_t position = songsArray_.empty() ? 0 : chosenListPosition(*text, songsArray_.size());
        if (position == 0) {
            // No list yet, or the answer names another piece of music.
            fillDataFields(*text);
        } else {
            setSongItem(songsArray_[position - 1]);
            inputResolvedToString(songItem_->representativeItemTitle().value_or(""));
        }
    }
    // Set after the branches, so a search that found exactly one song resolves the question in the
    // same call.
    setStatus(songItem_ ? 1 : 0);
    return Context::execute(input);
}

std::optional<std::string> TrackContext::messageString() const
{
    if (std::optional<std::string> list = listMessage())
        return list;
    return message();
}

ViewControllerChoice TrackContext::viewControler() const
{
    if (songsArray_.size() >= 2 && !songItem_)
        return ViewControllerChoice::selectionList(songsArray_, ViewControllerChoice::kMusicList);
    return Context::viewControler();
}

void TrackContext::fillDataFields(const std::string& text)
{
    // No match empties the list, and hasChanceToResolve then turns false.
    setSongsArray(IMusicFinder::current().findMatchingMusic(text));
    if (songsArray_.size() == 1)
        setSongItem(songsArray_.front());
}

void TrackContext::setSongsArray(MediaItemCollections songs)
{
    songsArray_ = std::move(songs);
    // With fewer than two songs there is no list message, and the message already set stays.
    if (std::optional<std::string> list = listMessage())
        setMessage(std::move(list));
}

std::optional<std::string> TrackContext::listMessage() const
{
    if (songsArray_.size() < 2)
        return std::nullopt;
    // With 20 songs, a device other than an iPad says 7, while the selection list still gets all
    // 20.
    return foundation::formatString("I have found %d possible matches, select which one you would like to play.",
                                    spokenMatchCount(songsArray_.size()));
}

}  // namespace quorva
