/*
 * Builds the page of one place, fills it from a PlaceResult and routes replies, pictures and taps
 * back into its views. setYelpResult has to come before viewDidLoad, where the place is read into
 * the views. There fillByProvider either shows a stored details reply or sends a request, and both
 * ways end in the same googlePlaceDetailShow or tripAdviserDetailShow. Pictures arrive separately
 * through imageLoaderDidLoadImage, which tells them apart by a type string. The helpers hold a
 * plain pointer to the page as their delegate, so the destructor detaches them.
 */
#include "app/screens/DetailViewController.h"

#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/screens/ARGeoViewController.h"
#include "app/screens/AsyncImageView.h"
#include "app/screens/ResultScreenStyle.h"
#include "app/screens/ReviewCard.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Render.h"

namespace quorva {

namespace {

constexpr float kTitleBarHeight = 44;
constexpr float kTabBarHeight = 49;
constexpr float kMapOptionsBarHeight = 44;

// A web address fit to open: http or https with a host; anything else is
// treated as no address at all.
std::optional<std::string> webAddress(const foundation::Value& value)
{
    // A value of another type gives null here and so counts as no address.
    const std::string* text = value.string();
    if (!text || !foundation::URLConnection::canHandleRequest(foundation::URLRequest(*text)))
        return std::nullopt;
    return *text;
}

// Ends each line with a space and a line break, the last one too: {"1 Main St", "Town"} becomes "1
// Main St \nTown \n".
std::string linesOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + " \n";
    return text;
}

const foundation::Dictionary& dictionaryOr(const foundation::Value& value)
{
    // Static, so the reference returned for a missing or mistyped value stays valid after the
    // call. It lets callers chain get() without testing each level of a reply.
    static const foundation::Dictionary none;
    const foundation::Dictionary* found = value.dictionary();
    return found ? *found : none;
}

// The picture drawn stretched into a new 100 × 100 one.
std::shared_ptr<ui::Image> redrawnTo100(const std::shared_ptr<ui::Image>& picture)
{
    ui::ImageView canvas(picture);
    canvas.setFrame({0, 0, 100, 100});
    return std::make_shared<ui::Image>(ui::renderToBitmap(canvas));
}

std::shared_ptr<ui::Button> linkButton(const ui::Rect& frame, const std::string& title)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::RoundedRect, frame);
    button->setTitle(title);
    return button;
}

}  // namespace

DetailViewController::DetailViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}

// Each helper is tested first because it may never have been made: the tab bar and the map exist
// only after loadView, the detail requests only for their own provider. Clearing the delegates
// keeps a late reply or touch from calling into a destroyed page.
DetailViewController::~DetailViewController()
{
    if (geoViewController_) {
        geoViewController_->view()->removeFromSuperview();
        geoViewController_->setDelegate(nullptr);
    }
    if (yelpDetailViewToolBar_)
        yelpDetailViewToolBar_->setDelegate(nullptr);
    // Both picture downloads are cancelled, not just detached, since nobody is left to show the
    // result.
    for (AsyncImageView* loader : {shopImageLoader_.get(), ratingImageLoader_.get()})
        if (loader)
            loader->cancel();
    if (googlePlaceDetailPage_)
        googlePlaceDetailPage_->setDelegate(nullptr);
    if (tripAdviserDetailPage_)
        tripAdviserDetailPage_->setDelegate(nullptr);
    if (routeConstructor_)
        routeConstructor_->setDelegate(nullptr);
    if (yelpResultMapView_)
        yelpResultMapView_->setDelegate(nullptr);
    speaker_.stopPlayer();
}

void DetailViewController::setYelpResult(foundation::Value place)
{
    yelpResult_ = std::move(place);
    // Null when the value holds no PlaceResult. Methods that use place_ test it first and keep
    // that rule.
    place_ = yelpResult_.objectAs<PlaceResult>();
}

