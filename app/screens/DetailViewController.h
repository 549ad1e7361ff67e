#pragma once
// The phone's page for one place found: picture, name, rating, categories,
// distance, review count, address, phone, the web-site button and, for
// travel-guide places, the visitors' review cards; a map tab with the place,
// the device's position and the driving route between them. Google Places and
// TripAdvisor places fetch their details once; the reply stays in the place
// so reopening it needs no request. Web addresses from replies and places
// are used only when they are http or https addresses. Done tells the
// delegate, which removes the page.

#include "app/answers/PlaceDetailPages.h"
#include "app/answers/PlaceResult.h"
#include "app/answers/RouteConstructor.h"
#include "app/screens/ARViewDelegate.h"
#include "app/screens/AsyncImageViewProtocol.h"
#include "app/screens/IModalViewControllerDelegate.h"
#include "app/screens/ReviewCard.h"
#include "app/screens/SummarySpeaker.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/MapView.h"
#include "Frameworks/ui/ScrollView.h"
#include "Frameworks/ui/SegmentedControl.h"
#include "Frameworks/ui/TabBar.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Toolbar.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class ARGeoViewController;
class AsyncImageView;
class PlaceAnnotation;

class DetailViewController : public ui::ViewController,
                             public AsyncImageViewProtocol,
                             public GooglePlaceDetailPageDelegate,
                             public TripAdviserDetailPageDelegate,
                             public ui::TabBarDelegate,
                             public ui::MapViewDelegate,
                             public RouteConstructorDelegate,
                             public ARViewDelegate {
public:
    explicit DetailViewController(std::string nibName = "DetailViewController");
    ~DetailViewController() override;

    std::string className() const override { return "DetailViewController"; }
    bool prefersStatusBarHidden() const override { return true; }
    void loadView() override;
    void viewDidLoad() override;

    // The place shown: a PlaceResult; anything else shows an empty page.
    const foundation::Value& yelpResult() const { return yelpResult_; }
    void setYelpResult(foundation::Value place);
    // Not retained: the delegate clears it before it goes.
    IModalViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(IModalViewControllerDelegate* delegate) { delegate_ = delegate; }

    virtual void doneButtonClicked();
    void goToWebSite();
    void loadYelpDetailMobilePage();
    void yelpwebsite();

    // The chosen tab is disabled while it is handled. "Detail View" uncovers
    // the page; "Map View" shows the map (offline: an alert, and the page
    // stays); "Augmented Reality" shows the camera's container.
    void tabBarDidSelectItem(ui::TabBar& tabBar, ui::TabBarItem& item) override;

    // The map tab. The map type follows the segment: 0 standard, 1
    // satellite, anything else hybrid.
    void segmentedControlValueChanged();
    void addSerachToMap();
    // Two annotations or more (the device's mark counts): the region of all
    // of them, the spans widened by 1.3, animated.
    void zoomToFitAnnotations();
    std::shared_ptr<ui::MapAnnotationView> viewForAnnotation(ui::MapView& map,
                                                             const std::shared_ptr<ui::MapAnnotation>& annotation) override;
    std::shared_ptr<ui::PolylineView> viewForOverlay(ui::MapView& map,
                                                     const std::shared_ptr<ui::MapPolylineOverlay>& overlay) override;
    void didFindRoute(const std::optional<location::MapPolyline>& route) override;

    // The camera tab: one marker for the place, seen from the device.
    virtual void launchPlayer();
    // 200 × 266: the name, the page's picture and the distance, taken from
    // the coordinate's title "name,distance".
    std::shared_ptr<ui::View> viewForCoordinate(const ARCoordinate& coordinate, int index) override;
    void removeArView() override {}
    const std::shared_ptr<ARGeoViewController>& geoViewController() const { return geoViewController_; }

    void googlePlaceDetailShow(const foundation::Dictionary& reply);
    void tripAdviserDetailShow(const foundation::Dictionary& reply);
    void googlePlaceDetailWithResult(const std::optional<foundation::Dictionary>& reply) override;
    void googlePlaceDetailWithError(const std::string& message) override;
    void tripAdviserDetailWithResult(const std::optional<foundation::Dictionary>& reply) override;
    void tripAdviserDetailWithError(const std::string& message) override;
    void imageLoaderDidLoadImage(AsyncImageView& loader, const std::shared_ptr<ui::Image>& image,
                                 const std::string& typeOfImage,
                                 const std::optional<ui::IndexPath>& indexPathRow) override;
    void imageLoaderDidReceiveError(AsyncImageView& loader, const foundation::URLError& error,
                                    const std::string& typeOfImage,
                                    const std::optional<ui::IndexPath>& indexPathRow) override;

    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::ScrollView>& detailScrollView() const { return detailScrollView_; }
    const std::shared_ptr<ui::ImageView>& shopImage() const { return shopImage_; }
    const std::shared_ptr<ui::ImageView>& ratingImage() const { return ratingImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::TextView>& shopHeading() const { return shopHeading_; }
    const std::shared_ptr<ui::TextView>& categories() const { return categories_; }
    const std::shared_ptr<ui::TextView>& distance() const { return distance_; }
    const std::shared_ptr<ui::TextView>& reviewCount() const { return reviewCount_; }
    const std::shared_ptr<ui::TextView>& address() const { return address_; }
    const std::shared_ptr<ui::TextView>& phone() const { return phone_; }
    const std::shared_ptr<ui::Button>& goToWebsite() const { return goToWebsite_; }
    const std::shared_ptr<ui::Button>& yelpLogoButton() const { return yelpLogoButton_; }
    const std::shared_ptr<ui::Button>& poweredByYelpButton() const { return poweredByYelpButton_; }
    const std::shared_ptr<ui::ImageView>& poweredByGoogleImage() const { return poweredByGoogleImage_; }
    const std::shared_ptr<ui::TabBar>& yelpDetailViewToolBar() const { return yelpDetailViewToolBar_; }
    const std::shared_ptr<ui::Toolbar>& mapOptionsToolBar() const { return mapOptionsToolBar_; }
    const std::shared_ptr<ui::View>& agumetedRealityView() const { return agumetedRealityView_; }
    const std::shared_ptr<ui::MapView>& yelpResultMapView() const { return yelpResultMapView_; }
    const std::shared_ptr<ui::SegmentedControl>& mapOptionsSegmentedControl() const
    {
        return mapOptionsSegmentedControl_;
    }
    bool isCallMapView() const { return isCallMapView_; }
    const std::optional<std::string>& website() const { return website_; }
    const SummarySpeaker& speaker() const { return speaker_; }
    bool detailRequestSent() const { return googlePlaceDetailPage_ || tripAdviserDetailPage_; }

protected:
    // What the iPad's page does its own way.
    virtual void loadPlacePicture(PlaceResult& place);
    virtual void moveTripAdvisorRating();
    virtual float tripAdvisorPageHeight() const { return 300; }
    virtual ReviewCardWidths reviewCardWidths() const { return ReviewCardWidths::phone(); }
    // What the camera's marker shows of the place.
    virtual std::shared_ptr<ui::Image> markerPicture() const { return shopImage_->image(); }
    // The camera view's settings, the place's marker, the origin, reading,
    // and the view into the camera's container.
    void startCameraView();

    void fillByProvider(PlaceResult& place);
    void loadPicture(std::shared_ptr<AsyncImageView>& holder, const std::optional<std::string>& url,
                     const std::string& type);
    // Online: opens the address when it is a web one; offline: the alert.
    void openLink(const std::optional<std::string>& url);
    // Name, distance and the address as the page shows it now.
    void speakSummary();
    void showMapTab();
    void showCameraTab();
    // The map, its type control and the route request, once.
    void setUpMap();

    foundation::Value yelpResult_;
    std::shared_ptr<PlaceResult> place_;
    IModalViewControllerDelegate* delegate_ = nullptr;
    std::optional<std::string> website_;
    std::unique_ptr<GooglePlaceDetailPage> googlePlaceDetailPage_;
    std::unique_ptr<TripAdviserDetailPage> tripAdviserDetailPage_;
    std::shared_ptr<AsyncImageView> shopImageLoader_;
    std::shared_ptr<AsyncImageView> ratingImageLoader_;
    SummarySpeaker speaker_;

    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ScrollView> detailScrollView_;
    std::shared_ptr<ui::ImageView> shopImage_;
    std::shared_ptr<ui::ImageView> ratingImage_;
    std::shared_ptr<ui::ImageView> snippetImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TextView> shopHeading_;
    std::shared_ptr<ui::TextView> categories_;
    std::shared_ptr<ui::TextView> distance_;
    std::shared_ptr<ui::TextView> reviewCount_;
    std::shared_ptr<ui::TextView> address_;
    std::shared_ptr<ui::TextView> phone_;
    std::shared_ptr<ui::Button> goToWebsite_;
    std::shared_ptr<ui::Button> yelpLogoButton_;
    std::shared_ptr<ui::Button> poweredByYelpButton_;
    std::shared_ptr<ui::ImageView> poweredByGoogleImage_;
    std::shared_ptr<ui::TabBar> yelpDetailViewToolBar_;
    std::shared_ptr<ui::Toolbar> mapOptionsToolBar_;
    std::shared_ptr<ui::View> agumetedRealityView_;
    std::shared_ptr<ui::MapView> yelpResultMapView_;
    std::shared_ptr<ui::SegmentedControl> mapOptionsSegmentedControl_;
    std::shared_ptr<PlaceAnnotation> placeAnnotation_;
    std::unique_ptr<RouteConstructor> routeConstructor_;
    bool isCallMapView_ = false;
    std::shared_ptr<ARGeoViewController> geoViewController_;
};

}  // namespace quorva
