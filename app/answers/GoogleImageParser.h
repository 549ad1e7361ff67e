#pragma once
// A web image search for extra pictures of a knowledge answer. The phone
// takes the thumbnails, the iPad the full-size pictures. The delegate hears
// exactly once, unless the search is cancelled first.

#include "app/answers/GoogleImageParserDelegate.h"
#include "Frameworks/foundation/WebServiceRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace quorva {

class GoogleImageParser {
public:
    GoogleImageParser() = default;
    ~GoogleImageParser();
    GoogleImageParser(const GoogleImageParser&) = delete;
    GoogleImageParser& operator=(const GoogleImageParser&) = delete;

    // Not retained; cleared with nullptr or by cancelAllOperations().
    void setDelegate(GoogleImageParserDelegate* delegate) { delegate_ = delegate; }
    GoogleImageParserDelegate* delegate() const { return delegate_; }

    void fetchimage(const std::string& searchText);
    void cancelAllOperations();

    const std::vector<std::string>& imageArray() const { return imageArray_; }

private:
    void connectionDidFinish(std::optional<foundation::Data> body);

    GoogleImageParserDelegate* delegate_ = nullptr;
    std::unique_ptr<foundation::WebServiceRequest> googleimagefetchConnection_;
    std::vector<std::string> imageArray_;
};

}  // namespace quorva
