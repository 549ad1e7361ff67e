// The place detail page's map tab (the place, the device's mark and the
// driving route between them) and its camera tab (the place's marker over
// the camera's picture).

#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/screens/ARGeoViewController.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/MapRegionFitting.h"
#include "app/screens/PlaceAnnotation.h"
#include "app/screens/RouteOverlay.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/MapGeometry.h"

namespace quorva {

namespace {

// The pin's callout stands a little left of and below its usual place.
constexpr ui::Point kPlaceCalloutOffset{-5, 5};
constexpr double kFitSpanFactor = 1.3;
constexpr std::size_t kFewestToFit = 2;
constexpr float kRouteLineWidth = 4;
// The height is the sum of what viewForCoordinate stacks in it: 33 for the upper label, 200 for
// the picture and 33 for the lower label make 266.
const ui::Size kMarkerSize{200, 266};

std::shared_ptr<ui::Label> markerLabel(const ui::Rect& frame, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setBackgroundColor(ui::Color::whiteColor(0.3f));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFontOfSize(20));
    label->setTextColor(ui::Color::whiteColor());
    label->layer().borderWidth = 1;
    label->layer().borderColor = ui::Color::blackColor();
    return label;
}

}  // namespace

// Runs from showMapTab while isCallMapView_ is false. It also starts the route request, whose
// answer arrives in didFindRoute.
void DetailViewController::setUpMap()
{
    const std::optional<location::Location> device = AppController::shared().currentLocation();
    // The delegate goes in before the user's mark is turned on, because viewForAnnotation is where
    // that mark triggers the fit.
    yelpResultMapView_->setDelegate(this);
    yelpResultMapView_->setMapType(ui::MapType::Hybrid);
    // Without a fix there is no mark to show, as on the device.
    if (device) {
        yelpResultMapView_->setUserLocationCoordinate({device->latitude, device->longitude});
        yelpResultMapView_->setShowsUserLocation(true);
    }
    routeConstructor_ = std::make_unique<RouteConstructor>();
    routeConstructor_->setDelegate(this);
    const location::Location place =
        place_ ? place_->placeLocation().value_or(location::Location{}) : location::Location{};
    routeConstructor_->routeDescriptionFrom(device.value_or(location::Location{}), place);
    // From here on showMapTab skips this setup, so returning to the tab neither builds another
    // RouteConstructor nor asks for the route again.
    isCallMapView_ = true;
}

// The setup comes before the connection check, so it runs offline too. Offline, the hidden flags
// stay as they were and the tab bar goes back to its first item.
void DetailViewController::showMapTab()
{
    if (!isCallMapView_)
        setUpMap();
    speaker_.dropEngine();
    if (Model::currentModelIsOnline()) {
        mapOptionsToolBar_->setHidden(false);
        yelpResultMapView_->setHidden(false);
        agumetedRealityView_->setHidden(true);
        addSerachToMap();
    } else {
        Constants::showAlertWithMessage("Sorry", "No Internet Connection");
        yelpDetailViewToolBar_->setSelectedIndex(0);
    }
    speaker_.stopPlayer();
    // Puts the segment's map type in place of the Hybrid that setUpMap chose; with segment 0
    // selected the map ends up Standard.
    segmentedControlValueChanged();
}

// The first visit builds the camera controller and later ones reuse it, so the marker and the
// centre keep the positions read when it was built.
void DetailViewController::showCameraTab()
{
    if (!geoViewController_)
        launchPlayer();
    speaker_.dropEngine();
    mapOptionsToolBar_->setHidden(true);
    yelpResultMapView_->setHidden(true);
    agumetedRealityView_->setHidden(false);
    speaker_.stopPlayer();
}

void DetailViewController::segmentedControlValueChanged()
{
    switch (mapOptionsSegmentedControl_->selectedSegmentIndex()) {
    case 0:
        yelpResultMapView_->setMapType(ui::MapType::Standard);
        break;
    case 1:
        yelpResultMapView_->setMapType(ui::MapType::Satellite);
        break;
    // Index 2 and any other value, including no selection, fall to Hybrid.
    default:
        yelpResultMapView_->setMapType(ui::MapType::Hybrid);
        break;
    }
}

void DetailViewController::addSerachToMap()
{
    if (!place_)
        return;
    // The annotation is made once and kept, so each visit to the tab hands the map the same object
    // instead of a second pin.
    if (!placeAnnotation_)
        placeAnnotation_ = std::make_shared<PlaceAnnotation>(place_);
    yelpResultMapView_->addAnnotation(placeAnnotation_);
    // The user's mark asks for the fit when its view is made, which here is
    // before the place is on the map: fit again now that both marks are.
    if (yelpResultMapView_->showsUserLocation())
        zoomToFitAnnotations();
}

void DetailViewController::zoomToFitAnnotations()
{
    // The namespace is needed: inside the class the bare name finds this member, which takes no
    // arguments, and hides the free function.
    quorva::zoomToFitAnnotations(*yelpResultMapView_, kFitSpanFactor, kFewestToFit);
}

