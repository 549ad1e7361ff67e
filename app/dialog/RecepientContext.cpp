/*
 * Narrows an answer down to one contact. Text is read as a position while there are candidates;
 * otherwise it starts a new address book search whose result replaces them. The prompt and the
 * choice of screen are both worked out from that candidate list, so they change with it, and a
 * held recepient is what marks the question as answered.
 */
#include "app/dialog/RecepientContext.h"

#include "app/dialog/ContactFinder.h"
#include "app/dialog/SpokenList.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

bool RecepientContext::execute(const foundation::Value& input)
{
    if (std::shared_ptr<ContactWrapper> picked = input.objectAs<ContactWrapper>()) {
        setRecepient(std::move(picked));
    } else if (const std::string* text = input.string(); text && !text->empty()) {
        // The position counts from 1 and 0 means none was named, so a reply giving 2 takes
        // recepientArray_[1].
        const std::size_t position = recepientArray_.empty() ? 0 : chosenListPosition(*text, recepientArray_.size());
        if (position == 0) {
            // No list yet, or the answer names another person.
            fillDataFields(*text);
        } else {
            setRecepient(recepientArray_[position - 1]);
            inputResolvedToString(recepient_->contactName().value_or(""));
        }
    }
    // Empty or unsuitable input changes nothing above, so the status then still tells whether a
    // recepient was already held.
    setStatus(recepient_ ? 1 : 0);
    return Context::execute(input);
}

std::optional<std::string> RecepientContext::messageString() const
{
    // Asking for the prompt also stores it, so the words a screen shows from
    // message are the words it speaks, whatever the parent set before.
    std::string composed = composedMessage();
    const_cast<RecepientContext*>(this)->setMessage(composed);
    return composed;
}

ViewControllerChoice RecepientContext::viewControler() const
{
    // The candidates stay stored after a choice, so the recepient has to be tested too or the list
    // would be offered again.
    if (!recepientArray_.empty() && !recepient_)
        return ViewControllerChoice::selectionList(recepientArray_, ViewControllerChoice::kContactList);
    return Context::viewControler();
}

void RecepientContext::fillDataFields(const std::string& text)
{
    // Only mail needs addresses; every other type searches by phone number.
    const int contactType = recepientType_ == kEmail ? ContactWrapper::kEmailIds : ContactWrapper::kPhoneNumbers;
    // No match leaves an empty list, which turns the prompt back into the question for a name; two
    // or more wait for a pick in a later execute.
    setRecepientArray(ContactFinder::matchingContactsForStringContactType(text, contactType));
    if (recepientArray_.size() == 1)
        setRecepient(recepientArray_.front());
}

void RecepientContext::setRecepientArray(ContactWrappers candidates)
{
    recepientArray_ = std::move(candidates);
    // Composed after the move, because the text depends on the new number of candidates.
    setMessage(composedMessage());
}

std::string RecepientContext::actionString() const
{
    switch (recepientType_) {
    case kText:
        return "Select which one you would like to text.";
    case kEmail:
        return "To who would you like to send an email?";
    case kCall:
        return "Select which one you would like to call.";
    default:
        return {};
    }
}

std::string RecepientContext::actionStringForNoMatch() const
{
    switch (recepientType_) {
    case kText:
        return "Who would you like to text?";
    case kEmail:
        return "To who would you like to send an email?";
    case kCall:
        return "Who would you like to call?";
    default:
        return {};
    }
}

std::string RecepientContext::composedMessage() const
{
    if (recepientArray_.empty())
        return actionStringForNoMatch();
    return foundation::formatString("I have found %d possible matches, %s", spokenMatchCount(recepientArray_.size()),
                                    actionString().c_str());
}

}  // namespace quorva