void DetailViewController::loadView()
{
    using resultstyle::plainTextView;
    auto page = std::make_shared<ui::View>(ui::Device::screenBounds());
    page->setBackgroundColor(ui::Color::whiteColor());
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 7, 230, 30));
    titleLabel_->setFont(ui::Font::boldSystemFontOfSize(17));
    doneButton_ = linkButton({250, 7, 60, 30}, "Done");
    doneButton_->addTarget([this](ui::Control&) { doneButtonClicked(); }, ui::ControlEventTouchUpInside);
    // The bars are placed upwards from here. On a screen 480 high, bottom is 431, the page area
    // runs from 44 to 431, the map from 44 to 387 and the map-type bar from 387 to 431.
    const float bottom = page->frame().height() - kTabBarHeight;
    const ui::Rect pageArea{0, kTitleBarHeight, 320, bottom - kTitleBarHeight};
    detailScrollView_ = std::make_shared<ui::ScrollView>(pageArea);
    agumetedRealityView_ = std::make_shared<ui::View>(pageArea);
    agumetedRealityView_->setBackgroundColor(ui::Color::blackColor());
    // The map ends where the map-type bar begins, so nothing on it hides below the bar.
    yelpResultMapView_ = std::make_shared<ui::MapView>(
        ui::Rect(0, kTitleBarHeight, 320, bottom - kMapOptionsBarHeight - kTitleBarHeight));
    mapOptionsToolBar_ = std::make_shared<ui::Toolbar>(
        ui::Rect(0, bottom - kMapOptionsBarHeight, 320, kMapOptionsBarHeight));
    mapOptionsSegmentedControl_ =
        std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"Standard", "Satellite", "Hybrid"},
                                               ui::Rect(35, 7, 250, 30));
    mapOptionsSegmentedControl_->setSelectedSegmentIndex(2);
    mapOptionsSegmentedControl_->addTarget([this](ui::Control&) { segmentedControlValueChanged(); },
                                           ui::ControlEventValueChanged);
    mapOptionsToolBar_->addSubview(mapOptionsSegmentedControl_);
    yelpDetailViewToolBar_ = std::make_shared<ui::TabBar>(ui::Rect(0, bottom, 320, kTabBarHeight));
    yelpDetailViewToolBar_->setItems({"Detail View", "Map View", "Augmented Reality"});
    yelpDetailViewToolBar_->setDelegate(this);
    // The three content areas stretch with the page, while the flexible top margin of the two bars
    // keeps them at its bottom edge.
    detailScrollView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    agumetedRealityView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    yelpResultMapView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    mapOptionsToolBar_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
    yelpDetailViewToolBar_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
    const ui::Font text = ui::Font::systemFontOfSize(13);
    shopImage_ = std::make_shared<ui::ImageView>();
    shopImage_->setFrame({10, 10, 100, 100});
    ratingImage_ = std::make_shared<ui::ImageView>();
    ratingImage_->setFrame({120, 62, 50, 15});
    snippetImage_ = std::make_shared<ui::ImageView>();
    shopHeading_ = plainTextView({120, 5, 190, 30}, ui::Font::boldSystemFontOfSize(15), ui::Color::blackColor());
    distance_ = plainTextView({120, 35, 190, 25}, ui::Font::boldSystemFontOfSize(13), resultstyle::distanceColor());
    reviewCount_ = plainTextView({120, 82, 190, 25}, text, resultstyle::reviewGrey());
    categories_ = plainTextView({10, 115, 300, 60}, text, ui::Color::blackColor());
    address_ = plainTextView({10, 175, 300, 60}, text, ui::Color::blackColor());
    phone_ = plainTextView({10, 235, 300, 30}, text, ui::Color::blackColor());
    goToWebsite_ = linkButton({10, 270, 110, 30}, "Website");
    // Stays hidden until a details reply brings a web address that webAddress accepts.
    goToWebsite_->setHidden(true);
    goToWebsite_->addTarget([this](ui::Control&) { goToWebSite(); }, ui::ControlEventTouchUpInside);
    yelpLogoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(125, 275, 40, 20));
    yelpLogoButton_->setImage(ui::Image::imageNamed("yelplogo.png"));
    yelpLogoButton_->addTarget([this](ui::Control&) { yelpwebsite(); }, ui::ControlEventTouchUpInside);
    poweredByYelpButton_ = linkButton({170, 270, 140, 30}, "More on Yelp");
    poweredByYelpButton_->addTarget([this](ui::Control&) { loadYelpDetailMobilePage(); },
                                    ui::ControlEventTouchUpInside);
    poweredByGoogleImage_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("powered-by-google-on-white.png"));
    poweredByGoogleImage_->setFrame({206, 275, 104, 16});
    for (const std::shared_ptr<ui::View>& element : std::initializer_list<std::shared_ptr<ui::View>>{
             shopImage_, ratingImage_, snippetImage_, shopHeading_, distance_, reviewCount_, categories_, address_,
             phone_, goToWebsite_, yelpLogoButton_, poweredByYelpButton_, poweredByGoogleImage_})
        detailScrollView_->addSubview(element);
    // Later subviews lie above earlier ones. The camera container and the map therefore cover the
    // scroll view, and the detail tab has only to hide them to bring the page back.
    for (const std::shared_ptr<ui::View>& element :
         std::initializer_list<std::shared_ptr<ui::View>>{detailScrollView_, agumetedRealityView_, yelpResultMapView_,
                                                          mapOptionsToolBar_, yelpDetailViewToolBar_, titleLabel_,
                                                          doneButton_})
        page->addSubview(element);
    setView(page);
}

