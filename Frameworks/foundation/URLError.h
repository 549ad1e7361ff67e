#pragma once
// Why a URL request failed: a code from the URL loading error domain, a text
// for people, and the address that failed. The text never contains the
// address, so callers decide how (and whether redacted) to show it.

#include <string>

namespace foundation {

class URLError {
public:
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HTTPTooManyRedirects = -1007,
        ResourceUnavailable = -1008,
        BadServerResponse = -1011,
        UserCancelledAuthentication = -1012,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
    };

    // The standard description of code.
    URLError(Code code, std::string failingURL);
    URLError(Code code, std::string description, std::string failingURL);

    Code code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }
    const std::string& failingURLString() const { return failingURL_; }

    bool operator==(const URLError&) const = default;

private:
    Code code_;
    std::string description_;
    std::string failingURL_;
};

}  // namespace foundation
