#include "app/dialog/ContactRequestContext.h"

#include "app/dialog/ContactFinder.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/SpokenList.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

void ContactRequestContext::findContacts(const std::string& words)
{
    recepientArray_ = ContactFinder::matchingContactsForStringContactType(words, ContactWrapper::kPhoneNumbers);
    if (recepientArray_.size() == 1)
        recepient_ = recepientArray_.front();
}

bool ContactRequestContext::takeRecepientAnswer(const Context& subContext)
{
    const auto* question = dynamic_cast<const RecepientContext*>(&subContext);
    if (!question)
        return false;
    recepient_ = question->recepient();
    recepientArray_ = question->recepientArray();
    return true;
}

std::shared_ptr<RecepientContext> ContactRequestContext::recepientQuestion(int recepientType, const char* verb)
{
    auto question = std::make_shared<RecepientContext>(recepientType);
    question->initWithParentContext(shared_from_this());
    question->setRecepientArray(recepientArray_);
    if (recepientArray_.empty()) {
        question->setMessage(foundation::formatString("Who would you like to %s?", verb));
    } else {
        question->setMessage(foundation::formatString("I have found %d possible matches, select which one you would like to %s.",
                                                      spokenMatchCount(recepientArray_.size()), verb));
    }
    APP_LOG("RecepientContext created");
    return question;
}

ViewControllerChoice ContactRequestContext::viewControler() const
{
    if (!recepient_ && !recepientArray_.empty())
        return ViewControllerChoice::selectionList(recepientArray_, ViewControllerChoice::kContactList);
    return Context::viewControler();
}

std::string ContactRequestContext::contactName() const
{
    return recepient_ ? recepient_->contactName().value_or("") : std::string();
}

std::string ContactRequestContext::displayStringWithVerb(const char* verb) const
{
    return recepient_ ? std::string(verb) + " " + contactName() : std::string();
}

}  // namespace quorva
