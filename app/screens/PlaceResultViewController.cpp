/*
 * Turns the places in a dialog context's answer into table rows and fetches their pictures. A
 * refresh takes the places from the context, sizes the view, reloads the table and marks the
 * context complete; the table then asks for cells, and filling a cell starts a loader for a
 * picture its place still lacks. Loaders stay in loaders_ until they report success or failure.
 * The array places_ ties it together: the row numbers in cell requests, touches and loader
 * callbacks are indexes into it.
 */
#include "app/screens/PlaceResultViewController.h"

#include "app/dialog/Context.h"
#include "app/screens/AsyncImageView.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "app/screens/PlaceCell.h"
#include "app/screens/ResultRecords.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <algorithm>

namespace quorva {

namespace {

constexpr float kListWidth = 320;

// A provider other than the two tested, an empty one included, gets the Yelp layout, so the result
// is never null.
std::shared_ptr<PlaceCell> makeCell(const std::string& provider)
{
    if (provider == "googlePlace")
        return std::make_shared<GooglePlaceCell>();
    if (provider == "tripAdviser")
        return std::make_shared<TripAdviserCell>();
    return std::make_shared<YelpCell>();
}

// Must branch exactly as makeCell does; otherwise a place could be given a reused cell with
// another service's layout.
std::string reuseIdentifierFor(const std::string& provider)
{
    if (provider == "googlePlace")
        return "GooglePlaceCell";
    if (provider == "tripAdviser")
        return "TripAdviserCell";
    return "YelpCell";
}

}  // namespace

PlaceResultViewController::PlaceResultViewController() : ContextDisplayViewController("PlaceResultViewController") {}

PlaceResultViewController::~PlaceResultViewController()
{
    // Nobody is left to show the pictures, and a transfer left running
    // would keep its loader alive until it ends.
    for (const std::shared_ptr<AsyncImageView>& loader : loaders_)
        loader->cancel();
    // The table is null if the view was never loaded. It was given plain pointers to this
    // controller, so they are cleared in case something else still holds the table.
    if (placeResultTable_) {
        placeResultTable_->setDataSource(nullptr);
        placeResultTable_->setDelegate(nullptr);
    }
}

void PlaceResultViewController::loadView()
{
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, kListWidth, kNothingFoundHeight));
    container->setBackgroundColor(ui::Color::clearColor());
    placeResultTable_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, kListWidth, kNothingFoundHeight));
    placeResultTable_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    placeResultTable_->setRowHeight(kRowHeight);
    placeResultTable_->setBackgroundColor(ui::Color::clearColor());
    placeResultTable_->setDataSource(this);
    placeResultTable_->setDelegate(this);
    nothingFoundLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 10, kListWidth - 20, kNothingFoundHeight - 20));
    nothingFoundLabel_->setText("No places found nearby.");
    nothingFoundLabel_->setBackgroundColor(ui::Color::clearColor());
    container->addSubview(placeResultTable_);
    container->addSubview(nothingFoundLabel_);
    setView(container);
}

// Without a context the list is empty. A record that is not a PlaceResult is dropped, so no null
// enters places_ and the row code can dereference its entries untested.
std::vector<std::shared_ptr<PlaceResult>> PlaceResultViewController::finalPlaceResultArray() const
{
    std::vector<std::shared_ptr<PlaceResult>> places;
    if (!context())
        return places;
    for (const foundation::Value& record : ResultRecords::placesOfContext(*context()))
        if (std::shared_ptr<PlaceResult> place = record.objectAs<PlaceResult>())
            places.push_back(std::move(place));
    return places;
}

// The label is made in loadView, so the view is asked for before the label is touched. Three
// places give 3 × 104 = 312 points; none gives 65, the room the label needs.
float PlaceResultViewController::viewHeight()
{
    view();
    const bool nothing = places_.empty();
    nothingFoundLabel_->setHidden(!nothing);
    return nothing ? kNothingFoundHeight : kRowHeight * static_cast<float>(places_.size());
}

void PlaceResultViewController::refresh()
{
    // The places must be replaced first, because both viewHeight and the row count read places_.
    // The context is marked complete last, when the frame already has its new height.
    places_ = finalPlaceResultArray();
    ui::Rect frame = view()->frame();
    frame.size.height = viewHeight();
    view()->setFrame(frame);
    placeResultTable_->reloadData();
    markContextComplete();
}

int PlaceResultViewController::tableViewNumberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(places_.size());
}

