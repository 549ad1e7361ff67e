#pragma once
// A search of the music library: predicates on item properties, answered as
// collections with the default grouping (one collection per item, in the
// library's order).
//
// Comparisons ignore case and diacritics ("beyonce" finds "Beyoncé"), as
// people say names without them.

#include "Frameworks/media/MediaItem.h"
#include "Frameworks/media/MediaLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

enum class PredicateComparison { EqualTo, Contains };

struct MediaPropertyPredicate {
    std::string value;
    MediaItemProperty property = MediaItemProperty::Title;
    PredicateComparison comparison = PredicateComparison::EqualTo;

    bool matches(const MediaItem& item) const;
};

class MediaQuery {
public:
    // Over the library at its store path when none is given.
    explicit MediaQuery(std::shared_ptr<const MediaLibrary> library = nullptr);

    void addFilterPredicate(MediaPropertyPredicate predicate) { predicates_.push_back(std::move(predicate)); }
    // Items that match every predicate; all items without predicates.
    std::vector<MediaItem> items() const;
    std::vector<MediaItemCollectionRef> collections() const;

private:
    std::shared_ptr<const MediaLibrary> library_;
    std::vector<MediaPropertyPredicate> predicates_;
};

}  // namespace media
