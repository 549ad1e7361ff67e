#pragma once
// A server's request for credentials, as a URL connection's delegate hears
// it: where it comes from (the protection space), how often credentials for
// it failed already, and the sender that takes the one answer.

#include <memory>
#include <optional>
#include <string>

namespace foundation {

// The one method the transports raise: a 401 reply asking for Basic credentials.
inline constexpr const char* kURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";

struct URLProtectionSpace {
    std::string protocol;  // the scheme: "http" or "https"
    std::string host;
    int port = 0;
    std::string realm;
    std::string authenticationMethod;
    bool operator==(const URLProtectionSpace&) const = default;

    // The scheme, host and port of a URL (the scheme's port when none is
    // written), without realm or method; nothing for a URL that does not parse.
    static std::optional<URLProtectionSpace> originOf(const std::string& url);
    bool sameOriginAs(const URLProtectionSpace& other) const
    {
        return protocol == other.protocol && host == other.host && port == other.port;
    }
};

// A user name and password for one request: nothing keeps them afterwards.
struct URLCredential {
    std::string user;
    std::string password;
};

// Takes the answer to one challenge; only the first answer counts.
class URLAuthenticationChallengeSender {
public:
    virtual ~URLAuthenticationChallengeSender() = default;
    // The request is made again with the credential.
    virtual void useCredentialForAuthenticationChallenge(const URLCredential& credential) = 0;
    // The reply that asked for credentials arrives as it is, like any HTTP status.
    virtual void continueWithoutCredentialForAuthenticationChallenge() = 0;
    // The request fails.
    virtual void cancelAuthenticationChallenge() = 0;
};

class URLAuthenticationChallenge {
public:
    URLAuthenticationChallenge(URLProtectionSpace space, int previousFailureCount,
                               std::shared_ptr<URLAuthenticationChallengeSender> sender)
        : space_(std::move(space)), previousFailureCount_(previousFailureCount), sender_(std::move(sender)) {}

    const URLProtectionSpace& protectionSpace() const { return space_; }
    int previousFailureCount() const { return previousFailureCount_; }
    URLAuthenticationChallengeSender& sender() const { return *sender_; }

private:
    URLProtectionSpace space_;
    int previousFailureCount_;
    std::shared_ptr<URLAuthenticationChallengeSender> sender_;
};

}  // namespace foundation
