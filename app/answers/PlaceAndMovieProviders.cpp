/*
 * Registers one maker for the place search and one for the movie showtimes. Neither is constructed
 * here; the movie maker passes on the location it is given, which may be missing.
 */
#include "app/answers/PlaceAndMovieProviders.h"

#include "app/answers/APIFactory.h"
#include "app/answers/GoogleNearestMovieParser.h"
#include "app/answers/PlaceServiceHandler.h"

namespace quorva {

void registerPlaceAndMovieProviders() {
    APIFactory::registerProvider(APIFactory::Provider::PlaceServiceHandler,
                                 [] { return std::make_shared<PlaceServiceHandler>(); });
    APIFactory::registerMovieProvider([](const std::optional<Location>& location) {
        return std::make_shared<GoogleNearestMovieParser>(location);
    });
}

}  // namespace quorva