std::shared_ptr<ui::MapAnnotationView> DetailViewController::viewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::MapAnnotation>& annotation)
{
    // The user's mark is recognised by pointer identity. It gets no pin: null supplies no custom
    // view, and the request for one serves as the moment to fit the map.
    if (annotation == map.userLocation()) {
        zoomToFitAnnotations();
        return nullptr;
    }
    auto pin = std::make_shared<ui::PinAnnotationView>(annotation, "currentloc");
    pin->setPinColor(ui::PinAnnotationColor::Green);
    pin->setAnimatesDrop(true);
    pin->setCanShowCallout(true);
    pin->setCalloutOffset(kPlaceCalloutOffset);
    return pin;
}

std::shared_ptr<ui::PolylineView> DetailViewController::viewForOverlay(
    ui::MapView&, const std::shared_ptr<ui::MapPolylineOverlay>& overlay)
{
    auto line = std::make_shared<ui::PolylineView>(overlay);
    line->setStrokeColor(ui::Color::blueColor());
    line->setLineWidth(kRouteLineWidth);
    return line;
}

void DetailViewController::didFindRoute(const std::optional<location::MapPolyline>& route)
{
    if (!route)
        return;
    const std::shared_ptr<ui::MapPolylineOverlay> overlay = routeOverlay(*route);
    yelpResultMapView_->addOverlay(overlay);
    // The route's box has both marks on its edges: widened to their fit, the
    // pins show whole instead of clipped at the map's edge.
    ui::MapRect shown = overlay->boundingMapRect();
    // The union can only grow the box. If the route spans 0 to 100 on one axis and the fit 20 to
    // 60, 0 to 100 stays shown, so a detour beyond the marks is not cut off. When no fit comes
    // back, the route's box is used alone.
    if (const auto fit = regionFittingAnnotations(*yelpResultMapView_, kFitSpanFactor, kFewestToFit))
        shown = ui::mapRectUnion(shown, ui::mapRectForRegion(*fit));
    yelpResultMapView_->setVisibleMapRect(shown, false);
}

void DetailViewController::launchPlayer()
{
    // Stored before startCameraView runs, which uses the member without a check.
    geoViewController_ = std::make_shared<ARGeoViewController>();
    ui::View& camera = *geoViewController_->view();
    camera.setFrame({{0, 0}, camera.frame().size});
    startCameraView();
}

void DetailViewController::startCameraView()
{
    geoViewController_->setDistanceString(place_ ? place_->tittle() : std::string());
    geoViewController_->setDebugMode(false);
    // viewForCoordinate builds the marker's view through this delegate, so it is set before the
    // marker is added.
    geoViewController_->setDelegate(this);
    geoViewController_->setScaleViewsBasedOnDistance(true);
    geoViewController_->setMinimumScaleFactor(0.5);
    geoViewController_->setRotateViewsBasedOnPerspective(true);
    const location::Location placeLocation =
        place_ ? place_->placeLocation().value_or(location::Location{}) : location::Location{};
    auto marker = std::make_shared<ARGeoCoordinate>(ARGeoCoordinate::coordinateWithLocation({placeLocation, 0}));
    // Name and distance travel in one string that viewForCoordinate splits at the comma; a missing
    // distance leaves nothing after it, as in "Cafe,".
    if (place_)
        marker->title = place_->title() + "," + place_->distance().value_or("");
    geoViewController_->addCoordinates({marker});
    const location::Location device = AppController::shared().currentLocation().value_or(location::Location{});
    geoViewController_->setCenterLocation(
        {{static_cast<float>(device.latitude), static_cast<float>(device.longitude)}, 0});
    geoViewController_->startReading();
    agumetedRealityView_->addSubview(geoViewController_->view());
}

std::shared_ptr<ui::View> DetailViewController::viewForCoordinate(const ARCoordinate& coordinate, int)
{
    // "Cafe,0.4 mi" gives the pieces "Cafe" for the upper label and "0.4 mi" for the lower. The
    // size checks below cover a title with fewer pieces.
    const std::vector<std::string> pieces = foundation::componentsSeparatedByString(coordinate.title.value_or(""), ",");
    auto marker = std::make_shared<ui::View>(ui::Rect({0, 0}, kMarkerSize));
    marker->setBackgroundColor(std::nullopt);
    // A title label 25 high gives 33 here, which ends exactly where the picture starts.
    marker->addSubview(markerLabel({0, 0, 198, titleLabel_->frame().height() + 8}, pieces.empty() ? "" : pieces[0]));
    auto picture = std::make_shared<ui::ImageView>(markerPicture());
    picture->setFrame({0, 33, 198, 200});
    picture->layer().borderWidth = 1;
    picture->layer().borderColor = ui::Color::blackColor();
    marker->addSubview(picture);
    marker->addSubview(markerLabel({0, 233, 198, 33}, " " + (pieces.size() > 1 ? pieces[1] : std::string()) + " "));
    return marker;
}

}  // namespace quorva
