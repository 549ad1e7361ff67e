#pragma once
// The app's client of the social network, on the "socialGraph" host of the
// services settings: the login dialog and graph requests.
//
// Login: GET <host>/dialog/oauth?client_id=<app id>&scope=<permissions>
// &response_type=token answers {"access_token": ..., "expires_in": seconds}
// when the user approves, {"error": "access_denied"} when the user refuses.
// Graph requests: <method> <host>/<path> with the parameters as a form body
// (in the query for GET) and the access token in the "Authorization: Bearer"
// header, never in the address, which may be logged; an error
// reply {"error": {"type": "OAuthException", ...}} or status 401 means the
// token is no longer accepted.
//
// The client keeps the token in memory only; where it is stored is its
// owner's business.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/URLRequest.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/social/GraphDelegates.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace social {

class GraphClient {
public:
    GraphClient() = default;
    GraphClient(const GraphClient&) = delete;
    GraphClient& operator=(const GraphClient&) = delete;

    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> token) { accessToken_ = std::move(token); }
    const std::optional<foundation::Date>& expirationDate() const { return expirationDate_; }
    void setExpirationDate(std::optional<foundation::Date> date) { expirationDate_ = date; }
    // A token whose expiration date is still ahead.
    bool isSessionValid() const;

    // With a valid session the delegate hears didLogin at once (on the next
    // turn of the run loop); otherwise the login dialog decides. The delegate
    // is kept until it has heard.
    void authorize(const std::string& appId, const std::vector<std::string>& permissions,
                   std::shared_ptr<SessionDelegate> delegate);
    // Forgets the token and tells the delegate.
    void logout(std::shared_ptr<SessionDelegate> delegate);
    // The delegate is kept until it has heard. Values that are not text are
    // sent as their JSON.
    void requestWithGraphPath(const std::string& path, const foundation::Dictionary& params,
                              const std::string& httpMethod, std::shared_ptr<RequestDelegate> delegate);

    // Called when the network refuses the token, after the token is
    // forgotten and before the request's delegate hears the failure.
    void setSessionInvalidatedHandler(std::function<void()> handler) { sessionInvalidated_ = std::move(handler); }

private:
    struct Reply;
    class Exchange;

    void send(foundation::URLRequest request, std::function<void(const Reply&)> completion);
    void later(std::function<void()> action);
    void finishLogin(const Reply& reply, const std::shared_ptr<SessionDelegate>& delegate);
    void finishRequest(const Reply& reply, const std::shared_ptr<RequestDelegate>& delegate);

    std::optional<std::string> accessToken_;
    std::optional<foundation::Date> expirationDate_;
    std::function<void()> sessionInvalidated_;
    // Tells exchanges and reports still under way that the client is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace social
