#pragma once
// Stand-in of the phone's place result list: the places by name, no
// pictures; picking one posts "SELECTED_PLACES_RESULT_NOTIFICATION" with the
// record under "YelpResult".

#include "app/screens/ResultListViewController.h"

namespace quorva {

class PlaceResultViewController : public ResultListViewController, public foundation::AnyObject {
public:
    PlaceResultViewController() : ResultListViewController() {}

    std::string className() const override { return "PlaceResultViewController"; }
    bool respondsToSelector(const std::string& selector) const override
    {
        return selector == "tableView:didSelectRowAtIndexPath:";
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    foundation::Array recordsOfContext() const override;
    void showRecord(ui::TableViewCell& cell, const foundation::Value& record) const override;
};

}  // namespace quorva
