/*
 * Filters the library's items through the predicates, all of which must match, and wraps each hit
 * in a collection of its own. The search runs afresh on each call to items or collections, over
 * the library fixed at construction, so predicates added in between count.
 */
#include "Frameworks/media/MediaQuery.h"

#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>

namespace media {

bool MediaPropertyPredicate::matches(const MediaItem& item) const
{
    const std::optional<std::string>& text = valueForProperty(item, property);
    // An item without the property fails either comparison, even against an empty value.
    if (!text)
        return false;
    const auto options = foundation::StringOptions::CaseInsensitive | foundation::StringOptions::DiacriticInsensitive;
    if (comparison == PredicateComparison::EqualTo)
        return foundation::compare(*text, value, options) == foundation::ComparisonResult::Same;
    // Looks for the predicate's value inside the item's text, not the reverse: "yell" finds
    // "Yellow".
    return foundation::rangeOfString(*text, value, options).found();
}

MediaQuery::MediaQuery(std::shared_ptr<const MediaLibrary> library)
    : library_(library ? std::move(library) : MediaLibrary::create())
{
}

std::vector<MediaItem> MediaQuery::items() const
{
    std::vector<MediaItem> found;
    for (const MediaItem& item : library_->items()) {
        if (std::all_of(predicates_.begin(), predicates_.end(),
                        [&](const MediaPropertyPredicate& predicate) { return predicate.matches(item); }))
            found.push_back(item);
    }
    return found;
}

std::vector<MediaItemCollectionRef> MediaQuery::collections() const
{
    std::vector<MediaItemCollectionRef> grouped;
    // items() returns copies, so moving from them leaves the library untouched.
    for (MediaItem& item : items())
        grouped.push_back(std::make_shared<const MediaItemCollection>(std::vector<MediaItem>{std::move(item)}));
    return grouped;
}

}  // namespace media
