#pragma once
// The app's one way to the social network: logs in (reusing a stored session
// while it lasts), keeps the session in the token store, and sends graph
// requests. One shared instance lives for the whole run.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/social/GraphClient.h"

#include <memory>
#include <string>

namespace quorva {

class FBRequestWrapper : public social::SessionDelegate,
                         public social::RequestDelegate,
                         public std::enable_shared_from_this<FBRequestWrapper> {
public:
    static std::shared_ptr<FBRequestWrapper> defaultManager();

    bool isLoggedIn() const { return isLoggedIn_; }
    // YES stores the client's token and its expiration date; NO empties both
    // stores and makes the client forget its token.
    void setIsLoggedIn(bool loggedIn);

    // Takes a stored session that has not yet expired, then asks the client
    // to log in with the app's id for posting; the login delegate hears the
    // outcome.
    void FBSessionBegin(const std::shared_ptr<social::SessionDelegate>& loginDelegate);
    void FBLogout();
    // A POST of params to path; the delegate (or, without one, the wrapper)
    // hears the outcome. Nothing is sent without both path and params.
    void sendFBRequestWithGraphPathParamsAndDelegate(const std::string& path, const foundation::Dictionary& params,
                                                     std::shared_ptr<social::RequestDelegate> delegate);
    void getFBRequestWithGraphPathAndDelegate(const std::string& path, std::shared_ptr<social::RequestDelegate> delegate);

    void didLogin() override;
    void didNotLogin(bool cancelled) override;
    void didLogout() override;
    void requestDidLoad(const foundation::Value& result) override;
    void requestDidFailWithError(const social::GraphError& error) override;

private:
    social::GraphClient& facebook();
    std::shared_ptr<social::RequestDelegate> orSelf(std::shared_ptr<social::RequestDelegate> delegate);

    std::unique_ptr<social::GraphClient> facebook_;
    bool isLoggedIn_ = false;
};

}  // namespace quorva
