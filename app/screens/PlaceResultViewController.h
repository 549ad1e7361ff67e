#pragma once
// The phone's list of places found, hosted in a conversation row: one row of
// 104 points per place in the answer's order, laid out by the service that
// found it, and a view exactly as tall as its rows so the conversation, not
// the list, scrolls. Pictures are fetched per row and kept in the place, so a
// row shown again and the detail page find them. Touching a row posts
// "SELECTED_PLACES_RESULT_NOTIFICATION" with the place under "YelpResult".

#include "app/answers/PlaceResult.h"
#include "app/screens/AsyncImageViewProtocol.h"
#include "app/screens/ContextDisplayViewController.h"
#include "app/screens/IModalViewControllerDelegate.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

#include <memory>
#include <set>
#include <vector>

namespace quorva {

inline constexpr const char* kSelectedPlacesResultNotification = "SELECTED_PLACES_RESULT_NOTIFICATION";

class AsyncImageView;

class PlaceResultViewController : public ContextDisplayViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public AsyncImageViewProtocol,
                                  public IModalViewControllerDelegate,
                                  public foundation::AnyObject {
public:
    static constexpr float kRowHeight = 104;
    static constexpr float kNothingFoundHeight = 65;

    PlaceResultViewController();
    ~PlaceResultViewController() override;

    std::string className() const override { return "PlaceResultViewController"; }
    void loadView() override;

    // Shows or hides nothingFoundLabel and answers the height the places need.
    float viewHeight();
    // Keeps origin and width, takes viewHeight, reloads, marks the context
    // complete (status 1) and tells the hosting row.
    void refresh() override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    bool respondsToSelector(const std::string& selector) const override;
    float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void imageLoaderDidLoadImage(AsyncImageView& loader, const std::shared_ptr<ui::Image>& image,
                                 const std::string& typeOfImage,
                                 const std::optional<ui::IndexPath>& indexPathRow) override;
    void imageLoaderDidReceiveError(AsyncImageView& loader, const foundation::URLError& error,
                                    const std::string& typeOfImage,
                                    const std::optional<ui::IndexPath>& indexPathRow) override;

    void doneWithModalViewController() override;

    // The places of the context's answer, in its order.
    std::vector<std::shared_ptr<PlaceResult>> finalPlaceResultArray() const;
    const std::shared_ptr<ui::TableView>& placeResultTable() const { return placeResultTable_; }
    const std::shared_ptr<ui::Label>& nothingFoundLabel() const { return nothingFoundLabel_; }
    std::size_t loadersInFlight() const { return loaders_.size(); }

private:
    void startLoader(const std::optional<std::string>& url, const std::string& tag, const ui::IndexPath& path);
    void releaseLoader(AsyncImageView& loader);

    std::shared_ptr<ui::TableView> placeResultTable_;
    std::shared_ptr<ui::Label> nothingFoundLabel_;
    std::vector<std::shared_ptr<PlaceResult>> places_;
    std::vector<std::shared_ptr<AsyncImageView>> loaders_;
};

}  // namespace quorva
