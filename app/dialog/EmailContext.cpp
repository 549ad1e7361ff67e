/*
 * Collects what an e-mail needs one question at a time, then posts it as a notification. Answers
 * come back through setDataFields, and createNewSubContext chooses the next question from what is
 * still unset, so the fields themselves record the progress. The confirmation question is created
 * in the same step that posts the mail.
 */
#include "app/dialog/EmailContext.h"

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/ContentContext.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/SpokenList.h"
#include "app/dialog/TitleContext.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

int EmailContext::defaultScore()
{
    return IDeviceCapabilities::current().canSendMail() ? 0 : -1;
}

void EmailContext::populateData(const std::string& instruction)
{
    findContactsAndContent(instruction, ContactWrapper::kEmailIds, "Find matching contact in EmailContext");
}

std::shared_ptr<Context> EmailContext::createNewSubContext()
{
    if (!recepient()) {
        // The recipient question shows its own list message while there are
        // matches; this one is kept as the context's text.
        return askRecepient(RecepientContext::kEmail,
                            recepientArray().empty()
                                ? std::string("To who would you like to send an email?")
                                : foundation::formatString(
                                      "I have found %d possible matches , to who would you like to send an email?",
                                      spokenMatchCount(recepientArray().size())));
    }
    // Reached only with a recipient, which sendEmail below relies on. Keep that check first:
    // sendEmail dereferences the recipient without a test of its own.
    if (!title_)
        return askFor(std::make_shared<TitleContext>(), "What is the subject of the email?", "TitleContext created");
    if (content()) {
        auto confirmation =
            askFor(std::make_shared<ConfirmationContext>(), confirmationMessage(), "ConfirmationContext created");
        sendEmail();
        return confirmation;
    }
    return askFor(std::make_shared<ContentContext>(), "What message do you want me to send?", "ContentContext created");
}

std::shared_ptr<Context> EmailContext::askFor(std::shared_ptr<Context> question, std::string message, const char* log)
{
    // shared_from_this needs this context to be owned by a shared_ptr already, so askFor cannot be
    // used from a constructor.
    question->initWithParentContext(shared_from_this());
    question->setMessage(std::move(message));
    APP_LOG("%s", log);
    return question;
}

std::string EmailContext::confirmationMessage() const
{
    // The content must be set before the call, as it is dereferenced below. One address and the
    // content "See you" give "Mail to Ann. Content reads: See you."; blank content leaves the
    // second sentence out.
    if (recepientEmailIds().size() >= 2)
        return "Which email id should i use?";
    std::string message = foundation::formatString("Mail to %s.", contactName().c_str());
    if (!foundation::trimming(*content(), foundation::CharacterSet::WhitespaceAndNewlines).empty())
        message += foundation::formatString(" Content reads: %s.", content()->c_str());
    return message;
}

void EmailContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    // The pointer must not be null, since it is dereferenced before the casts test it. A field
    // that stays unset here is asked for again.
    if (takeRecepientAnswer(*subContext)) {
        takeContactNameOutOfContent("EmailContext Subcontext setDataFields exception");
    } else if (const auto* subject = dynamic_cast<const TitleContext*>(subContext.get())) {
        title_ = subject->title();
    } else if (const auto* text = dynamic_cast<const ContentContext*>(subContext.get())) {
        setContent(text->content());
    }
}

void EmailContext::receivedConfirmation(bool confirmed)
{
    // Changes only the words that messageString returns; the notification was already posted when
    // the question was created.
    if (confirmed)
        setMessage(foundation::formatString("Ok, I have sent the email to %s.", contactName().c_str()));
    else
        setMessage("Email not sent.");
}

std::optional<std::string> EmailContext::messageString() const
{
    return message() ? message() : std::optional<std::string>("Send Email");
}

std::string EmailContext::displayStringForiPad() const
{
    return displayStringWithVerb("Email");
}

std::vector<std::string> EmailContext::recepientEmailIds() const
{
    // No recipient and a recipient without addresses both give an empty list.
    return recepient() ? recepient()->emailIds().value_or(std::vector<std::string>()) : std::vector<std::string>();
}

void EmailContext::sendEmail()
{
    APP_LOG("Send email");
    selectedEmailarray_ = recepientEmailIds();
    foundation::Dictionary userInfo{{"SubscriptionType", static_cast<int>(ActionSubscriptionType::Mail)}};
    // Unset fields are left out, so a receiver must expect missing keys; "RecepientArray" is set
    // in every case, even without addresses.
    if (title_)
        userInfo.set("Title", *title_);
    if (content())
        userInfo.set("Content", *content());
    if (recepient()->contactName())
        userInfo.set("contactName", *recepient()->contactName());
    userInfo.set("RecepientArray", userInfoArray(selectedEmailarray_));
    foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, this, std::move(userInfo));
}

}  // namespace quorva
