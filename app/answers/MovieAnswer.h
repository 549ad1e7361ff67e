#pragma once
// The answer of a movie question: one dictionary per movie playing in the
// device's town, each element of the movie mapped to its "data" attribute.
// Its source code is always 8.

#include "app/answers/Answer.h"

namespace quorva {

class MovieAnswer final : public Answer {
public:
    MovieAnswer() : Answer(placesAndMoviesAPI) {}

    const foundation::Array& movieResults() const { return movieResults_; }
    void setMovieResults(foundation::Array movies) { movieResults_ = std::move(movies); }

private:
    foundation::Array movieResults_;
};

}  // namespace quorva
