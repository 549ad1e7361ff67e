#pragma once
// How the dialog engine searches the music library: the music action
// installs the real finder; until then nothing is ever found.

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

// A piece of music the user can pick (an album, an artist's songs, a song);
// it travels as the picked object when chosen on the screen.
class IMediaItemCollection : public foundation::AnyObject {
public:
    // The title of the collection's representative song.
    virtual std::optional<std::string> representativeItemTitle() const = 0;
    // Its artist; nothing when unknown.
    virtual std::optional<std::string> representativeItemArtist() const { return std::nullopt; }
};

using MediaItemCollections = std::vector<std::shared_ptr<IMediaItemCollection>>;

class IMusicFinder {
public:
    virtual ~IMusicFinder() = default;

    virtual MediaItemCollections findMatchingMusic(const std::string& text) const = 0;

    static const IMusicFinder& current();
    // nullptr restores the finder that finds nothing.
    static void install(std::shared_ptr<const IMusicFinder> finder);
};

}  // namespace quorva
