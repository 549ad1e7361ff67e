/*
 * Adapts the phone's detail page to the iPad by overriding its steps. loadView resizes what the
 * base class built, and the picture steps decide when the camera view is made: launchPlayer is
 * called here once the place's picture was found loaded, is absent, has arrived or has failed, and
 * only if there is a camera. The tab bar merely hides one of two views and uncovers the other.
 * Done takes down the camera view, the detail pages and the speaker's engine and players before it
 * removes the page.
 */
#include "app/screens/PlaceDetailViewController_iPad.h"

#include "app/dialog/Constants.h"
#include "app/screens/ARGeoViewController.h"
#include "app/screens/AsyncImageView.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Device.h"

namespace quorva {

namespace {

constexpr float kDoneButtonInset = 70;
constexpr float kPadRatingX = 205;

void setWidth(ui::View& view, float width)
{
    ui::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

}  // namespace

// The phone's page, widened to the iPad's screen, with two tabs.
void PlaceDetailViewController_iPad::loadView()
{
    // The base class has to build its views first, since everything below adjusts their frames.
    DetailViewController::loadView();
    const float width = view()->frame().width();
    for (ui::View* wide : std::initializer_list<ui::View*>{detailScrollView_.get(), agumetedRealityView_.get(),
                                                           yelpDetailViewToolBar_.get()}) {
        setWidth(*wide, width);
        // The flexible width is added to the mask already set, so the base class's other resizing
        // rules stay in force.
        wide->setAutoresizingMask(wide->autoresizingMask() | ui::ViewAutoresizingFlexibleWidth);
    }
    // On a page 768 points wide the button starts at 768 - 70 = 698, and the flexible left margin
    // keeps it at that distance from the right edge when the width changes.
    ui::Rect done = doneButton_->frame();
    done.origin.x = width - kDoneButtonInset;
    doneButton_->setFrame(done);
    doneButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
    yelpDetailViewToolBar_->setItems({"Detail View", "Augmented Reality"});
    // Further right than the phone's, so that the travel guide's wider
    // rating, moved left, clears the picture.
    ui::Rect rating = ratingImage_->frame();
    rating.origin.x = kPadRatingX;
    ratingImage_->setFrame(rating);
}

void PlaceDetailViewController_iPad::viewDidLoad()
{
    DetailViewController::viewDidLoad();
    for (ui::ImageView* picture : {ratingImage_.get(), shopImage_.get(), snippetImage_.get()})
        picture->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    if (!ui::Device::isCameraAvailable())
        yelpDetailViewToolBar_->setHidden(true);
}

void PlaceDetailViewController_iPad::loadPlacePicture(PlaceResult& place)
{
    if (place.placeImageLoaded()) {
        shopImage_->setImage(place.placeImage());
    } else if (place.placeImageUrl()) {
        // The early return leaves the camera view to the loader's callbacks, which call
        // launchPlayer whether the picture arrives or fails.
        loadPicture(shopImageLoader_, place.placeImageUrl(), "shopImageLoader");
        return;
    } else {
        // With no address there is nothing to wait for, so the placeholder counts as settled and
        // the camera view can follow at once.
        shopImage_->setImage(ui::Image::imageNamed("SeekNotFound.png"));
        place.setPlaceImageLoaded(true);
    }
    if (ui::Device::isCameraAvailable())
        launchPlayer();
}

void PlaceDetailViewController_iPad::launchPlayer()
{
    if (geoViewController_) {
        // cleanUp is called explicitly because dropping this pointer does not end the object while
        // another owner still holds it.
        geoViewController_->cleanUp();
        geoViewController_.reset();
    }
    geoViewController_ = std::make_shared<ARGeoViewController>();
    ui::Rect container = agumetedRealityView_->frame();
    container.size.height += 20;
    agumetedRealityView_->setFrame(container);
    const float width = container.width(), height = container.height();
    geoViewController_->view()->setFrame({0, 0, width, height});
    if (const std::shared_ptr<ui::View>& preview = geoViewController_->captureVideoPreviewLayer())
        preview->setFrame({0, 0, width, height});
    // Centres the arrow, which is 32 points wide: at a width of 768 its x is 768 / 2 - 16 = 368.
    geoViewController_->arrowImageView()->setFrame({width / 2 - 16, 70, 32, 32});
    startCameraView();
}

std::shared_ptr<ui::Image> PlaceDetailViewController_iPad::markerPicture() const
{
    return place_ ? place_->placeImage() : nullptr;
}

void PlaceDetailViewController_iPad::removeArView()
{
    dismissViewController(false);
}

void PlaceDetailViewController_iPad::moveTripAdvisorRating()
{
    ui::Rect rating = ratingImage_->frame();
    // From the x of 205 set in loadView this gives 171, and the rating ends at 171 + 118 = 289.
    // This shift and the count's 5 points are relative to the present frames, so a second call
    // would move both again.
    ratingImage_->setFrame({rating.minX() - 34, rating.minY(), 118, 20});
    ui::Rect reviewFrame = reviewCount_->frame();
    reviewFrame.origin.y += 5;
    reviewCount_->setFrame(reviewFrame);
}

void PlaceDetailViewController_iPad::tabBarDidSelectItem(ui::TabBar&, ui::TabBarItem& item)
{
    item.enabled = false;
    // The titles are compared with those given to the tab bar in loadView, so the two places have
    // to change together. Another title changes nothing, and every branch reaches the line that
    // enables the item again.
    if (item.title == "Augmented Reality") {
        if (ui::Device::isCameraAvailable()) {
            speaker_.dropEngine();
            speaker_.dropPlayers();
            agumetedRealityView_->setHidden(false);
            detailScrollView_->setHidden(true);
        } else {
            Constants::showAlertWithMessage("Error", "camera is not available");
        }
    } else if (item.title == "Detail View") {
        agumetedRealityView_->setHidden(true);
        detailScrollView_->setHidden(false);
    }
    item.enabled = true;
}

// Only logs: the message is dropped and the page stays as it is.
void PlaceDetailViewController_iPad::googlePlaceDetailWithError(const std::string&)
{
    APP_LOG("googlePlaceWithError");
}

void PlaceDetailViewController_iPad::imageLoaderDidLoadImage(AsyncImageView& loader,
                                                             const std::shared_ptr<ui::Image>& image,
                                                             const std::string& typeOfImage,
                                                             const std::optional<ui::IndexPath>& indexPathRow)
{
    // The base version runs first because setPlaceImage below reads shopImage_ back and stores
    // whatever picture it then holds.
    DetailViewController::imageLoaderDidLoadImage(loader, image, typeOfImage, indexPathRow);
    if (!place_)
        return;
    if (typeOfImage == "shopImageLoader")
        place_->setPlaceImageLoaded(true);
    place_->setPlaceImage(shopImage_->image());
    if (ui::Device::isCameraAvailable())
        launchPlayer();
}

void PlaceDetailViewController_iPad::imageLoaderDidReceiveError(AsyncImageView& loader,
                                                                const foundation::URLError& error,
                                                                const std::string& typeOfImage,
                                                                const std::optional<ui::IndexPath>& indexPathRow)
{
    // A failed load settles the picture too, so the camera view is still built, but the place is
    // not marked as loaded here.
    DetailViewController::imageLoaderDidReceiveError(loader, error, typeOfImage, indexPathRow);
    if (ui::Device::isCameraAvailable())
        launchPlayer();
}

void PlaceDetailViewController_iPad::doneButtonClicked()
{
    agumetedRealityView_->setHidden(true);
    if (geoViewController_) {
        geoViewController_->cleanUp();
        geoViewController_.reset();
    }
    // Clearing the delegates before letting go of the pointers keeps a detail page that someone
    // else still holds from calling back into this one.
    if (googlePlaceDetailPage_)
        googlePlaceDetailPage_->setDelegate(nullptr);
    if (tripAdviserDetailPage_)
        tripAdviserDetailPage_->setDelegate(nullptr);
    googlePlaceDetailPage_.reset();
    tripAdviserDetailPage_.reset();
    speaker_.dropEngine();
    speaker_.dropPlayers();
    view()->removeFromSuperview();
}

}  // namespace quorva
