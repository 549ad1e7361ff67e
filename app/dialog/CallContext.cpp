/*
 * Turns a request to phone somebody into a notification carrying the numbers to dial. populateData
 * looks for the contact, and createNewSubContext either returns a question about whom to call or
 * loads the contact's numbers and posts them through makeCall. The answer to that question comes
 * back through setDataFields. With two or more numbers a second follow-up is returned after
 * posting, and receivedConfirmation picks the closing words.
 */
#include "app/dialog/CallContext.h"

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "app/dialog/RecepientContext.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <exception>

namespace quorva {

namespace {

// The separator is added only once something is there: "12" and "34" give "12, 34", and an empty
// list gives an empty string.
std::string joinedNumbers(const std::vector<std::string>& numbers)
{
    std::string joined;
    for (const std::string& number : numbers)
        joined += (joined.empty() ? "" : ", ") + number;
    return joined;
}

}  // namespace

int CallContext::defaultScore()
{
    return IDeviceCapabilities::current().canOpenURL("tel://") ? 0 : -1;
}

void CallContext::populateData(const std::string& instruction)
{
    // A lookup that throws is logged and goes no further, so the request carries on; if no contact
    // is set, createNewSubContext asks for one.
    try {
        findContacts(instruction);
    } catch (const std::exception& error) {
        APP_LOG("Find matching contact in callContext : %s", error.what());
    }
}

std::shared_ptr<Context> CallContext::createNewSubContext()
{
    if (!recepient())
        return recepientQuestion(RecepientContext::kCall, "call");

    // Stored before anything else because the checks below and makeCall all read the numbers from
    // this field.
    setPhonenumberArray(recepient()->phoneNumbers());
    // A contact found by the sound of its name may have no number at all:
    // nothing can be dialled, so nothing goes to the screen.
    if (phonenumberArray().empty()) {
        setMessage("Call failed.");
        return nullptr;
    }
    std::shared_ptr<Context> chooseNumber;
    // The closing words must be set before makeCall, which overwrites them with the network
    // message when offline.
    if (phonenumberArray().size() < 2) {
        setMessage("I hope you had a good talk.");
    } else {
        chooseNumber = std::make_shared<ConfirmationContext>();
        chooseNumber->initWithParentContext(shared_from_this());
        chooseNumber->setMessage("Please choose one");
    }
    // Offline nothing is dialled, so there is no number to choose either.
    if (!makeCall())
        return nullptr;
    APP_LOG("ConfirmationContext created");
    return chooseNumber;
}

void CallContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    takeRecepientAnswer(*subContext);
}

void CallContext::receivedConfirmation(bool confirmed)
{
    setMessage(confirmed ? "I hope you had a good talk." : "Call failed.");
}

std::string CallContext::displayStringForiPad() const
{
    return displayStringWithVerb("Call");
}

bool CallContext::makeCall()
{
    // The status is set ahead of the network check, so it is 1 on the offline path too.
    setStatus(1);
    if (!Model::currentModelIsOnline()) {
        setMessage("Sorry, no network available");
        return false;
    }
    APP_LOG("name-----=%s,%s", contactName().c_str(), joinedNumbers(phonenumberArray()).c_str());
    foundation::Dictionary userInfo{
        {"SubscriptionType", static_cast<int>(ActionSubscriptionType::PhoneCall)},
        {"phonenumberArray", userInfoArray(phonenumberArray())},
    };
    // The key is left out for a contact without a name, so whoever receives the notification must
    // cope with its absence.
    if (recepient()->contactName())
        userInfo.set("contactName", *recepient()->contactName());
    foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, this, std::move(userInfo));
    return true;
}

}  // namespace quorva
