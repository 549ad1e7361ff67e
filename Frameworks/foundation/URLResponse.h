#pragma once
// The head of an HTTP reply: the address that answered (after redirects), the
// status code and the header fields.

#include "Frameworks/foundation/HTTPHeaderFields.h"

#include <cstdint>
#include <string>

namespace foundation {

class URLResponse {
public:
    URLResponse() = default;
    URLResponse(std::string url, int statusCode, HTTPHeaderFields headers);

    const std::string& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    const HTTPHeaderFields& allHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return headers_.get(field); }
    // From "Content-Length"; -1 when the length is not known beforehand,
    // as for a content-encoded body, which arrives decoded.
    std::int64_t expectedContentLength() const;

private:
    std::string url_;
    int statusCode_ = 0;
    HTTPHeaderFields headers_;
};

}  // namespace foundation
