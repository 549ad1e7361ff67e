/*
 * Turns a spoken sentence into a calendar event. populateData takes what it can from the words,
 * then createNewSubContext asks for the first thing still lacking: the date, then the subject,
 * then a yes or no. setDataFields stores each answer, which moves the next call on to the next
 * question. receivedConfirmation ends the exchange by writing the event or declining.
 */
#include "app/dialog/ReminderContext.h"

#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContentContext.h"
#include "app/dialog/DateContext.h"
#include "app/dialog/DateParser.h"
#include "Frameworks/calendar/LocalNotifications.h"
#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/DateFormatter.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

namespace {

// A pattern that gives no regex leaves the text as it was, so calls can be nested without checks.
std::string removingMatches(const std::string& text, const std::string& pattern)
{
    const std::optional<foundation::Regex> regex = Constants::regexForFormat(pattern);
    return regex ? regex->replacingMatches(text, "") : text;
}

std::optional<foundation::RegexMatch> firstMatch(const std::string& text, const std::string& pattern)
{
    const std::optional<foundation::Regex> regex = Constants::regexForFormat(pattern);
    return regex ? regex->firstMatch(text) : std::nullopt;
}

}  // namespace

// Traced with " to call Bob at 5 o'clock": the first pattern takes " to call Bob at ", the subject
// becomes "call Bob", and the remaining "5 o'clock" becomes "5 PM" for the date parser.
void ReminderContext::populateData(const std::string& instruction)
{
    APP_LOG("%s", "populateData");
    std::optional<std::string> subject;
    std::string rest = instruction;
    // The match is greedy and runs to the last " at ", so "to meet Ann at work at 5" keeps "meet
    // Ann at work" as the subject.
    if (const auto match = firstMatch(instruction, "^ *to .* at ")) {
        const std::string subjectPart = foundation::substringWithRange(instruction, match->range());
        rest = foundation::replacingCharactersInRange(instruction, match->range(), "");
        subject = removingMatches(removingMatches(subjectPart, "^ *to *"), " *at *$");
    } else if (const auto match = firstMatch(instruction, " *to .*")) {
        // Here the time comes first or is absent: "at 5 PM to call Bob" leaves "at 5 PM". The
        // blank required after "to" keeps "tomorrow" from matching.
        const std::string subjectPart = foundation::substringWithRange(instruction, match->range());
        rest = foundation::replacingCharactersInRange(instruction, match->range(), "");
        subject = removingMatches(subjectPart, "^ *to *");
    }
    // Assigned even when no "to" was found, which clears an earlier subject.
    subject_ = subject;

    const std::optional<foundation::Regex> oClock = Constants::regexForFormat("(o clock|o'clock)");
    if (oClock)
        rest = oClock->replacingMatches(rest, "PM");
    rest = removingMatches(rest, "^ *(at|for) *");

    const std::optional<DateWrapper> parsed = DateParser::dateFromString(rest);
    // The subject is already stored at this point, so only the date remains to be asked for.
    if (!parsed)
        return;
    APP_LOG("Populating date : %s",
            foundation::DateFormatter("yyyy-MM-dd HH:mm:ss Z", "en_US").stringFromDate(parsed->date()).c_str());
    dateSourceString_ = parsed->sourceString();
    date_ = parsed->date();
}

std::shared_ptr<Context> ReminderContext::createNewSubContext()
{
    std::shared_ptr<Context> question;
    if (!date_) {
        question = std::make_shared<DateContext>();
        question->setMessage("When should I remind you?");
        APP_LOG("DateContext created");
    } else if (subject_) {
        // The date is known in this branch, as fillDateSourceString requires.
        auto confirmation = std::make_shared<ConfirmationContext>();
        confirmation->setConfirmationType(1);
        confirmation->setMessage("Shall I set a reminder at " + fillDateSourceString() + " ?");
        question = confirmation;
        APP_LOG("ConfirmationContext created");
    } else {
        question = std::make_shared<ContentContext>();
        question->setMessage("What should I remind you about?");
        APP_LOG("ContentContext created");
    }
    // shared_from_this needs this object to be owned by a shared_ptr already.
    question->setParentContext(shared_from_this());
    return question;
}

void ReminderContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    // The type of the answering context decides which field is filled; a confirmation matches
    // neither and changes nothing here.
    if (const auto* dateAnswer = dynamic_cast<const DateContext*>(subContext.get()))
        date_ = dateAnswer->date();
    else if (const auto* content = dynamic_cast<const ContentContext*>(subContext.get()))
        subject_ = content->content();
}

void ReminderContext::receivedConfirmation(bool confirmed)
{
    // A yes without a date counts as a no, since there is no time to write an event for.
    if (!confirmed || !date_) {
        setMessage("Reminder not set.");
        return;
    }
    setMessage(confirmationText());
    addCalenderEvent();
}

std::optional<std::string> ReminderContext::messageString() const
{
    return message() ? message() : std::optional<std::string>("Set Reminder");
}

ViewControllerChoice ReminderContext::viewControler() const
{
    // Names the date screen until a date is known, then leaves the choice to the base class.
    return date_ ? Context::viewControler()
                 : ViewControllerChoice{"DateContextViewController", "DateContextViewController"};
}

void ReminderContext::addCalenderEvent()
{
    if (date_)
        writeCalendarEvent({subject_.value_or(""), *date_, calendar::EntityType::Event});
}

// Works from the same date and subject as the calendar event but does not depend on that event
// being written.
void ReminderContext::registerLocalNotification()
{
    if (!date_)
        return;
    calendar::LocalNotifications::schedule({*date_, subject_.value_or(""), "OK", foundation::Calendar().timeZoneId()});
    APP_LOG("Registered for Local notification for Reminder");
}

// Sets the confirmation again, replacing whatever message held before the save.
void ReminderContext::calendarEventSaved()
{
    setMessage(confirmationText());
}

// Words stored by populateData win; otherwise the text is built from date_, which must be set, and
// kept for later calls.
const std::string& ReminderContext::fillDateSourceString()
{
    if (!dateSourceString_ || dateSourceString_->empty())
        dateSourceString_ = Constants::displayDateString(*date_);
    return *dateSourceString_;
}

std::string ReminderContext::confirmationText()
{
    return "Ok, I will remind you to " + subject_.value_or("") + " at " + fillDateSourceString();
}

}  // namespace quorva
