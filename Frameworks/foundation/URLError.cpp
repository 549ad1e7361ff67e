/*
 * Builds error values from a code, a description and the failing URL. When the caller gives no
 * description, a fixed English text is chosen by code, and both ways end in the same constructor.
 */
#include "Frameworks/foundation/URLError.h"

namespace foundation {

namespace {

// The texts are string literals, so the returned pointer stays valid for the whole run.
const char* standardDescription(URLError::Code code) {
    switch (code) {
        case URLError::Cancelled: return "cancelled";
        case URLError::BadURL: return "bad URL";
        case URLError::TimedOut: return "The request timed out.";
        case URLError::UnsupportedURL: return "unsupported URL";
        case URLError::CannotFindHost: return "A server with the specified hostname could not be found.";
        case URLError::CannotConnectToHost: return "Could not connect to the server.";
        case URLError::NetworkConnectionLost: return "The network connection was lost.";
        case URLError::HTTPTooManyRedirects: return "too many HTTP redirects";
        case URLError::ResourceUnavailable: return "The requested resource is unavailable.";
        case URLError::BadServerResponse: return "The server returned a bad response.";
        case URLError::UserCancelledAuthentication: return "The user cancelled authentication.";
        case URLError::SecureConnectionFailed:
            return "A secure connection to the server could not be made.";
        case URLError::ServerCertificateUntrusted: return "The certificate for this server is invalid.";
        // Unknown shares the fallback below with any value outside the enumerators. Without a
        // default label, compilers can warn when a new code has no case.
        case URLError::Unknown: break;
    }
    return "An unknown error occurred.";
}

}  // namespace

// TimedOut with a URL, for example, gets the description "The request timed out."
URLError::URLError(Code code, std::string failingURL)
    : URLError(code, standardDescription(code), std::move(failingURL)) {}

URLError::URLError(Code code, std::string description, std::string failingURL)
    : code_(code), description_(std::move(description)), failingURL_(std::move(failingURL)) {}

}  // namespace foundation
