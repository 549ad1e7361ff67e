#pragma once
// Where the result screens find the records of a context: the places of a
// place answer (PlaceResult objects) and the movie dictionaries of a movie
// answer. The answer
// records install the real sources when they land; until then a context has
// no records, and tests install plain ones.

#include "Frameworks/foundation/Value.h"

#include <functional>

namespace quorva {

class Context;

class ResultRecords {
public:
    using Source = std::function<foundation::Array(const Context& context)>;

    static foundation::Array placesOfContext(const Context& context);
    static foundation::Array moviesOfContext(const Context& context);
    // An empty source restores the one that finds nothing.
    static void setPlacesSource(Source source);
    static void setMoviesSource(Source source);
    // What a place shows as text ("name", "address", "distance", "phone"),
    // whether it comes as a PlaceResult or as such a dictionary already.
    static foundation::Dictionary placeRecord(const foundation::Value& place);
};

}  // namespace quorva
