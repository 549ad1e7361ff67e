/*
 * Turns a request into an OAuth 1.0a Authorization header in stages. The URL is split into a
 * normalized address and decoded query pairs, these join the protocol's parameters in one sorted
 * base string, an HMAC over that string gives the signature, and the header carries it. Nonce and
 * timestamp must be the same in the base string and the header, because the server rebuilds the
 * former from the latter. A URL that cannot be parsed travels up the chain as nullopt before
 * anything is signed.
 */
#include "Frameworks/foundation/OAuth1Signer.h"

#include "Frameworks/foundation/Base64.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/Uuid.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace foundation {

namespace {

using OAuthParameter = std::pair<std::string, std::string>;

// The address without query or fragment, scheme and host lower-cased and a
// default port dropped; nullopt for anything but http(s).
std::optional<std::string> baseStringURI(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const std::string scheme = lowercased(std::string(url.substr(0, schemeEnd)));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t pathStart = rest.find_first_of("/?#");
    // Without a path, query or fragment pathStart is npos and substr takes all of rest.
    std::string authority = lowercased(std::string(rest.substr(0, pathStart)));
    const std::string defaultPort = scheme == "http" ? ":80" : ":443";
    // The colon is part of the compared suffix: under http "Host:80" shrinks to "host", while
    // "Host:8080" keeps its port.
    if (authority.ends_with(defaultPort)) authority.resize(authority.size() - defaultPort.size());
    if (authority.empty()) return std::nullopt;
    std::string_view path = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    // An empty path is signed as "/". The path keeps its case, unlike scheme and host.
    return scheme + "://" + authority + (path.empty() ? std::string("/") : std::string(path));
}

// The query's name/value pairs, decoded as a form decodes them.
std::optional<std::vector<OAuthParameter>> queryParameters(std::string_view url) {
    std::vector<OAuthParameter> parameters;
    const std::size_t queryStart = url.find('?');
    if (queryStart == std::string_view::npos) return parameters;
    std::string_view query = url.substr(queryStart + 1);
    query = query.substr(0, query.find('#'));
    for (const std::string& item : componentsSeparatedByString(std::string(query), "&")) {
        if (item.empty()) continue;
        const std::size_t equals = item.find('=');
        // Plus signs become blanks before the unescape, so an escaped plus survives: "a+b%2B"
        // gives "a b+". An item without '=' is all name, with an empty value.
        const std::optional<std::string> name = percentUnescape(replacingOccurrences(item.substr(0, equals), "+", " "));
        const std::optional<std::string> value = percentUnescape(
            equals == std::string::npos ? std::string() : replacingOccurrences(item.substr(equals + 1), "+", " "));
        // One malformed escape rejects the whole query, since a signature over a partial parameter
        // list would not match.
        if (!name || !value) return std::nullopt;
        parameters.emplace_back(*name, *value);
    }
    return parameters;
}

}  // namespace

std::string OAuth1Signer::escape(std::string_view text) { return percentEscapeAllButUnreserved(text); }

std::optional<std::string> OAuth1Signer::signatureBaseString(std::string_view method, std::string_view url,
                                                             const std::string& nonce,
                                                             const std::string& timestamp) const {
    const std::optional<std::string> baseURI = baseStringURI(url);
    std::optional<std::vector<OAuthParameter>> parameters = queryParameters(url);
    if (!baseURI || !parameters) return std::nullopt;
    // oauth_signature is missing here because it is computed from this very text; the realm
    // appears only in the header.
    parameters->insert(parameters->end(), {{"oauth_consumer_key", credentials_.consumerKey},
                                           {"oauth_nonce", nonce},
                                           {"oauth_signature_method", "HMAC-SHA1"},
                                           {"oauth_timestamp", timestamp},
                                           {"oauth_token", credentials_.token}});
    // Escaping has to come before the sort, because the order is defined on the escaped bytes.
    // Pairs compare by name first, then by value, so repeated names still get one fixed order.
    for (OAuthParameter& parameter : *parameters) parameter = {escape(parameter.first), escape(parameter.second)};
    std::sort(parameters->begin(), parameters->end());
    std::string normalized;
    for (const OAuthParameter& parameter : *parameters)
        normalized += (normalized.empty() ? "" : "&") + parameter.first + "=" + parameter.second;
    // The parameters are escaped a second time as one block: a value "a b" is "a%20b" after the
    // first pass and "a%2520b" here, and the joining '=' and '&' become %3D and %26. Only the two
    // '&' added on this line stay raw.
    return uppercased(std::string(method)) + "&" + escape(*baseURI) + "&" + escape(normalized);
}

std::string OAuth1Signer::signature(std::string_view baseString) const {
    // The '&' stays even when the token secret is empty. Escaping both halves means neither can
    // contain a raw '&' of its own.
    const std::string key = escape(credentials_.consumerSecret) + "&" + escape(credentials_.tokenSecret);
    // Sized for the largest digest OpenSSL has; SHA-1 fills 20 bytes and reports that through
    // length.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()),
         baseString.size(), digest, &length);
    return base64Encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::optional<std::string> OAuth1Signer::authorizationHeader(std::string_view method, std::string_view url,
                                                             const std::string& nonce,
                                                             const std::string& timestamp) const {
    const std::optional<std::string> baseString = signatureBaseString(method, url, nonce, timestamp);
    if (!baseString) return std::nullopt;
    const std::vector<OAuthParameter> fields{{"oauth_consumer_key", credentials_.consumerKey},
                                             {"oauth_token", credentials_.token},
                                             {"oauth_signature_method", "HMAC-SHA1"},
                                             {"oauth_signature", signature(*baseString)},
                                             {"oauth_timestamp", timestamp},
                                             {"oauth_nonce", nonce}};
    std::string header = "OAuth realm=\"" + escape(realm_) + "\"";
    // Escaping keeps quotes and commas out of the quoted values, and turns the '+', '/' and '=' of
    // a Base64 signature into %2B, %2F and %3D.
    for (const OAuthParameter& field : fields) header += ", " + field.first + "=\"" + escape(field.second) + "\"";
    return header;
}

// Method and URL are read from the request at this moment, so both must be final: changing either
// afterwards invalidates the signature.
bool OAuth1Signer::sign(URLRequest& request) const {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::optional<std::string> header =
        authorizationHeader(request.httpMethod(), request.url(), uuidHexString(), std::to_string(seconds));
    if (!header) return false;
    request.setValueForHTTPHeaderField(*header, "Authorization");
    return true;
}

}  // namespace foundation
