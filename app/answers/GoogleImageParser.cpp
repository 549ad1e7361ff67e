/*
 * Sends a picture search, reads the addresses out of the JSON reply and hands them to the
 * delegate. A failed request reports nullopt, while a reply that is not JSON or lacks the expected
 * fields reports an empty list. The completion captures the bare object pointer, so the destructor
 * cancels the request before the members go.
 */
#include "app/answers/GoogleImageParser.h"

#include "app/dialog/IDeviceCapabilities.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"

namespace quorva {

GoogleImageParser::~GoogleImageParser() {
    APP_LOG("Google image parser dealloc ");
    cancelAllOperations();
}

void GoogleImageParser::fetchimage(const std::string& searchText) {
    const std::string query = "/ajax/services/search/images?v=1.0&q=" +
                              foundation::percentEscapeKeepingMarks(searchText) + "&safe=active";
    const std::optional<std::string> url =
        foundation::DeploymentSettings::current()->serviceURL(foundation::DeploymentSettings::kImageSearch, query);
    if (url) APP_LOG("%s", url->c_str());
    // Emptied before the request starts, so addresses from an earlier search never mix with new
    // ones, and the list stays empty if this search fails.
    imageArray_.clear();
    googleimagefetchConnection_ =
        foundation::WebServiceRequest::start(url, [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void GoogleImageParser::cancelAllOperations() {
    // The delegate is forgotten along with the request, so a later search on the same object needs
    // setDelegate() again to be heard.
    delegate_ = nullptr;
    if (googleimagefetchConnection_) googleimagefetchConnection_->cancel();
    googleimagefetchConnection_.reset();
}

void GoogleImageParser::connectionDidFinish(std::optional<foundation::Data> body) {
    // The request object is still on the stack; it goes once the delegate is told.
    std::unique_ptr<foundation::WebServiceRequest> finished = std::move(googleimagefetchConnection_);
    if (!body) {
        if (delegate_) delegate_->didReceiveImage(std::nullopt);
        return;
    }
    const std::optional<foundation::Value> reply =
        foundation::jsonParse(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    const foundation::Dictionary* responseData = nullptr;
    if (reply && reply->dictionary()) responseData = reply->dictionary()->get("responseData").dictionary();
    // A missing or wrongly typed level leaves a null pointer here and skips the loop, so such a
    // reply ends as a search with no results.
    if (const foundation::Array* results = responseData ? responseData->get("results").array() : nullptr) {
        const char* addressKey = IDeviceCapabilities::current().isPad() ? "url" : "tbUrl";
        for (const foundation::Value& result : *results) {
            const foundation::Dictionary* fields = result.dictionary();
            // A result that is no dictionary, or has no text under the chosen key, is left out
            // without spoiling the rest.
            if (const std::string* address = fields ? fields->get(addressKey).string() : nullptr) {
                imageArray_.push_back(*address);
            }
        }
    }
    if (delegate_) delegate_->didReceiveImage(imageArray_);
}

}  // namespace quorva
