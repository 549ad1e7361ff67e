/*
 * Moves a post from missing text to handed-over text. setDataFields stores what a ContentContext
 * brings back, and a later createNewSubContext finds it, calls the subclass's publish and returns
 * a confirmation. handOver is the step a publish can use to announce the post as a notification.
 */
#include "app/dialog/SocialPostContext.h"

#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/ContentContext.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"

namespace quorva {

std::shared_ptr<Context> SocialPostContext::createNewSubContext()
{
    std::shared_ptr<Context> question;
    // Tests for presence, not length: an empty string counts as a text and is published, while
    // nullopt leads to the question.
    if (content_) {
        publish();
        question = std::make_shared<ConfirmationContext>();
        question->initWithParentContext(shared_from_this());
        question->setMessage(confirmationMessage());
        APP_LOG("ConfirmationContext created");
    } else {
        question = std::make_shared<ContentContext>();
        question->initWithParentContext(shared_from_this());
        question->setMessage(contentQuestion());
        APP_LOG("ContentContext created");
    }
    return question;
}

void SocialPostContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    if (const auto* answer = dynamic_cast<const ContentContext*>(subContext.get()))
        content_ = answer->content();
}

void SocialPostContext::handOver(ActionSubscriptionType type)
{
    foundation::Dictionary userInfo{{"SubscriptionType", static_cast<int>(type)}};
    // Without a text the "Content" key is left out rather than sent empty.
    if (content_)
        userInfo.set("Content", *content_);
    foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, this, std::move(userInfo));
}

}  // namespace quorva
