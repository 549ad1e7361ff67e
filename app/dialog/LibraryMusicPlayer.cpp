/*
 * Bridges the app's player interface to the media framework's controller. Collections arrive as
 * plain objects and are cast back to LibraryCollection before their items reach the player.
 */
#include "app/dialog/LibraryMusicPlayer.h"

#include "app/dialog/MusicFinder.h"

namespace quorva {

void LibraryMusicPlayer::installSystemPlayer()
{
    // Hands over a factory, not a player, so the wrapper is made when the factory runs.
    IMusicPlayer::installIPodMusicPlayer(
        [] { return std::make_shared<LibraryMusicPlayer>(media::MusicPlayerController::iPodMusicPlayer()); });
}

void LibraryMusicPlayer::setQueueWithItemCollection(const std::shared_ptr<foundation::AnyObject>& collection)
{
    // The cast gives null for a null or foreign object, and the player's queue then stays as it
    // was.
    if (const auto library = std::dynamic_pointer_cast<LibraryCollection>(collection))
        player_->setQueueWithItemCollection(library->collection());
}

std::string LibraryMusicPlayer::describeCollection(const std::shared_ptr<foundation::AnyObject>& collection) const
{
    const auto library = std::dynamic_pointer_cast<LibraryCollection>(collection);
    if (!library)
        return "(not a library collection)";
    return library->representativeItemTitle().value_or("(untitled)") + " (" +
           std::to_string(library->collection()->count()) + " items)";
}

std::optional<std::string> LibraryMusicPlayer::nowPlayingItemTitle() const
{
    const std::optional<media::MediaItem> item = player_->nowPlayingItem();
    return item ? item->title : std::nullopt;
}

}  // namespace quorva
