#pragma once
// A place found, as a map shows it: a pin on the place's position ((0, 0)
// without one) whose callout shows the place's name and "Distance : ...".

#include "app/answers/PlaceResult.h"
#include "Frameworks/ui/MapAnnotation.h"

#include <memory>

namespace quorva {

class PlaceAnnotation final : public ui::MapAnnotation {
public:
    explicit PlaceAnnotation(std::shared_ptr<PlaceResult> place) : place_(std::move(place)) {}

    const std::shared_ptr<PlaceResult>& place() const { return place_; }
    ui::MapCoordinate coordinate() const override;
    std::string title() const override { return place_->title(); }
    std::string subtitle() const override { return place_->subtitle().value_or(""); }

private:
    std::shared_ptr<PlaceResult> place_;
};

}  // namespace quorva
