/*
 * Holds the contacts that match a request together with the one chosen from them. findContacts
 * fills the list and settles a lone match; when nobody is chosen, recepientQuestion builds a
 * follow-up that is given the list. takeAnswerFrom then replaces both list and choice with what
 * that follow-up holds.
 */
#include "app/dialog/ContactChoice.h"

#include "app/dialog/ContactFinder.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/SpokenList.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

void ContactChoice::findContacts(const std::string& words)
{
    recepientArray_ = ContactFinder::matchingContactsForStringContactType(words, ContactWrapper::kPhoneNumbers);
    // With no match or several, recepient_ keeps the value it had.
    if (recepientArray_.size() == 1)
        recepient_ = recepientArray_.front();
}

bool ContactChoice::takeAnswerFrom(const Context& subContext)
{
    // The cast lets a caller pass whatever follow-up it got back; for another type both fields
    // stay untouched.
    const auto* question = dynamic_cast<const RecepientContext*>(&subContext);
    if (!question)
        return false;
    recepient_ = question->recepient();
    // The list is taken even when no contact was chosen, so a repeated question starts from the
    // follow-up's matches.
    recepientArray_ = question->recepientArray();
    return true;
}

std::shared_ptr<RecepientContext> ContactChoice::recepientQuestion(const std::shared_ptr<Context>& parent,
                                                                   int recepientType, const char* verb) const
{
    auto question = std::make_shared<RecepientContext>(recepientType);
    question->initWithParentContext(parent);
    question->setRecepientArray(recepientArray_);
    // The verb closes both texts: "call" with an empty list gives "Who would you like to call?".
    if (recepientArray_.empty()) {
        question->setMessage(foundation::formatString("Who would you like to %s?", verb));
    } else {
        question->setMessage(foundation::formatString("I have found %d possible matches, select which one you would like to %s.",
                                                      spokenMatchCount(recepientArray_.size()), verb));
    }
    APP_LOG("RecepientContext created");
    return question;
}

std::string ContactChoice::contactName() const
{
    // A missing contact and a contact without a name both come out as an empty string, so callers
    // cannot tell them apart here.
    return recepient_ ? recepient_->contactName().value_or("") : std::string();
}

}  // namespace quorva
