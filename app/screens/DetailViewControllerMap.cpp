// The place detail page's map tab (the place, the device's mark and the
// driving route between them) and its camera tab's container.

#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/MapRegionFitting.h"
#include "app/screens/PlaceAnnotation.h"
#include "app/screens/RouteOverlay.h"

namespace quorva {

namespace {

// The pin's callout stands a little left of and below its usual place.
constexpr ui::Point kPlaceCalloutOffset{-5, 5};
constexpr double kFitSpanFactor = 1.3;
constexpr std::size_t kFewestToFit = 2;
constexpr float kRouteLineWidth = 4;

}  // namespace

void DetailViewController::setUpMap()
{
    const std::optional<location::Location> device = AppController::shared().currentLocation();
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
    isCallMapView_ = true;
}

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
    segmentedControlValueChanged();
}

// The camera view itself is not built here: the container stays empty.
void DetailViewController::showCameraTab()
{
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
    default:
        yelpResultMapView_->setMapType(ui::MapType::Hybrid);
        break;
    }
}

void DetailViewController::addSerachToMap()
{
    if (!place_)
        return;
    if (!placeAnnotation_)
        placeAnnotation_ = std::make_shared<PlaceAnnotation>(place_);
    yelpResultMapView_->addAnnotation(placeAnnotation_);
}

void DetailViewController::zoomToFitAnnotations()
{
    quorva::zoomToFitAnnotations(*yelpResultMapView_, kFitSpanFactor, kFewestToFit);
}

std::shared_ptr<ui::MapAnnotationView> DetailViewController::viewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::MapAnnotation>& annotation)
{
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
    yelpResultMapView_->setVisibleMapRect(overlay->boundingMapRect(), false);
}

}  // namespace quorva
