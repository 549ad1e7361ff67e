#include "app/dialog/TextContext.h"

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/ContentContext.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/RecepientContext.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/StringUtils.h"

#include <exception>

namespace quorva {

namespace {

bool isBlank(const std::string& text, foundation::CharacterSet blanks)
{
    return foundation::trimming(text, blanks).empty();
}

// The text itself; nothing when only blanks remain.
std::optional<std::string> messageText(const std::optional<std::string>& text)
{
    if (!text || isBlank(*text, foundation::CharacterSet::Whitespace))
        return std::nullopt;
    return text;
}

}  // namespace

int TextContext::defaultScore()
{
    return IDeviceCapabilities::current().canSendText() ? 0 : -1;
}

void TextContext::populateData(const std::string& instruction)
{
    try {
        findContacts(instruction);
        content_ = instruction;
        // With one match the message is what the name leaves; with none or
        // several, the whole request is kept until the contact is chosen.
        if (recepient() && !takeContactNameOutOfContent("Find matching contact in TextContext"))
            content_.reset();
        content_ = messageText(content_);
    } catch (const std::exception& error) {
        APP_LOG("Find matching contact in TextContext : %s", error.what());
    }
}

bool TextContext::takeContactNameOutOfContent(const char* failureLog)
{
    if (!recepient()) {
        APP_LOG("%s : %s", failureLog, "no contact is chosen yet");
        return false;
    }
    if (!recepient()->keyword()) {
        // Found by the sound of its name: no words of the request are known
        // to be the name, so none can be taken out.
        APP_LOG("%s : %s", failureLog, "the contact was found by the sound of its name");
        return false;
    }
    if (content_)
        content_ = messageText(foundation::replacingOccurrences(*content_, *recepient()->keyword(), ""));
    return true;
}

std::shared_ptr<Context> TextContext::createNewSubContext()
{
    if (!recepient())
        return recepientQuestion(RecepientContext::kText, "text");

    if (!content_) {
        auto askContent = std::make_shared<ContentContext>();
        askContent->initWithParentContext(shared_from_this());
        askContent->setMessage("What message do you want me to send?");
        APP_LOG("ContentContext created");
        return askContent;
    }

    auto confirmation = std::make_shared<ConfirmationContext>();
    confirmation->initWithParentContext(shared_from_this());
    confirmation->setMessage(confirmationMessage());
    APP_LOG("ConfirmationContext created");
    sendMessage();
    return confirmation;
}

std::string TextContext::confirmationMessage() const
{
    if (recepient()->phoneNumbers().size() >= 2)
        return "Which telephone number should I use?";
    std::string message = foundation::formatString("Message to %s.", contactName().c_str());
    if (!isBlank(*content_, foundation::CharacterSet::WhitespaceAndNewlines))
        message += foundation::formatString(" Message reads: %s.", content_->c_str());
    return message;
}

void TextContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    if (takeRecepientAnswer(*subContext)) {
        takeContactNameOutOfContent("TextContext Subcontext setDataFields exception");
    } else if (const auto* answer = dynamic_cast<const ContentContext*>(subContext.get())) {
        content_ = answer->content();
    }
}

void TextContext::receivedConfirmation(bool confirmed)
{
    if (confirmed)
        setMessage(foundation::formatString("Ok, I have sent your message to %s.", contactName().c_str()));
    else
        setMessage("Message not sent.");
}

std::string TextContext::displayStringForiPad() const
{
    return displayStringWithVerb("Text");
}

void TextContext::sendMessage()
{
    try {
        setPhonenumberArray(recepient()->phoneNumbers());
        foundation::Dictionary userInfo{
            {"SubscriptionType", static_cast<int>(ActionSubscriptionType::TextMessage)},
            {"RecepientArray", userInfoArray(phonenumberArray())},
        };
        if (recepient()->contactName())
            userInfo.set("contactName", *recepient()->contactName());
        if (content_)
            userInfo.set("Content", *content_);
        foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, this,
                                                             std::move(userInfo));
    } catch (const std::exception& error) {
        APP_LOG("Send Message Exception : %s", error.what());
    }
}

}  // namespace quorva