std::shared_ptr<ui::TableViewCell> PlaceResultViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                             const ui::IndexPath& path)
{
    const std::shared_ptr<PlaceResult>& place = places_[static_cast<std::size_t>(path.row)];
    // The cast gives null both when no cell waits for reuse and when the waiting one is no
    // PlaceCell; makeCell covers either case.
    std::shared_ptr<PlaceCell> cell =
        std::dynamic_pointer_cast<PlaceCell>(table.dequeueReusableCellWithIdentifier(reuseIdentifierFor(place->powerdBy())));
    if (!cell)
        cell = makeCell(place->powerdBy());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBusinesses(place);
    if (!place->placeImageLoaded()) {
        if (place->placeImageUrl()) {
            startLoader(place->placeImageUrl(), "placeImageLoader", path);
        } else {
            place->setPlaceImage(ui::Image::imageNamed("SeekNotFound.png"));
            place->setPlaceImageLoaded(true);
        }
    }
    if (!place->ratingImageLoaded())
        startLoader(place->ratingImageUrl(), "ratingImageLoader", path);
    return cell;
}

// Lists the optional methods this class answers. A further optional table method must be added
// here by its exact selector, or a caller that asks first will not use it.
bool PlaceResultViewController::respondsToSelector(const std::string& selector) const
{
    return selector == "tableView:heightForRowAtIndexPath:" || selector == "tableView:didSelectRowAtIndexPath:" ||
           selector == "doneWithModalViewController";
}

void PlaceResultViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= places_.size())
        return;
    foundation::NotificationCenter::defaultCenter().post(
        kSelectedPlacesResultNotification, this,
        {{"YelpResult", foundation::Value(places_[static_cast<std::size_t>(path.row)])}});
}

// The loader is put in loaders_ before load is called, so a callback that comes during load
// already finds it there to remove. The local pointer keeps it alive until load returns.
void PlaceResultViewController::startLoader(const std::optional<std::string>& url, const std::string& tag,
                                            const ui::IndexPath& path)
{
    std::shared_ptr<AsyncImageView> loader = AsyncImageView::initWithURL(url, tag, path);
    loader->setDelegate(this);
    loaders_.push_back(loader);
    loader->load();
}

// Finds the loader by address, not by tag or row, as two loaders can share a row. The list may
// hold the last reference, so callers must not use the loader afterwards; both callbacks release
// it as their last step.
void PlaceResultViewController::releaseLoader(AsyncImageView& loader)
{
    std::erase_if(loaders_, [&](const std::shared_ptr<AsyncImageView>& held) { return held.get() == &loader; });
}

void PlaceResultViewController::imageLoaderDidLoadImage(AsyncImageView& loader, const std::shared_ptr<ui::Image>& image,
                                                        const std::string& typeOfImage,
                                                        const std::optional<ui::IndexPath>& indexPathRow)
{
    // The list may have become shorter since the loader started, so the row is checked against the
    // present places before use.
    if (indexPathRow && indexPathRow->row >= 0 && static_cast<std::size_t>(indexPathRow->row) < places_.size()) {
        PlaceResult& place = *places_[static_cast<std::size_t>(indexPathRow->row)];
        // A row without a cell on screen gives null here. The picture is then stored in the place
        // alone, and the row shows it when its cell is next filled.
        auto* cell = dynamic_cast<PlaceCell*>(placeResultTable_->cellForRowAtIndexPath(*indexPathRow));
        if (typeOfImage == "placeImageLoader") {
            if (cell)
                cell->shopImage()->setImage(image);
            place.setPlaceImage(image);
            place.setPlaceImageLoaded(true);
        } else if (typeOfImage == "ratingImageLoader") {
            if (cell)
                cell->ratingImage()->setImage(image);
            place.setRatingPicture(image);
        }
    }
    releaseLoader(loader);
}

void PlaceResultViewController::imageLoaderDidReceiveError(AsyncImageView& loader, const foundation::URLError& error,
                                                           const std::string& typeOfImage,
                                                           const std::optional<ui::IndexPath>&)
{
    // Neither loaded flag is changed, so the next request for the row's cell tries the picture
    // again. The log comes before the release because its arguments may belong to the loader.
    APP_LOG("error in %s image %s", typeOfImage.c_str(), error.localizedDescription().c_str());
    releaseLoader(loader);
}

void PlaceResultViewController::doneWithModalViewController()
{
    dismissViewController(true);
}

}  // namespace quorva
