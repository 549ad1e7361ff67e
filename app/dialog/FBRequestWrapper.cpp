/*
 * Owns one graph client, made at first use, and ties together its token, the token store and the
 * login flag. A login first loads the stored session into the client and then authorizes; the
 * login delegate hears the outcome and calls setIsLoggedIn, which saves or clears the session.
 * Sending a request switches the network indicator on, and whoever receives the outcome switches
 * it off, which the wrapper does itself for requests sent without a delegate.
 */
#include "app/dialog/FBRequestWrapper.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/social/AccessTokenStore.h"
#include "Frameworks/ui/Application.h"

namespace quorva {

std::shared_ptr<FBRequestWrapper> FBRequestWrapper::defaultManager()
{
    static const std::shared_ptr<FBRequestWrapper> shared = std::make_shared<FBRequestWrapper>();
    return shared;
}

social::GraphClient& FBRequestWrapper::facebook()
{
    if (!facebook_) {
        facebook_ = std::make_unique<social::GraphClient>();
        // A refused token ends the session here too, so it is not offered again.
        facebook_->setSessionInvalidatedHandler([this] { setIsLoggedIn(false); });
    }
    return *facebook_;
}

void FBRequestWrapper::setIsLoggedIn(bool loggedIn)
{
    isLoggedIn_ = loggedIn;
    // Without both a token and an expiration date the flag is still set, but the token store stays
    // as it was.
    if (loggedIn && facebook().accessToken() && facebook().expirationDate()) {
        social::AccessTokenStore::save(*facebook().accessToken(), *facebook().expirationDate());
        return;
    }
    if (!loggedIn) {
        facebook().setAccessToken(std::nullopt);
        facebook().setExpirationDate(std::nullopt);
        social::AccessTokenStore::clear();
    }
}

void FBRequestWrapper::FBSessionBegin(const std::shared_ptr<social::SessionDelegate>& loginDelegate)
{
    social::GraphClient& client = facebook();
    // A stored session counts only until its own expiration date: after
    // that the login dialog is shown again.
    if (const std::optional<social::StoredSession> stored = social::AccessTokenStore::load()) {
        client.setAccessToken(stored->accessToken);
        client.setExpirationDate(stored->expirationDate);
        // An expired session is loaded into the client too; only this check decides the flag. With
        // nothing stored, the flag keeps its earlier value.
        isLoggedIn_ = client.isSessionValid();
    }
    const std::string appId = foundation::DeploymentSettings::current()
                                  ->value(foundation::DeploymentSettings::kSocialGraph,
                                          foundation::DeploymentSettings::kAppId)
                                  .value_or("");
    // Reached even when the stored session is valid, since the login delegate goes on only from an
    // outcome. A missing app id setting is passed as an empty string.
    client.authorize(appId, {"publish_stream"}, loginDelegate);
}

void FBRequestWrapper::FBLogout()
{
    // The stored session goes at once, while isLoggedIn_ changes only when didLogout arrives.
    social::AccessTokenStore::clear();
    facebook().logout(shared_from_this());
}

std::shared_ptr<social::RequestDelegate> FBRequestWrapper::orSelf(std::shared_ptr<social::RequestDelegate> delegate)
{
    // shared_from_this needs the wrapper to be held by a shared_ptr, as defaultManager does.
    return delegate ? std::move(delegate) : shared_from_this();
}

void FBRequestWrapper::sendFBRequestWithGraphPathParamsAndDelegate(const std::string& path,
                                                                   const foundation::Dictionary& params,
                                                                   std::shared_ptr<social::RequestDelegate> delegate)
{
    // Returns before the indicator is switched on, and the delegate is not told.
    if (path.empty() || params.empty())
        return;
    ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    facebook().requestWithGraphPath(path, params, "POST", orSelf(std::move(delegate)));
}

void FBRequestWrapper::getFBRequestWithGraphPathAndDelegate(const std::string& path,
                                                            std::shared_ptr<social::RequestDelegate> delegate)
{
    if (path.empty())
        return;
    ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    facebook().requestWithGraphPath(path, {}, "GET", orSelf(std::move(delegate)));
}

void FBRequestWrapper::didLogin()
{
    setIsLoggedIn(true);
}

void FBRequestWrapper::didNotLogin(bool cancelled)
{
    APP_LOG("Login %s", cancelled ? "cancelled" : "failed");
    // Lowers only the flag; unlike setIsLoggedIn(false), it leaves the client's token and the
    // token store alone.
    isLoggedIn_ = false;
}

void FBRequestWrapper::didLogout()
{
    setIsLoggedIn(false);
}

void FBRequestWrapper::requestDidLoad(const foundation::Value&)
{
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void FBRequestWrapper::requestDidFailWithError(const social::GraphError&)
{
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
}

}  // namespace quorva
