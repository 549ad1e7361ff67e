#pragma once
// Searches the device's music library for the words of a request: albums
// first, then artists, then titles, one collection per song, duplicates kept
// (a song whose album and title both hold the words is listed twice).
// Matching ignores case and diacritics.

#include "app/dialog/IMusicFinder.h"
#include "Frameworks/media/MediaItem.h"

namespace quorva {

// A library collection as the dialog engine passes it around.
class LibraryCollection final : public IMediaItemCollection {
public:
    explicit LibraryCollection(media::MediaItemCollectionRef collection) : collection_(std::move(collection)) {}

    std::optional<std::string> representativeItemTitle() const override;
    std::optional<std::string> representativeItemArtist() const override;
    const media::MediaItemCollectionRef& collection() const { return collection_; }

private:
    media::MediaItemCollectionRef collection_;
};

class MusicFinder final : public IMusicFinder {
public:
    MediaItemCollections findMatchingMusic(const std::string& text) const override;
};

}  // namespace quorva
