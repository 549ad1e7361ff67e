/*
 * Requests directions between two positions, parses the KML that comes back and hands the delegate
 * its first overlay.
 */
#include "app/answers/RouteConstructor.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

// Each pair is latitude first, then longitude: a start of 51.5 and -0.12 is sent as
// saddr=51.500000,-0.120000.
std::string RouteConstructor::routePath(const location::Location& start, const location::Location& destination) {
    return "/maps?f=d&hl=en&saddr=" + foundation::formatString("%f,%f&daddr=%f,%f&ie=UTF8&0&om=0&output=kml",
                                                               start.latitude, start.longitude,
                                                               destination.latitude, destination.longitude);
}

void RouteConstructor::routeDescriptionFrom(const location::Location& start, const location::Location& destination) {
    // The callback holds a bare this, which works because the request is a member and goes when
    // the constructor does.
    routeConnection_ = foundation::WebServiceRequest::start(
        foundation::DeploymentSettings::current()->serviceURL(foundation::DeploymentSettings::kDirections,
                                                              routePath(start, destination)),
        [this](std::optional<foundation::Data> body) {
            // A failed connection was logged by the request.
            const std::optional<location::MapPolyline> route =
                body ? constructRouteDescriptionList(*body) : std::nullopt;
            if (delegate_) delegate_->didFindRoute(route);
        });
}

std::optional<location::MapPolyline> RouteConstructor::constructRouteDescriptionList(const foundation::Data& data) {
    kml_ = location::KMLDocument::parse(data);
    // The parsed document stays in kml_ even when it has no overlay, so kml() can hold a value
    // while the result is nothing.
    if (!kml_ || kml_->overlays().empty()) return std::nullopt;
    return kml_->overlays().front();
}

}  // namespace quorva
