#include "app/screens/PlaceMapViewController.h"

#include "app/dialog/Context.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "app/screens/ResultRecords.h"

namespace quorva {

void PlaceMapViewController::refreshMap()
{
    annotations_.clear();
    for (const foundation::Value& place : placesArray_) {
        const foundation::Dictionary record = ResultRecords::placeRecord(place);
        annotations_.push_back({record.get("name").stringOr(), record.get("address").stringOr()});
    }
}

void PlaceMapViewController::setContext(std::shared_ptr<Context> context)
{
    if (context)
        setPlacesArray(ResultRecords::placesOfContext(*context));
    ContextDisplayViewController::setContext(std::move(context));
    refreshMap();
}

void PlaceMapViewController::refresh()
{
    refreshMap();
    if (context())
        context()->setStatus(1);
    if (IContextDisplayViewLoadedDelegate* cell = delegate())
        cell->finishedLoadingContext();
}

}  // namespace quorva
