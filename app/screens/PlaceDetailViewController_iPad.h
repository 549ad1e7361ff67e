#pragma once
// The iPad's page for one place found, opened from a pin of the place map:
// the phone's detail page at the iPad's size, without the map tab (the place
// is on a map already) and with the review cards at the iPad's widths. It
// has no delegate: Done removes its own view, and the map that opened it
// keeps it until the next place. Without a camera its tab bar is hidden and
// no camera view is built.

#include "app/screens/DetailViewController.h"

namespace quorva {

class PlaceDetailViewController_iPad : public DetailViewController {
public:
    PlaceDetailViewController_iPad() : DetailViewController("PlaceDetailViewController_iPad") {}

    std::string className() const override { return "PlaceDetailViewController_iPad"; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void loadView() override;
    void viewDidLoad() override;

    void doneButtonClicked() override;
    // "Detail View" uncovers the page; the camera tab needs a camera.
    void tabBarDidSelectItem(ui::TabBar& tabBar, ui::TabBarItem& item) override;
    void googlePlaceDetailWithError(const std::string& message) override;
    void imageLoaderDidLoadImage(AsyncImageView& loader, const std::shared_ptr<ui::Image>& image,
                                 const std::string& typeOfImage,
                                 const std::optional<ui::IndexPath>& indexPathRow) override;
    void imageLoaderDidReceiveError(AsyncImageView& loader, const foundation::URLError& error,
                                    const std::string& typeOfImage,
                                    const std::optional<ui::IndexPath>& indexPathRow) override;
    // Built anew whenever the place's picture settles, 20 points taller each
    // time; the camera view it replaces is cleaned up.
    void launchPlayer() override;
    void removeArView() override;

protected:
    void loadPlacePicture(PlaceResult& place) override;
    void moveTripAdvisorRating() override;
    float tripAdvisorPageHeight() const override { return 500; }
    ReviewCardWidths reviewCardWidths() const override { return ReviewCardWidths::pad(); }
    std::shared_ptr<ui::Image> markerPicture() const override;
};

}  // namespace quorva
