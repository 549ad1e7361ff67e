#pragma once
// Makes the place search and the movie showtimes available to the provider
// choice. The host calls it once at start-up; tests that fake the providers
// leave it out.

namespace quorva {

void registerPlaceAndMovieProviders();

}  // namespace quorva
