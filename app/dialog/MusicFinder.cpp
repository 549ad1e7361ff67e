/*
 * Searches the media library and wraps its collections for the dialog engine. Title and artist are
 * read from a collection's representative item and are empty when there is none.
 */
#include "app/dialog/MusicFinder.h"

#include "Frameworks/media/MediaQuery.h"

namespace quorva {

std::optional<std::string> LibraryCollection::representativeItemTitle() const
{
    const media::MediaItem* item = collection_->representativeItem();
    return item ? item->title : std::nullopt;
}

std::optional<std::string> LibraryCollection::representativeItemArtist() const
{
    const media::MediaItem* item = collection_->representativeItem();
    return item ? item->artist : std::nullopt;
}

MediaItemCollections MusicFinder::findMatchingMusic(const std::string& text) const
{
    const std::shared_ptr<const media::MediaLibrary> library = media::MediaLibrary::create();
    MediaItemCollections found;
    for (const media::MediaItemProperty property :
         {media::MediaItemProperty::AlbumTitle, media::MediaItemProperty::Artist, media::MediaItemProperty::Title}) {
        // Each property gets its own query, so a match in one of the three is enough. The order of
        // the list is the order of the results.
        media::MediaQuery query(library);
        query.addFilterPredicate({text, property, media::PredicateComparison::Contains});
        // The collections are moved into their wrappers, since the query is not read again.
        for (media::MediaItemCollectionRef& collection : query.collections())
            found.push_back(std::make_shared<LibraryCollection>(std::move(collection)));
    }
    return found;
}

}  // namespace quorva
