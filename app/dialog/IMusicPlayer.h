#pragma once
// The system's music player as the app model drives it. The media framework
// provides it through installIPodMusicPlayer; until then there is no player
// and music requests are only logged.

#include "Frameworks/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class IMusicPlayer {
public:
    using Provider = std::function<std::shared_ptr<IMusicPlayer>()>;

    virtual ~IMusicPlayer() = default;

    // collection is a media item collection of the media framework; the
    // player queues a collection of its items.
    virtual void setQueueWithItemCollection(const std::shared_ptr<foundation::AnyObject>& collection) = 0;
    // How the collection reads in the log.
    virtual std::string describeCollection(const std::shared_ptr<foundation::AnyObject>& collection) const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual std::optional<std::string> nowPlayingItemTitle() const = 0;

    // The system's one player; nullptr when none is installed.
    static std::shared_ptr<IMusicPlayer> iPodMusicPlayer();
    // nullptr removes the provider.
    static void installIPodMusicPlayer(Provider provider);
};

}  // namespace quorva
