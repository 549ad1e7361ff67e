/*
 * Shows the places of a conversation context as pins on a map and opens a detail page from a pin's
 * callout. setContext turns the context's places into annotations kept here, and refreshMap hands
 * them to the map and zooms to fit them. As the map's delegate this class then supplies the pin
 * views and receives the callout taps; a tap takes the place from its annotation and builds a new
 * detail page, held in a member so that it outlives the call. The status bar's orientation decides
 * the size of both the map's view and the detail page.
 */
#include "app/screens/PlaceMapViewController.h"

#include "app/dialog/Context.h"
#include "app/host/AppController.h"
#include "app/screens/MapRegionFitting.h"
#include "app/screens/PlaceAnnotation.h"
#include "app/screens/PlaceDetailViewController_iPad.h"
#include "app/screens/ResultRecords.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/MapAnnotationView.h"

namespace quorva {

namespace {

constexpr double kFitSpanFactor = 1.1;
constexpr const char* kPinIdentifier = "CustomPinAnnotationView";

bool statusBarIsLandscape()
{
    return ui::isLandscape(ui::Application::shared().statusBarOrientation());
}

}  // namespace

PlaceMapViewController::PlaceMapViewController(std::string nibName) : ContextDisplayViewController(std::move(nibName))
{
}

PlaceMapViewController::~PlaceMapViewController()
{
    // The map view is shared and was given a bare this, so it could outlive its delegate. Before
    // loadView there is no map yet, hence the check.
    if (placeMapView_)
        placeMapView_->setDelegate(nullptr);
}

void PlaceMapViewController::loadView()
{
    auto root = std::make_shared<ui::View>(ui::Rect(10, 0, 740, 800));
    placeMapView_ = std::make_shared<ui::MapView>(root->bounds());
    placeMapView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    // The frames are laid out for the 740 by 800 root: the control ends at 480 + 250 = 730 and the
    // Yelp button at 770 + 20 = 790, each ten points from the edge. Their flexible margins keep
    // those gaps when the root is resized.
    segment_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"Standard", "Satellite", "Hybrid"},
                                                      ui::Rect(480, 10, 250, 30));
    segment_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
    segment_->addTarget([this](ui::Control&) { segmentClicked(); }, ui::ControlEventValueChanged);
    poweredByYelpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10, 770, 40, 20));
    poweredByYelpButton_->setImage(ui::Image::imageNamed("yelplogo.png"));
    poweredByYelpButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
    poweredByYelpButton_->addTarget([this](ui::Control&) { powerdByYelpClicked(); }, ui::ControlEventTouchUpInside);
    root->addSubview(placeMapView_);
    root->addSubview(segment_);
    root->addSubview(poweredByYelpButton_);
    setView(root);
}

void PlaceMapViewController::viewDidLoad()
{
    segment_->setSelectedSegmentIndex(1);
    placeMapView_->setDelegate(this);
}

void PlaceMapViewController::setContext(std::shared_ptr<Context> context)
{
    // The places must be read before the context is moved away below. A null context leaves the
    // earlier places and annotations in place, though the base class still receives it.
    if (context)
        setPlacesArray(ResultRecords::placesOfContext(*context));
    ContextDisplayViewController::setContext(std::move(context));
    refreshMap();
}

void PlaceMapViewController::setPlacesArray(foundation::Array places)
{
    placesArray_ = std::move(places);
    annotations_.clear();
    // Entries that are not a PlaceResult are skipped, so there can be fewer annotations than
    // entries in the array.
    for (const foundation::Value& value : placesArray_)
        if (std::shared_ptr<PlaceResult> place = value.objectAs<PlaceResult>())
            annotations_.push_back(std::make_shared<PlaceAnnotation>(std::move(place)));
}

void PlaceMapViewController::refreshMap()
{
    // Called for its effect: it has the view loaded, so that the map and the control exist even if
    // a context arrives before the screen is shown.
    view();
    for (const std::shared_ptr<PlaceAnnotation>& annotation : annotations_)
        placeMapView_->addAnnotation(annotation);
    // The map-type control lies over the map's top: a pin clears it too.
    zoomToFitAnnotations(*placeMapView_, kFitSpanFactor, 1,
                         segment_->frame().maxY() + ui::PinAnnotationView::kPinHeight);
}

void PlaceMapViewController::refresh()
{
    refreshMap();
    markContextComplete();
}

// Only the root is resized; the autoresizing masks set in loadView carry the map, the control and
// the button along.
void PlaceMapViewController::adaptToOrientationChange()
{
    view()->setFrame(statusBarIsLandscape() ? ui::Rect(10, 0, 680, 550) : ui::Rect(10, 0, 743, 800));
}

void PlaceMapViewController::segmentClicked()
{
    // The cases follow the order of the titles in loadView, so reordering those means reordering
    // these. Any other index, such as that of no selection, leaves the map type alone.
    switch (segment_->selectedSegmentIndex()) {
    case 0:
        placeMapView_->setMapType(ui::MapType::Standard);
        break;
    case 1:
        placeMapView_->setMapType(ui::MapType::Satellite);
        break;
    case 2:
        placeMapView_->setMapType(ui::MapType::Hybrid);
        break;
    default:
        break;
    }
}

// Opens the same configured address as the Yelp row's badge, but without testing the connection
// first; with no address configured, nothing happens.
void PlaceMapViewController::powerdByYelpClicked()
{
    if (const std::optional<std::string> home =
            foundation::DeploymentSettings::current()->host(foundation::DeploymentSettings::kLocalSearchHome))
        ui::Application::shared().openURL(*home);
}

std::shared_ptr<ui::MapAnnotationView> PlaceMapViewController::viewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::MapAnnotation>& annotation)
{
    // Null leaves the user's own position to the map's standard marker instead of a red pin.
    if (annotation == map.userLocation())
        return nullptr;
    if (std::shared_ptr<ui::MapAnnotationView> reused = map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier)) {
        // A reused pin was made below under the same identifier, so it already has its colour,
        // callout and button and needs only the new annotation.
        reused->setAnnotation(annotation);
        return reused;
    }
    auto pin = std::make_shared<ui::PinAnnotationView>(annotation, kPinIdentifier);
    pin->setPinColor(ui::PinAnnotationColor::Red);
    pin->setAnimatesDrop(true);
    pin->setCanShowCallout(true);
    pin->setRightCalloutAccessoryView(ui::makeDetailDisclosureButton());
    return pin;
}

void PlaceMapViewController::calloutAccessoryControlTapped(ui::MapView&, ui::MapAnnotationView& view, ui::Control&)
{
    // The cast gives null for an annotation that is not a place, and the tap is then ignored.
    const auto annotation = std::dynamic_pointer_cast<PlaceAnnotation>(view.annotation());
    if (!annotation)
        return;
    // A page still open is taken down with the controller that drives it.
    if (detailViewController_)
        detailViewController_->view()->removeFromSuperview();
    detailViewController_ = std::make_shared<PlaceDetailViewController_iPad>();
    // The place is handed over before view() is called here, so the page already has it when that
    // call loads the view.
    detailViewController_->setYelpResult(foundation::Value(annotation->place()));
    detailViewController_->view()->setFrame(statusBarIsLandscape() ? ui::Rect(0, 0, 1024, 768)
                                                                   : ui::Rect(0, 0, 768, 1024));
    // Without the overlay screen the page is made and held, unseen.
    if (const auto overlay = std::dynamic_pointer_cast<ui::ViewController>(AppController::shared().iPadOverlay()))
        overlay->view()->addSubview(detailViewController_->view());
}

}  // namespace quorva