void DetailViewController::viewDidLoad()
{
    // The tab and the hidden covers are set before the test for a place, so an empty page also
    // starts on the detail tab.
    yelpDetailViewToolBar_->setSelectedIndex(0);
    mapOptionsToolBar_->setHidden(true);
    yelpResultMapView_->setHidden(true);
    agumetedRealityView_->setHidden(true);
    if (!place_)
        return;
    PlaceResult& place = *place_;
    // Runs before the summary is spoken below, because speakSummary reads the address from the
    // text view that this call fills.
    fillByProvider(place);
    ratingImage_->setContentMode(ui::ViewContentMode::Center);
    shopImage_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    snippetImage_->setContentMode(ui::ViewContentMode::Center);
    shopHeading_->setText(place.tittle());
    const std::string reviews = resultstyle::shownText(place.reviewCount());
    // A count shown as "12" becomes "12 reviews"; with no count the view stays empty instead of
    // showing a bare word.
    reviewCount_->setText(reviews.empty() ? std::string() : reviews + " reviews");
    distance_->setText(place.distance().value_or(""));
    // A TripAdvisor place gets its picture from the details reply, in tripAdviserDetailShow.
    if (place.powerdBy() != "tripAdviser")
        loadPlacePicture(place);
    // A rating marked as loaded needs no request: its ready picture comes first, then the bundled
    // image it names, then none. Otherwise the picture is fetched from its address.
    if (place.ratingImageLoaded())
        ratingImage_->setImage(place.ratingPicture() ? place.ratingPicture()
                               : place.ratingImage()  ? ui::Image::imageNamed(*place.ratingImage())
                                                      : nullptr);
    else
        loadPicture(ratingImageLoader_, place.ratingImageUrl(), "ratingImageLoader");
    shopImage_->layer().borderWidth = 1;
    shopImage_->layer().borderColor = ui::Color{0.898f, 0.898f, 0.898f, 1};
    // Only these places have their address at this point; the others are spoken once their details
    // reply has been shown.
    if (place.powerdBy() == "yelp")
        speakSummary();
    titleLabel_->setText(place.tittle());
}

