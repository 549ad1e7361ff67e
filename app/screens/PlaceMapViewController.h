#pragma once
// Stand-in of the iPad's place map: it keeps the places as annotations
// (title and subtitle) in place of pins on a map.

#include "app/screens/ContextDisplayViewController.h"

#include <string>
#include <vector>

namespace quorva {

class PlaceMapViewController : public ContextDisplayViewController {
public:
    struct Annotation {
        std::string title;
        std::string subtitle;
        bool operator==(const Annotation&) const = default;
    };

    explicit PlaceMapViewController(std::string nibName = "PlaceMapViewController")
        : ContextDisplayViewController(std::move(nibName))
    {
    }

    std::string className() const override { return "PlaceMapViewController"; }
    // Takes the context's places and redraws the map with them.
    void setContext(std::shared_ptr<Context> context) override;
    void setPlacesArray(foundation::Array places) { placesArray_ = std::move(places); }
    const foundation::Array& placesArray() const { return placesArray_; }
    // One annotation per place, replacing the earlier ones.
    void refreshMap();
    // Redraws the map, marks the context finished (status 1), tells the cell.
    void refresh() override;
    const std::vector<Annotation>& annotations() const { return annotations_; }

private:
    foundation::Array placesArray_;
    std::vector<Annotation> annotations_;
};

}  // namespace quorva
