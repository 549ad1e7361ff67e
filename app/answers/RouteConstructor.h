#pragma once
// Fetches driving directions between two positions as KML from the
// directions service and hands back the route as one map overlay: the first
// line of the reply. A failed connection, a reply that is no KML and KML
// without a line all reach the delegate as nothing. Dropping the constructor
// cancels the request.

#include "Frameworks/foundation/WebServiceRequest.h"
#include "Frameworks/location/KMLDocument.h"

#include <memory>
#include <optional>

namespace quorva {

class RouteConstructorDelegate {
public:
    virtual ~RouteConstructorDelegate() = default;
    virtual void didFindRoute(const std::optional<location::MapPolyline>& route) = 0;
};

class RouteConstructor {
public:
    RouteConstructorDelegate* delegate() const { return delegate_; }
    // Not retained.
    void setDelegate(RouteConstructorDelegate* delegate) { delegate_ = delegate; }

    void routeDescriptionFrom(const location::Location& start, const location::Location& destination);
    // Keeps the parsed document; the first overlay, or nothing.
    std::optional<location::MapPolyline> constructRouteDescriptionList(const foundation::Data& data);
    const std::optional<location::KMLDocument>& kml() const { return kml_; }

    // The request's path and query: positions with six decimals.
    static std::string routePath(const location::Location& start, const location::Location& destination);

private:
    RouteConstructorDelegate* delegate_ = nullptr;
    std::unique_ptr<foundation::WebServiceRequest> routeConnection_;
    std::optional<location::KMLDocument> kml_;
};

}  // namespace quorva