// Fills the categories and whatever the place already knows, and shows only the credits that
// belong to its provider. A provider that is neither Google Places nor TripAdvisor takes the Yelp
// path.
void DetailViewController::fillByProvider(PlaceResult& place)
{
    std::string categories;
    const bool yelp = place.powerdBy() != "googlePlace" && place.powerdBy() != "tripAdviser";
    for (const foundation::Value& entry : place.categories().value_or(foundation::Array{})) {
        const foundation::Array* pair = entry.array();
        // A Yelp category is itself a list whose first element is the name to show: ["Pizza",
        // "pizza"] gives "Pizza". An entry that is no list, or an empty one, is passed on whole,
        // as are the entries of the other providers.
        const foundation::Value& name = yelp && pair && !pair->empty() ? pair->front() : entry;
        categories += resultstyle::shownText(name) + " \n";
    }
    categories_->setText(categories);
    if (place.powerdBy() == "googlePlace") {
        poweredByYelpButton_->setHidden(true);
        yelpLogoButton_->setHidden(true);
        // A finished request means the reply is stored in the place, so it is shown at once.
        // Otherwise the page becomes the delegate before the search starts, so that it is there to
        // receive the answer.
        if (place.finishDetaileRequest()) {
            googlePlaceDetailShow(place.moreFromGooglePlaceRef().value_or(foundation::Dictionary{}));
        } else {
            googlePlaceDetailPage_ = std::make_unique<GooglePlaceDetailPage>();
            googlePlaceDetailPage_->setDelegate(this);
            googlePlaceDetailPage_->searchWithGooglePlaceDetail(place.googlePlaceDeatilId().value_or(""));
        }
        // Phone and address come from the details reply for this provider, so the lines at the end
        // of the method are skipped.
        return;
    }
    if (place.powerdBy() == "tripAdviser") {
        poweredByYelpButton_->setHidden(true);
        yelpLogoButton_->setHidden(true);
        poweredByGoogleImage_->setHidden(true);
        if (place.finishDetaileRequest()) {
            tripAdviserDetailShow(place.moreFromGooglePlaceRef().value_or(foundation::Dictionary{}));
        } else {
            tripAdviserDetailPage_ = std::make_unique<TripAdviserDetailPage>();
            tripAdviserDetailPage_->setDelegate(this);
            tripAdviserDetailPage_->searchWithTripAdviserDetail(place.googlePlaceDeatilId().value_or(""));
        }
        moveTripAdvisorRating();
    } else {
        poweredByGoogleImage_->setHidden(true);
    }
    phone_->setText(place.PhoneNumber().empty() ? "Unavailable" : place.PhoneNumber());
    address_->setText(linesOf(place.address()));
}

// Virtual, so a subclass can choose another picture or size. A picture already held by the place
// is used without a new download.
void DetailViewController::loadPlacePicture(PlaceResult& place)
{
    if (place.placeImageLoaded())
        shopImage_->setImage(place.placeImage());
    else
        loadPicture(shopImageLoader_, place.placeImageUrl(), "shopImageLoader");
}

// Makes room for a wider rating picture. The review count moves relative to its present frame,
// from y 82 to 92 on the first call, so a second call would push it down again.
void DetailViewController::moveTripAdvisorRating()
{
    ratingImage_->setFrame({171, 82, 118, 20});
    ui::Rect reviewFrame = reviewCount_->frame();
    reviewFrame.origin.y += 10;
    reviewCount_->setFrame(reviewFrame);
}

// Tabs are told apart by title, so these strings must match the items set in loadView. A title
// that matches none changes nothing on the page.
void DetailViewController::tabBarDidSelectItem(ui::TabBar&, ui::TabBarItem& item)
{
    item.enabled = false;
    if (item.title == "Map View") {
        showMapTab();
    } else if (item.title == "Augmented Reality") {
        showCameraTab();
    } else if (item.title == "Detail View") {
        mapOptionsToolBar_->setHidden(true);
        yelpResultMapView_->setHidden(true);
        agumetedRealityView_->setHidden(true);
    }
    item.enabled = true;
}

// The address is taken from the text view, not from the place, because a details reply changes
// only the view. Call this after the address has been filled in.
void DetailViewController::speakSummary()
{
    if (place_)
        speaker_.speak(place_->tittle(), place_->distance().value_or(""), address_->text());
}

