#include "app/screens/ResultRecords.h"

namespace quorva {

namespace {

ResultRecords::Source& placesSource()
{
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

void ResultRecords::setPlacesSource(Source source)
{
    placesSource() = std::move(source);
}

void ResultRecords::setMoviesSource(Source source)
{
    moviesSource() = std::move(source);
}

}  // namespace quorva
