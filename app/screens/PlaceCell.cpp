/*
 * Builds the rows for places found and fills them from a place record. The shared constructor puts
 * the common elements on one 320 by 104 view, taking the positions and colour that differ from a
 * Layout; the derived constructors then add their badge, if they have one. setBusinesses copies
 * the record's present state into those elements and does not watch the record, so it has to be
 * called again to show a picture that arrives later.
 */
#include "app/screens/PlaceCell.h"

#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/screens/ResultScreenStyle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/ui/Application.h"

namespace quorva {

namespace {

std::shared_ptr<ui::ImageView> pictureView(const ui::Rect& frame, ui::ViewContentMode mode,
                                           std::shared_ptr<ui::Image> picture = nullptr)
{
    auto view = std::make_shared<ui::ImageView>(std::move(picture));
    view->setFrame(frame);
    view->setContentMode(mode);
    return view;
}

}  // namespace

PlaceCell::PlaceCell(const std::string& reuseIdentifier, const Layout& layout)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    using resultstyle::plainTextView;
    yelpRow_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 104));
    yelpRow_->setBackgroundPattern(ui::Image::imageNamed("yelpNewRowImage.png"));
    yelpRowHeading_ = plainTextView({120, 5, 190, 25}, ui::Font::boldSystemFontOfSize(14), ui::Color::blackColor());
    yelpRowDescription_ = plainTextView({120, layout.distanceY, 190, 21}, ui::Font::boldSystemFontOfSize(13),
                                        resultstyle::distanceColor());
    yelpReviewCount_ = plainTextView(layout.reviewFrame, resultstyle::arielFontOfSize(10), layout.reviewColour);
    shopImage_ = pictureView({10, 7, 90, 90}, ui::ViewContentMode::ScaleAspectFill);
    ratingImage_ = pictureView(layout.ratingFrame, ui::ViewContentMode::Center);
    showMoreImage_ = pictureView({305, 85, 10, 10}, ui::ViewContentMode::Center, ui::Image::imageNamed("morearrow.png"));
    for (const std::shared_ptr<ui::View>& element :
         std::initializer_list<std::shared_ptr<ui::View>>{ratingImage_, shopImage_, showMoreImage_, yelpRowHeading_,
                                                          yelpRowDescription_, yelpReviewCount_})
        yelpRow_->addSubview(element);
    contentView()->addSubview(yelpRow_);
    // The background view may be null, hence the check. Clearing these views keeps their own
    // colours from competing with the row picture.
    for (ui::View* clear : {static_cast<ui::View*>(this), contentView().get(), backgroundView().get()}) {
        if (!clear)
            continue;
        clear->setBackgroundColor(ui::Color::clearColor());
        clear->setOpaque(false);
    }
}

void PlaceCell::addBadge(const std::shared_ptr<ui::View>& badge)
{
    badge->setBackgroundColor(ui::Color::clearColor());
    yelpRow_->addSubview(badge);
}

void PlaceCell::setBusinesses(std::shared_ptr<PlaceResult> place)
{
    businesses_ = std::move(place);
    if (!businesses_)
        return;
    const PlaceResult& record = *businesses_;
    // The address has to be tested before the loaded flag: the iPad's detail page marks a place
    // without an address as loaded too, and the flag alone would then lead to placeImage().
    if (!record.placeImageUrl())
        shopImage_->setImage(ui::Image::imageNamed("SeekNotFound.png"));
    else
        shopImage_->setImage(record.placeImageLoaded() ? record.placeImage() : ui::Image::imageNamed("SeekLoading.png"));
    yelpRowHeading_->setText(record.tittle());
    // A count of "12" becomes "12 reviews"; an empty one leaves the line blank instead of showing
    // a bare "reviews".
    const std::string reviews = resultstyle::shownText(record.reviewCount());
    yelpReviewCount_->setText(reviews.empty() ? std::string() : reviews + " reviews");
    yelpRowDescription_->setText(record.distance().value_or(""));
    // Until the rating is loaded, its view is left alone. After that ratingPicture() comes first,
    // then the image named by ratingImage(); with neither, the view is emptied.
    if (record.ratingImageLoaded()) {
        if (record.ratingPicture())
            ratingImage_->setImage(record.ratingPicture());
        else
            ratingImage_->setImage(record.ratingImage() ? ui::Image::imageNamed(*record.ratingImage()) : nullptr);
    }
}

GooglePlaceCell::GooglePlaceCell(const std::string& reuseIdentifier)
    : PlaceCell(reuseIdentifier, {27, {120, 60, 190, 30}, resultstyle::reviewGrey(), {128, 60, 50, 5}})
{
    poweredImage_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("powered-by-google-on-white.png"));
    poweredImage_->setFrame({127, 75, 104, 16});
    poweredImage_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    addBadge(poweredImage_);
}

// The positions are those of the Google row; only the review colour and the badge differ.
YelpCell::YelpCell(const std::string& reuseIdentifier)
    : PlaceCell(reuseIdentifier, {27, {120, 60, 190, 30}, resultstyle::distanceColor(), {128, 60, 50, 5}})
{
    poweredButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(127, 80, 40, 20));
    poweredButton_->setImage(ui::Image::imageNamed("yelplogo.png"));
    // The handler captures a bare this, so the button must not deliver a tap after the cell is
    // gone.
    poweredButton_->addTarget([this](ui::Control&) { yelpwebsite(); }, ui::ControlEventTouchUpInside);
    addBadge(poweredButton_);
}

void YelpCell::yelpwebsite()
{
    if (!Model::currentModelIsOnline()) {
        Constants::showAlertWithMessage("Sorry", "No Internet Connection");
        return;
    }
    // The address comes from the deployment settings; when they hold none, the tap does nothing.
    const std::optional<std::string> home =
        foundation::DeploymentSettings::current()->host(foundation::DeploymentSettings::kLocalSearchHome);
    if (home)
        ui::Application::shared().openURL(*home);
}

// The rating picture is 118 by 20 here rather than 50 by 5, and the review count starts lower, at
// 70 instead of 60.
TripAdviserCell::TripAdviserCell(const std::string& reuseIdentifier)
    : PlaceCell(reuseIdentifier, {25, {120, 70, 190, 30}, resultstyle::reviewGrey(), {128, 55, 118, 20}})
{
}

}  // namespace quorva
