#pragma once
// The iPad's answer to a place search, inside the conversation: a map with a
// red pin for every place found, fitted to show them all. A pin's callout
// button opens the place's iPad page over everything, on the app's iPad
// overlay screen; the map keeps that page until the next place is opened.

#include "app/screens/ContextDisplayViewController.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/MapView.h"
#include "Frameworks/ui/SegmentedControl.h"

#include <memory>
#include <vector>

namespace quorva {

class PlaceAnnotation;
class PlaceDetailViewController_iPad;

class PlaceMapViewController : public ContextDisplayViewController, public ui::MapViewDelegate {
public:
    explicit PlaceMapViewController(std::string nibName = "PlaceMapViewController");
    ~PlaceMapViewController() override;

    std::string className() const override { return "PlaceMapViewController"; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void loadView() override;
    void viewDidLoad() override;

    // Takes the context's places and puts them on the map.
    void setContext(std::shared_ptr<Context> context) override;
    // PlaceResult values; anything else is left off the map.
    void setPlacesArray(foundation::Array places);
    const foundation::Array& placesArray() const { return placesArray_; }
    // Every place on the map (once each), then the map fitted to them.
    void refreshMap();
    // refreshMap, the context finished (status 1), the row told.
    void refresh() override;
    // 680 × 550 in landscape, else 743 × 800, at (10, 0).
    void adaptToOrientationChange() override;
    // The map type by segment: 0 standard, 1 satellite, 2 hybrid; else as it was.
    void segmentClicked();
    // The local-search service's home page, with no network check.
    void powerdByYelpClicked();

    std::shared_ptr<ui::MapAnnotationView> viewForAnnotation(ui::MapView& map,
                                                             const std::shared_ptr<ui::MapAnnotation>& annotation) override;
    void calloutAccessoryControlTapped(ui::MapView& map, ui::MapAnnotationView& view, ui::Control& control) override;

    const std::shared_ptr<ui::MapView>& placeMapView() const { return placeMapView_; }
    const std::shared_ptr<ui::SegmentedControl>& segment() const { return segment_; }
    const std::shared_ptr<PlaceDetailViewController_iPad>& detailViewController() const
    {
        return detailViewController_;
    }

private:
    std::shared_ptr<ui::MapView> placeMapView_;
    std::shared_ptr<ui::SegmentedControl> segment_;
    std::shared_ptr<ui::Button> poweredByYelpButton_;
    foundation::Array placesArray_;
    std::vector<std::shared_ptr<PlaceAnnotation>> annotations_;
    std::shared_ptr<PlaceDetailViewController_iPad> detailViewController_;
};

}  // namespace quorva
