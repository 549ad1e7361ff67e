/*
 * Looks up a context's records through two replaceable functions, one for places and one for
 * movies, which are shared by the whole program. While a function is unset, its lookup gives an
 * empty array.
 */
#include "app/screens/ResultRecords.h"

#include "app/answers/PlaceResult.h"

namespace quorva {

namespace {

ResultRecords::Source& placesSource()
{
    // Built on first use, so a source can be installed even during the static initialisation of
    // another file.
    static ResultRecords::Source source;
    return source;
}

ResultRecords::Source& moviesSource()
{
    static ResultRecords::Source source;
    return source;
}

}  // namespace

foundation::Array ResultRecords::placesOfContext(const Context& context)
{
    return placesSource() ? placesSource()(context) : foundation::Array{};
}

foundation::Array ResultRecords::moviesOfContext(const Context& context)
{
    return moviesSource() ? moviesSource()(context) : foundation::Array{};
}

foundation::Dictionary ResultRecords::placeRecord(const foundation::Value& place)
{
    if (const std::shared_ptr<PlaceResult> result = place.objectAs<PlaceResult>())
        return result->record();
    if (const foundation::Dictionary* record = place.dictionary())
        return *record;
    // A bare text such as "Cafe" becomes a record with only a "name".
    return foundation::Dictionary{{"name", place.stringOr()}};
}

void ResultRecords::setPlacesSource(Source source)
{
    placesSource() = std::move(source);
}

void ResultRecords::setMoviesSource(Source source)
{
    moviesSource() = std::move(source);
}

}  // namespace quorva
