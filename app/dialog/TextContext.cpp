/*
 * Collects a recipient and a message, then announces them as a notification. populateData takes
 * what it can from the words, and createNewSubContext asks for the first piece still missing,
 * whose answer setDataFields stores. Once both are there, it builds the confirmation and calls
 * sendMessage, so the hand-over comes before receivedConfirmation words the outcome.
 */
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

}  // namespace

int TextContext::defaultScore()
{
    return IDeviceCapabilities::current().canSendText() ? 0 : -1;
}

void TextContext::populateData(const std::string& instruction)
{
    findContactsAndContent(instruction, ContactWrapper::kPhoneNumbers, "Find matching contact in TextContext");
}

std::shared_ptr<Context> TextContext::createNewSubContext()
{
    // The recipient is settled before the content. Both checks must come before
    // confirmationMessage and sendMessage, which use the recipient without testing it.
    if (!recepient())
        return recepientQuestion(RecepientContext::kText, "text");

    if (!content()) {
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
    // Posted last, when the confirmation already has its parent and its message.
    sendMessage();
    return confirmation;
}

std::string TextContext::confirmationMessage() const
{
    // Two or more numbers turn the confirmation into a question about the number, and the message
    // is not read back. One number or none goes on to the read-back.
    if (recepient()->phoneNumbers().size() >= 2)
        return "Which telephone number should I use?";
    std::string message = foundation::formatString("Message to %s.", contactName().c_str());
    // Content made of blanks and line breaks is present but not worth reading out, so the message
    // stops after the name. The caller has already checked that content() is set.
    if (!isBlank(*content(), foundation::CharacterSet::WhitespaceAndNewlines))
        message += foundation::formatString(" Message reads: %s.", content()->c_str());
    return message;
}

void TextContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    // The recipient answer is tried first. When it is taken, the ContentContext test is skipped.
    if (takeRecepientAnswer(*subContext)) {
        takeContactNameOutOfContent("TextContext Subcontext setDataFields exception");
    } else if (const auto* answer = dynamic_cast<const ContentContext*>(subContext.get())) {
        setContent(answer->content());
    }
}

void TextContext::receivedConfirmation(bool confirmed)
{
    // This just words the outcome; nothing is sent here.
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
        // Stored first, because "RecepientArray" below is built from phonenumberArray().
        setPhonenumberArray(recepient()->phoneNumbers());
        foundation::Dictionary userInfo{
            {"SubscriptionType", static_cast<int>(ActionSubscriptionType::TextMessage)},
            {"RecepientArray", userInfoArray(phonenumberArray())},
        };
        // Name and content are optional entries: a missing one leaves its key out, so an observer
        // has to test for the key.
        if (recepient()->contactName())
            userInfo.set("contactName", *recepient()->contactName());
        if (content())
            userInfo.set("Content", *content());
        foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, this,
                                                             std::move(userInfo));
    } catch (const std::exception& error) {
        // The exception stops here, so createNewSubContext still returns its confirmation.
        APP_LOG("Send Message Exception : %s", error.what());
    }
}

}  // namespace quorva