void DetailViewController::googlePlaceDetailShow(const foundation::Dictionary& reply)
{
    // Without an OK status phone and address keep what they show, and the summary is spoken with
    // that.
    if (reply.get("status").stringOr() != "OK") {
        speakSummary();
        return;
    }
    const foundation::Dictionary& result = dictionaryOr(reply.get("result"));
    phone_->setText(result.get("international_phone_number").stringOr("Unavailable"));
    address_->setText(result.get("formatted_address").stringOr("Unavailable"));
    website_ = webAddress(result.get("website"));
    // The button shows exactly when there is an address for goToWebSite to open.
    goToWebsite_->setHidden(!website_);
    speakSummary();
}

void DetailViewController::tripAdviserDetailShow(const foundation::Dictionary& reply)
{
    // This provider keeps its status one level down, under "metadata". Without a place there is
    // nowhere to keep the picture's state, so that case ends here too.
    if (dictionaryOr(reply.get("metadata")).get("status").stringOr() != "OK" || !place_) {
        speakSummary();
        return;
    }
    PlaceResult& place = *place_;
    const foundation::Dictionary& items = dictionaryOr(reply.get("items"));
    const foundation::Value photo = dictionaryOr(items.get("photo")).get("150x150");
    // Set from each reply before the cases below, which decide by it; a photo entry that is not a
    // string clears the address.
    place.setTripAdviserImageUrl(photo.string() ? std::optional<std::string>(*photo.string()) : std::nullopt);
    if (place.tripAdviserImageLoaded()) {
        shopImage_->setImage(place.tripAdviserPicture());
    } else if (place.tripAdviserImageUrl()) {
        // While the download runs, the view shows the picture the place already has, or else the
        // image it names.
        shopImage_->setImage(place.tripAdviserPicture() ? place.tripAdviserPicture()
                                                        : ui::Image::imageNamed(place.tripAdviserImage().value_or("")));
        loadPicture(shopImageLoader_, place.tripAdviserImageUrl(), "tripAdvisershopImageLoader");
    } else {
        place.setTripAdviserPicture(ui::Image::imageNamed("SeekNotFound.png"));
        shopImage_->setImage(place.tripAdviserPicture());
        place.setTripAdviserImageLoaded(true);
    }
    // Sets the starting height before the review cards are added; tripAdvisorPageHeight is
    // virtual, so a subclass can give its own.
    detailScrollView_->setContentSize({320, tripAdvisorPageHeight()});
    address_->setText(items.get("address").stringOr("Unavailable"));
    if (const foundation::Array* reviews = items.get("reviews").array()) {
        for (const foundation::Value& entry : *reviews) {
            // An entry that is not a dictionary reads as an empty one and still gets a card, with
            // empty texts.
            const foundation::Dictionary& review = dictionaryOr(entry);
            createCustomCammandsAutherImageUrlCammandHeadingCammandsContentPostingTimeUserRating(
                *detailScrollView_, reviewCardWidths(), review.get("author").stringOr(), std::nullopt,
                review.get("title").stringOr(), review.get("summary").stringOr(), review.get("date").stringOr(),
                review.get("rating"));
        }
    }
    website_ = webAddress(items.get("webUrl"));
    goToWebsite_->setHidden(!website_);
    // Read only now, after the cards, so the button follows whatever height they added. Without
    // reviews the phone's height is 300 and the button goes to y 305.
    const ui::Size content = detailScrollView_->contentSize();
    ui::Rect button = goToWebsite_->frame();
    button.origin.y = content.height + 5;
    goToWebsite_->setFrame(button);
    detailScrollView_->setContentSize({content.width, content.height + 31});
    speakSummary();
}

// The reply is stored and marked as finished before it is shown, which is what lets fillByProvider
// skip the request next time. A missing reply is shown as an empty dictionary, whose status is not
// OK.
void DetailViewController::googlePlaceDetailWithResult(const std::optional<foundation::Dictionary>& reply)
{
    if (place_) {
        place_->setMoreFromGooglePlaceRef(reply);
        place_->setFinishDetaileRequest(true);
    }
    googlePlaceDetailShow(reply.value_or(foundation::Dictionary{}));
}

// The place is not marked as finished here, so a page opened for it later sends the request again.
void DetailViewController::googlePlaceDetailWithError(const std::string& message)
{
    Constants::showAlertWithMessage("Place", message);
}

