/*
 * Reduces a URL to scheme, host and port with curl's URL parser, so that origins can be compared
 * field by field.
 */
#include "Frameworks/foundation/URLAuthenticationChallenge.h"

#include <curl/curl.h>

#include <charconv>
#include <string_view>

namespace foundation {

namespace {

std::optional<std::string> urlPart(CURLU* parsed, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(parsed, part, &text, flags) != CURLUE_OK) return std::nullopt;
    // curl allocates the text, so it is copied before curl_free releases it.
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace

std::optional<URLProtectionSpace> URLProtectionSpace::originOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return std::nullopt;
    std::optional<URLProtectionSpace> space;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        const std::optional<std::string> scheme = urlPart(parsed, CURLUPART_SCHEME);
        const std::optional<std::string> host = urlPart(parsed, CURLUPART_HOST);
        // The flag makes curl supply the scheme's port when none is written: 443 for https.
        const std::optional<std::string> port = urlPart(parsed, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        int number = 0;
        // If a part is missing, space stays empty and control still reaches the cleanup.
        if (scheme && host && port &&
            std::from_chars(port->data(), port->data() + port->size(), number).ec == std::errc()) {
            space = URLProtectionSpace{*scheme, *host, number, {}, {}};
        }
    }
    curl_url_cleanup(parsed);
    return space;
}

}  // namespace foundation
