#pragma once
// The device's music library, read from a JSON catalogue whose path is a
// setting of the deployment (setStorePath at start-up; until then
// "music.json" in the user's config folder):
//
//   { "items": [ { "title": "Yellow", "artist": "Coldplay",
//                  "album": "Parachutes", "file": "yellow.mp3" }, ... ] }
//
// Every value is optional. A relative "file" is taken from the catalogue's
// folder. Every create() reads the file afresh.

#include "Frameworks/media/MediaItem.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace media {

class MediaLibrary {
public:
    // A missing file is an empty library; an unreadable one is logged and
    // empty; entries that are not objects are logged and skipped.
    static std::shared_ptr<const MediaLibrary> create();
    static std::shared_ptr<const MediaLibrary> createFromFile(const std::string& path);
    // folder resolves relative "file" values.
    static std::shared_ptr<const MediaLibrary> createFromJSON(std::string_view text, const std::string& folder);

    static void setStorePath(std::string path);
    static std::string storePath();

    explicit MediaLibrary(std::vector<MediaItem> items) : items_(std::move(items)) {}
    const std::vector<MediaItem>& items() const { return items_; }

private:
    std::vector<MediaItem> items_;
};

}  // namespace media
