#include "Frameworks/foundation/URLResponse.h"

#include <charconv>

namespace foundation {

URLResponse::URLResponse(std::string url, int statusCode, HTTPHeaderFields headers)
    : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headers)) {}

std::int64_t URLResponse::expectedContentLength() const {
    const auto text = headers_.get("Content-Length");
    if (!text) return -1;
    // The transport decodes an encoded body, so its length says nothing of the bytes handed on.
    const auto encoding = headers_.get("Content-Encoding");
    if (encoding && *encoding != "identity") return -1;
    std::int64_t length = -1;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
    if (error != std::errc() || end != text->data() + text->size() || length < 0) return -1;
    return length;
}

}  // namespace foundation
