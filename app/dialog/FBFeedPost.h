#pragma once
// One post to the user's wall: a status text, a photo or a link. Publishing
// logs in first when the app is not logged in, and then publishes by itself.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/social/GraphDelegates.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class FBFeedPost;
class FBRequestWrapper;

// Told how a post ended; every message is optional.
class FBFeedPostDelegate {
public:
    virtual ~FBFeedPostDelegate() = default;
    virtual void finishedPublishingPost(FBFeedPost& post) { (void)post; }
    virtual void failedToPublishPost(FBFeedPost& post) { (void)post; }
    virtual void cancelledToPublishPost(FBFeedPost& post) { (void)post; }
};

class FBFeedPost : public social::SessionDelegate,
                   public social::RequestDelegate,
                   public std::enable_shared_from_this<FBFeedPost> {
public:
    enum PostType { Status = 0, Photo = 1, Link = 2 };

    static std::shared_ptr<FBFeedPost> initWithPostMessage(const std::string& message);
    // image: the encoded picture; the name is not used.
    static std::shared_ptr<FBFeedPost> initWithPhotoName(foundation::Data image, const std::string& name);
    static std::shared_ptr<FBFeedPost> initWithLinkPathCaption(const std::string& url, const std::string& caption);

    // The delegate is not kept alive by the post: it must outlive it or be
    // cleared. The wrapper is the shared one unless given.
    void publishPostWithDelegate(FBFeedPostDelegate* delegate);
    void setRequestWrapper(std::shared_ptr<FBRequestWrapper> wrapper) { wrapper_ = std::move(wrapper); }

    void didLogin() override;
    void didNotLogin(bool cancelled) override;
    void requestDidLoad(const foundation::Value& result) override;
    void requestDidFailWithError(const social::GraphError& error) override;

    PostType postType() const { return postType_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::optional<std::string>& caption() const { return caption_; }
    void setCaption(std::optional<std::string> caption) { caption_ = std::move(caption); }
    void setImage(foundation::Data image) { image_ = std::move(image); }
    FBFeedPostDelegate* delegate() const { return delegate_; }
    void setDelegate(FBFeedPostDelegate* delegate) { delegate_ = delegate; }

private:
    explicit FBFeedPost(PostType type) : postType_(type) {}
    FBRequestWrapper& wrapper();
    // The graph path and parameters of the post's type; other fields set on
    // the post are not sent.
    std::pair<std::string, foundation::Dictionary> graphRequest() const;

    PostType postType_;
    std::optional<std::string> message_;
    std::optional<std::string> caption_;
    foundation::Data image_;
    std::optional<std::string> url_;
    FBFeedPostDelegate* delegate_ = nullptr;
    std::shared_ptr<FBRequestWrapper> wrapper_;
};

}  // namespace quorva
