/*
 * Holds what requests to a person have in common: finding the contact, keeping the remaining words
 * as content, and asking when the contact is not settled. findContacts fills recepientArray_ and,
 * for a single match, recepient_; the content is then cut by the keyword that the finder left in
 * the contact. While no contact is chosen, recepientQuestion builds a follow-up that carries the
 * matches, and takeRecepientAnswer copies the matches and the choice back from it.
 */
#include "app/dialog/ContactRequestContext.h"

#include "app/dialog/ContactFinder.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/SpokenList.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <exception>

namespace quorva {

namespace {

// The text itself; nothing when only blanks remain.
std::optional<std::string> contentText(const std::optional<std::string>& text)
{
    // Trimming serves only the test; the text is returned with its outer blanks.
    if (!text || foundation::trimming(*text, foundation::CharacterSet::Whitespace).empty())
        return std::nullopt;
    return text;
}

}  // namespace

void ContactRequestContext::findContacts(const std::string& words, int contactType)
{
    recepientArray_ = ContactFinder::matchingContactsForStringContactType(words, contactType);
    // Several matches are left in the array for the user to pick from.
    if (recepientArray_.size() == 1)
        recepient_ = recepientArray_.front();
}

void ContactRequestContext::findContactsAndContent(const std::string& words, int contactType, const char* failureLog)
{
    try {
        findContacts(words, contactType);
        // The content must be set before the name is taken out, since takeContactNameOutOfContent
        // works on content_ in place.
        content_ = words;
        // If the name cannot be located in the words, they are dropped as a whole, so that the
        // contact's name does not end up in the message. The request then has no content.
        if (recepient_ && !takeContactNameOutOfContent(failureLog))
            content_.reset();
        content_ = contentText(content_);
    } catch (const std::exception& error) {
        APP_LOG("%s : %s", failureLog, error.what());
    }
}

bool ContactRequestContext::takeContactNameOutOfContent(const char* failureLog)
{
    if (!recepient_) {
        APP_LOG("%s : %s", failureLog, "no contact is chosen yet");
        return false;
    }
    if (!recepient_->keyword()) {
        // Found by the sound of its name: no words of the request are known
        // to be the name, so none can be taken out.
        APP_LOG("%s : %s", failureLog, "the contact was found by the sound of its name");
        return false;
    }
    // Every occurrence of the keyword goes. With the keyword "Anna ", "Anna see you" becomes "see
    // you"; if the keyword is the whole text, nothing remains and the content becomes unset.
    // Having no content at all still counts as success.
    if (content_)
        content_ = contentText(foundation::replacingOccurrences(*content_, *recepient_->keyword(), ""));
    return true;
}

bool ContactRequestContext::takeRecepientAnswer(const Context& subContext)
{
    const auto* question = dynamic_cast<const RecepientContext*>(&subContext);
    if (!question)
        return false;
    // Both members are overwritten, even when the follow-up brings no choice or an empty list.
    recepient_ = question->recepient();
    recepientArray_ = question->recepientArray();
    return true;
}

std::shared_ptr<RecepientContext> ContactRequestContext::recepientQuestion(int recepientType, const char* verb)
{
    if (recepientArray_.empty())
        return askRecepient(recepientType, foundation::formatString("Who would you like to %s?", verb));
    return askRecepient(recepientType,
                        foundation::formatString("I have found %d possible matches, select which one you would like to %s.",
                                                 spokenMatchCount(recepientArray_.size()), verb));
}

std::shared_ptr<RecepientContext> ContactRequestContext::askRecepient(int recepientType, std::string message)
{
    auto question = std::make_shared<RecepientContext>(recepientType);
    // shared_from_this needs this request to be owned by a shared_ptr already, so no question can
    // be asked from a constructor. The question keeps only a weak link to its parent and does not
    // keep the request alive.
    question->initWithParentContext(shared_from_this());
    question->setRecepientArray(recepientArray_);
    question->setMessage(std::move(message));
    APP_LOG("RecepientContext created");
    return question;
}

ViewControllerChoice ContactRequestContext::viewControler() const
{
    // The list is shown only while there is something to pick from and nobody is picked; otherwise
    // the base class decides.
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
