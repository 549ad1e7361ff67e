#pragma once
// Searches the local business search for the query's words near the query's
// position, sorted by best match. The request is signed with the service's
// OAuth consumer and token from the deployment settings; a missing setting
// fails like a dropped connection. An HTTP error status fails as well.

#include "app/answers/PlaceQuery.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/WebServiceRequest.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class YelpServiceHandlerPageDelegate {
public:
    virtual ~YelpServiceHandlerPageDelegate() = default;
    // At least one business.
    virtual void didFindYelpResults(const foundation::Array& businesses) = 0;
    virtual void didFindYelpResultsWithError(const std::string& message) = 0;
};

class YelpServiceHandler {
public:
    void setYelpQuery(std::shared_ptr<const PlaceQuery> query) { yelpQuery_ = std::move(query); }
    // Not retained.
    void setDelegate(YelpServiceHandlerPageDelegate* delegate) { delegate_ = delegate; }
    void yelpSearch();
    void cancelYelpServiceConnection() { yelpServiceConnection_.reset(); }
    const foundation::Array& yelpResults() const { return yelpResults_; }

    // The question's words with the search's punctuation turned into blanks.
    static std::string searchTerm(const std::string& question);

private:
    void connectionDidFinish(const std::optional<foundation::Data>& body);
    void reportFailure(const std::string& message);

    std::shared_ptr<const PlaceQuery> yelpQuery_;
    YelpServiceHandlerPageDelegate* delegate_ = nullptr;
    foundation::Array yelpResults_;
    std::unique_ptr<foundation::WebServiceRequest> yelpServiceConnection_;
};

}  // namespace quorva