// Stores and shows the reply in the same order as the Google Places one, in the same field of the
// place.
void DetailViewController::tripAdviserDetailWithResult(const std::optional<foundation::Dictionary>& reply)
{
    if (place_) {
        place_->setMoreFromGooglePlaceRef(reply);
        place_->setFinishDetaileRequest(true);
    }
    tripAdviserDetailShow(reply.value_or(foundation::Dictionary{}));
}

// Only logged: the page keeps what it shows, and the place stays unfinished, so its details can be
// asked for again.
void DetailViewController::tripAdviserDetailWithError(const std::string&)
{
    APP_LOG("tripAdviserDetailWithError");
}

void DetailViewController::loadPicture(std::shared_ptr<AsyncImageView>& holder, const std::optional<std::string>& url,
                                       const std::string& type)
{
    // The earlier loader is detached before it is replaced, so a late picture from it cannot
    // overwrite the new one.
    if (holder)
        holder->setDelegate(nullptr);
    // The type string comes back with the result and has to be one that imageLoaderDidLoadImage
    // knows, or the picture is dropped. The index path is a fixed 0, 0, as the page has no rows.
    holder = AsyncImageView::initWithURL(url, type, ui::IndexPath{0, 0});
    holder->setDelegate(this);
    holder->load();
}

void DetailViewController::imageLoaderDidLoadImage(AsyncImageView&, const std::shared_ptr<ui::Image>& image,
                                                   const std::string& typeOfImage, const std::optional<ui::IndexPath>&)
{
    if (typeOfImage == "shopImageLoader") {
        shopImage_->setImage(image);
    } else if (typeOfImage == "ratingImageLoader") {
        ratingImage_->setImage(image);
    } else if (typeOfImage == "tripAdvisershopImageLoader") {
        // Shown and stored at the same size. The place takes the pointer last, because moving it
        // leaves the local one empty.
        std::shared_ptr<ui::Image> picture = redrawnTo100(image);
        shopImage_->setImage(picture);
        if (place_)
            place_->setTripAdviserPicture(std::move(picture));
    }
}

// The view keeps the picture it had before the download.
void DetailViewController::imageLoaderDidReceiveError(AsyncImageView&, const foundation::URLError& error,
                                                      const std::string& typeOfImage,
                                                      const std::optional<ui::IndexPath>&)
{
    APP_LOG("error in %s image %s", typeOfImage.c_str(), error.localizedDescription().c_str());
}

void DetailViewController::openLink(const std::optional<std::string>& url)
{
    // The connection is tested first, so offline the spoken summary goes on behind the alert.
    if (!Model::currentModelIsOnline()) {
        Constants::showAlertWithMessage("Sorry", "No Internet Connection");
        return;
    }
    // The summary is silenced before the address is opened. This happens without an address too,
    // in which case the tap only stops the speech.
    speaker_.dropEngine();
    speaker_.stopPlayer();
    if (url)
        ui::Application::shared().openURL(*url);
}

void DetailViewController::goToWebSite()
{
    openLink(website_);
}

void DetailViewController::loadYelpDetailMobilePage()
{
    // The optional address is wrapped in a Value because webAddress takes one. A missing place or
    // address ends as no address, and nothing is opened.
    openLink(place_ ? webAddress(place_->mobileUrl() ? foundation::Value(*place_->mobileUrl()) : foundation::Value())
                    : std::nullopt);
}

void DetailViewController::yelpwebsite()
{
    // This address belongs to the deployment settings, not to the place, so the button works on an
    // empty page too.
    openLink(foundation::DeploymentSettings::current()->host(foundation::DeploymentSettings::kLocalSearchHome));
}

void DetailViewController::doneButtonClicked()
{
    // The camera view is shut down while the page still exists, and the reset lets the destructor
    // skip it.
    if (geoViewController_) {
        geoViewController_->cleanUp();
        geoViewController_.reset();
    }
    if (delegate_ && delegate_->respondsToSelector("doneWithDetailViewController"))
        delegate_->doneWithDetailViewController();
}

}  // namespace quorva
