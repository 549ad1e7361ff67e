/*
 * Builds a status, photo or link post, turns it into a graph path with parameters and sends it
 * through the wrapper, with the post itself as login and request delegate. Publishing while logged
 * out starts a login instead, and didLogin then publishes again with the delegate kept from the
 * first call. The outcome of the login or the request reaches that delegate as finished, failed or
 * cancelled.
 */
#include "app/dialog/FBFeedPost.h"

#include "app/dialog/FBRequestWrapper.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Application.h"

namespace quorva {

std::shared_ptr<FBFeedPost> FBFeedPost::initWithPostMessage(const std::string& message)
{
    // The private constructor rules out make_shared; shared ownership is needed because publishing
    // calls shared_from_this.
    std::shared_ptr<FBFeedPost> post(new FBFeedPost(Status));
    post->message_ = message;
    return post;
}

std::shared_ptr<FBFeedPost> FBFeedPost::initWithPhotoName(foundation::Data image, const std::string&)
{
    std::shared_ptr<FBFeedPost> post(new FBFeedPost(Photo));
    post->image_ = std::move(image);
    return post;
}

std::shared_ptr<FBFeedPost> FBFeedPost::initWithLinkPathCaption(const std::string& url, const std::string& caption)
{
    std::shared_ptr<FBFeedPost> post(new FBFeedPost(Link));
    post->url_ = url;
    post->caption_ = caption;
    return post;
}

FBRequestWrapper& FBFeedPost::wrapper()
{
    // Looked up at first use, so a wrapper set beforehand is kept.
    if (!wrapper_)
        wrapper_ = FBRequestWrapper::defaultManager();
    return *wrapper_;
}

void FBFeedPost::publishPostWithDelegate(FBFeedPostDelegate* delegate)
{
    // Kept before the login check, because didLogin publishes again with it.
    delegate_ = delegate;
    if (!wrapper().isLoggedIn()) {
        // The post goes on from the login's outcome.
        wrapper().FBSessionBegin(shared_from_this());
        return;
    }
    const auto [path, params] = graphRequest();
    wrapper().sendFBRequestWithGraphPathParamsAndDelegate(path, params, shared_from_this());
}

std::pair<std::string, foundation::Dictionary> FBFeedPost::graphRequest() const
{
    switch (postType_) {
    case Photo:
        // A photo's text comes from caption_, not message_; without a caption an empty message is
        // sent.
        return {"me/photos", {{"source", image_}, {"message", caption_.value_or("")}}};
    case Link:
        return {"me/feed", {{"type", "link"}, {"link", url_.value_or("")}, {"description", caption_.value_or("")}}};
    case Status:
        break;
    }
    return {"me/feed", {{"type", "status"}, {"message", message_.value_or("")}}};
}

void FBFeedPost::didLogin()
{
    // Has to precede publishing: with the flag still false, publishPostWithDelegate would begin
    // another login.
    wrapper().setIsLoggedIn(true);
    publishPostWithDelegate(delegate_);
}

void FBFeedPost::didNotLogin(bool)
{
    wrapper().setIsLoggedIn(false);
    if (delegate_)
        delegate_->cancelledToPublishPost(*this);
}

void FBFeedPost::requestDidLoad(const foundation::Value& result)
{
    // The wrapper switched the indicator on when sending; as the request's delegate, the post has
    // to switch it off.
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    APP_LOG("Parsed Response: %s", foundation::jsonWrite(result).c_str());
    if (delegate_)
        delegate_->finishedPublishingPost(*this);
}

void FBFeedPost::requestDidFailWithError(const social::GraphError& error)
{
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    APP_LOG("ResponseFailed: %s", error.description.c_str());
    if (delegate_)
        delegate_->failedToPublishPost(*this);
}

}  // namespace quorva
