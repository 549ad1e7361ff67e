#include "app/screens/PlaceResultViewController.h"

#include "app/screens/ResultRecords.h"
#include "Frameworks/foundation/NotificationCenter.h"

namespace quorva {

foundation::Array PlaceResultViewController::recordsOfContext() const
{
    return ResultRecords::placesOfContext(*context());
}

void PlaceResultViewController::showRecord(ui::TableViewCell& cell, const foundation::Value& record) const
{
    const foundation::Dictionary* place = record.dictionary();
    cell.textLabel()->setText(place ? place->get("name").stringOr() : record.stringOr());
}

void PlaceResultViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= records().size())
        return;
    foundation::NotificationCenter::defaultCenter().post("SELECTED_PLACES_RESULT_NOTIFICATION", this,
                                                         {{"YelpResult", records()[static_cast<std::size_t>(path.row)]}});
}

}  // namespace quorva
