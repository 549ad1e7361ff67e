#pragma once
// A piece of the user's music, and a collection of pieces (what a search
// returns and what the player queues).

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

struct MediaItem {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> albumTitle;
    // The audio file (WAV or MP3); an item without one plays silently.
    std::optional<std::string> assetPath;

    bool operator==(const MediaItem&) const = default;
};

enum class MediaItemProperty { Title, Artist, AlbumTitle };

// The value of one property of the item.
const std::optional<std::string>& valueForProperty(const MediaItem& item, MediaItemProperty property);

class MediaItemCollection {
public:
    explicit MediaItemCollection(std::vector<MediaItem> items) : items_(std::move(items)) {}

    const std::vector<MediaItem>& items() const { return items_; }
    std::size_t count() const { return items_.size(); }
    // The item that stands for the whole collection: its first.
    const MediaItem* representativeItem() const { return items_.empty() ? nullptr : &items_.front(); }

private:
    std::vector<MediaItem> items_;
};

using MediaItemCollectionRef = std::shared_ptr<const MediaItemCollection>;

}  // namespace media
