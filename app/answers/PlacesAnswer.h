#pragma once
// The answer of a place search: the places in display order, nearest first.
// Its source code is always 8.

#include "app/answers/Answer.h"
#include "app/answers/PlaceResult.h"

#include <memory>
#include <vector>

namespace quorva {

class PlacesAnswer final : public Answer {
public:
    PlacesAnswer() : Answer(placesAndMoviesAPI) {}

    const std::vector<std::shared_ptr<PlaceResult>>& placesArray() const { return placesArray_; }
    void setPlacesArray(std::vector<std::shared_ptr<PlaceResult>> places) { placesArray_ = std::move(places); }
    // The same places, each a PlaceResult object.
    std::optional<foundation::Array> placesResultArray() const override {
        return foundation::Array(placesArray_.begin(), placesArray_.end());
    }

private:
    std::vector<std::shared_ptr<PlaceResult>> placesArray_;
};

}  // namespace quorva
