#pragma once
// What a URL connection sends: address, method, header fields, body, idle
// time-out and cache policy. The cache policy is kept for callers to read;
// the transport never serves from a cache.

#include "Frameworks/foundation/Clock.h"
#include "Frameworks/foundation/HTTPHeaderFields.h"
#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>

namespace foundation {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
};

class URLRequest {
public:
    static constexpr TimeInterval kDefaultTimeoutInterval = 60;

    explicit URLRequest(std::string url,
                        URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy,
                        TimeInterval timeoutInterval = kDefaultTimeoutInterval);

    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    const std::string& httpMethod() const { return httpMethod_; }
    void setHTTPMethod(std::string method) { httpMethod_ = std::move(method); }

    // The longest wait for the next byte before the request fails as timed out.
    TimeInterval timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(TimeInterval seconds) { timeoutInterval_ = seconds; }

    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

    void setValueForHTTPHeaderField(std::string value, std::string field) {
        headers_.set(std::move(field), std::move(value));
    }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return headers_.get(field); }
    const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }

    const Data& httpBody() const { return httpBody_; }
    void setHTTPBody(Data body) { httpBody_ = std::move(body); }

private:
    std::string url_;
    std::string httpMethod_ = "GET";
    URLRequestCachePolicy cachePolicy_;
    TimeInterval timeoutInterval_;
    HTTPHeaderFields headers_;
    Data httpBody_;
};

}  // namespace foundation
