#pragma once
// Signs a request the OAuth 1.0a way with HMAC-SHA1: the signature covers the
// method, the address without its query, and every query parameter plus the
// protocol's own ones, each decoded and then escaped the one way the protocol
// allows, sorted. The optional oauth_version field is left out. The result goes into an "Authorization" header, so the
// signed address is exactly the one that is sent.
//
// The secrets only key the signature; nothing here logs anything.

#include "Frameworks/foundation/URLRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

struct OAuthCredentials {
    std::string consumerKey;
    std::string consumerSecret;
    std::string token;
    std::string tokenSecret;
};

class OAuth1Signer {
public:
    explicit OAuth1Signer(OAuthCredentials credentials, std::string realm = {})
        : credentials_(std::move(credentials)), realm_(std::move(realm)) {}

    // The text the signature covers; nullopt when url is no http(s) address
    // or holds a malformed escape.
    std::optional<std::string> signatureBaseString(std::string_view method, std::string_view url,
                                                   const std::string& nonce, const std::string& timestamp) const;
    // Base64 of HMAC-SHA1 over the base string, keyed with both secrets.
    std::string signature(std::string_view baseString) const;
    // The "Authorization" header value ("OAuth realm=..., oauth_...").
    std::optional<std::string> authorizationHeader(std::string_view method, std::string_view url,
                                                   const std::string& nonce, const std::string& timestamp) const;
    // Adds the header to request with a fresh nonce and the current time;
    // false (request unchanged) when its address cannot be signed.
    bool sign(URLRequest& request) const;

    // The protocol's escape: everything but letters, digits and -._~.
    static std::string escape(std::string_view text);

private:
    OAuthCredentials credentials_;
    std::string realm_;
};

}  // namespace foundation
