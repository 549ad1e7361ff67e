#pragma once
// The rows of the place result list: one layout per place service. Every row
// shows the place's picture, name, distance, review count, rating picture and
// a "more" arrow on the row picture; the Google row adds the Google badge and
// the Yelp row a Yelp badge that opens the Yelp home page.

#include "app/answers/PlaceResult.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/TextView.h"

#include <memory>
#include <string>

namespace quorva {

class PlaceCell : public ui::TableViewCell {
public:
    // Fills the row from the place: picture, name, review count, distance,
    // and the rating picture once it is there.
    void setBusinesses(std::shared_ptr<PlaceResult> place);
    const std::shared_ptr<PlaceResult>& businesses() const { return businesses_; }

    const std::shared_ptr<ui::View>& yelpRow() const { return yelpRow_; }
    const std::shared_ptr<ui::TextView>& yelpRowHeading() const { return yelpRowHeading_; }
    const std::shared_ptr<ui::TextView>& yelpRowDescription() const { return yelpRowDescription_; }
    const std::shared_ptr<ui::TextView>& yelpReviewCount() const { return yelpReviewCount_; }
    const std::shared_ptr<ui::ImageView>& shopImage() const { return shopImage_; }
    const std::shared_ptr<ui::ImageView>& ratingImage() const { return ratingImage_; }
    const std::shared_ptr<ui::ImageView>& showMoreImage() const { return showMoreImage_; }

protected:
    // Where the three kinds differ.
    struct Layout {
        float distanceY = 27;
        ui::Rect reviewFrame{120, 60, 190, 30};
        ui::Color reviewColour;
        ui::Rect ratingFrame{128, 60, 50, 5};
    };
    PlaceCell(const std::string& reuseIdentifier, const Layout& layout);
    // The badge goes on top of the row, last.
    void addBadge(const std::shared_ptr<ui::View>& badge);

private:
    std::shared_ptr<PlaceResult> businesses_;
    std::shared_ptr<ui::View> yelpRow_;
    std::shared_ptr<ui::TextView> yelpRowHeading_;
    std::shared_ptr<ui::TextView> yelpRowDescription_;
    std::shared_ptr<ui::TextView> yelpReviewCount_;
    std::shared_ptr<ui::ImageView> shopImage_;
    std::shared_ptr<ui::ImageView> ratingImage_;
    std::shared_ptr<ui::ImageView> showMoreImage_;
};

class GooglePlaceCell final : public PlaceCell {
public:
    explicit GooglePlaceCell(const std::string& reuseIdentifier = "GooglePlaceCell");
    const std::shared_ptr<ui::ImageView>& poweredImage() const { return poweredImage_; }

private:
    std::shared_ptr<ui::ImageView> poweredImage_;
};

class YelpCell final : public PlaceCell {
public:
    explicit YelpCell(const std::string& reuseIdentifier = "YelpCell");
    const std::shared_ptr<ui::Button>& poweredButton() const { return poweredButton_; }
    // Online: opens the Yelp home page; offline: "Sorry" / "No Internet Connection".
    void yelpwebsite();

private:
    std::shared_ptr<ui::Button> poweredButton_;
};

class TripAdviserCell final : public PlaceCell {
public:
    explicit TripAdviserCell(const std::string& reuseIdentifier = "TripAdviserCell");
};

}  // namespace quorva
