/*
 * Reads a JSON catalogue into a read-only list of items. create looks up the store path,
 * createFromFile reads the text, and createFromJSON builds the items, with the catalogue's own
 * folder as the base for their files. Each failure on the way is logged and ends in an empty
 * library, so callers get an object and not null. The store path is process-wide; changing it
 * affects later create calls, not libraries already made.
 */
#include "Frameworks/media/MediaLibrary.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StorePathSetting.h"

#include <filesystem>

namespace media {

namespace {

foundation::StorePathSetting& storePathSetting()
{
    // Built on first use and shared by setStorePath and storePath.
    static foundation::StorePathSetting setting("music.json");
    return setting;
}

std::optional<std::string> stringField(const foundation::Dictionary& entry, std::string_view key)
{
    const foundation::Value* value = entry.find(key);
    // A value of another type, such as a number for a title, is treated like a missing one,
    // without a log line.
    const std::string* text = value ? value->string() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::shared_ptr<const MediaLibrary> emptyLibrary()
{
    return std::make_shared<const MediaLibrary>(std::vector<MediaItem>{});
}

}  // namespace

// Returns a reference into item, so the item must outlive the result.
const std::optional<std::string>& valueForProperty(const MediaItem& item, MediaItemProperty property)
{
    switch (property) {
    case MediaItemProperty::Title:
        return item.title;
    case MediaItemProperty::Artist:
        return item.artist;
    case MediaItemProperty::AlbumTitle:
        // Leaves the switch for the return below, which gives the function a result on every path.
        break;
    }
    return item.albumTitle;
}

std::shared_ptr<const MediaLibrary> MediaLibrary::create()
{
    return createFromFile(storePath());
}

std::shared_ptr<const MediaLibrary> MediaLibrary::createFromFile(const std::string& path)
{
    const std::optional<std::string> contents = foundation::readWholeFile(path);
    if (!contents) {
        APP_LOG("No music library at %s", path.c_str());
        return emptyLibrary();
    }
    return createFromJSON(*contents, std::filesystem::path(path).parent_path().string());
}

std::shared_ptr<const MediaLibrary> MediaLibrary::createFromJSON(std::string_view text, const std::string& folder)
{
    // Each lookup yields null if the one before it did, so the single check on entries covers bad
    // JSON, a root that is no object, and "items" missing or not an array.
    const std::optional<foundation::Value> root = foundation::jsonParse(text);
    const foundation::Dictionary* catalogue = root ? root->dictionary() : nullptr;
    const foundation::Value* itemsValue = catalogue ? catalogue->find("items") : nullptr;
    const foundation::Array* entries = itemsValue ? itemsValue->array() : nullptr;
    if (!entries) {
        APP_LOG("The music library is not a catalogue with \"items\"");
        return emptyLibrary();
    }
    std::vector<MediaItem> items;
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const foundation::Dictionary* entry = (*entries)[index].dictionary();
        if (!entry) {
            APP_LOG("Skipping music library entry %zu: not an object", index);
            continue;
        }
        // Filled by position, so the order must match MediaItem's fields: title, artist,
        // albumTitle, assetPath.
        MediaItem item{stringField(*entry, "title"), stringField(*entry, "artist"), stringField(*entry, "album"),
                       stringField(*entry, "file")};
        // With the catalogue in /music, "yellow.mp3" becomes /music/yellow.mp3, while an absolute
        // path is kept. Whether the file exists is not checked here.
        if (item.assetPath && std::filesystem::path(*item.assetPath).is_relative())
            item.assetPath = (std::filesystem::path(folder) / *item.assetPath).string();
        items.push_back(std::move(item));
    }
    return std::make_shared<const MediaLibrary>(std::move(items));
}

void MediaLibrary::setStorePath(std::string path)
{
    storePathSetting().set(std::move(path));
}

std::string MediaLibrary::storePath()
{
    return storePathSetting().path();
}

}  // namespace media
