/*
 * Leads the dialog for an alarm: a time is read from the user's words or asked for, then confirmed
 * and written to the calendar. populateData fills isTomorrow_ and alarmDate_, and
 * createNewSubContext picks the time question or the confirmation by whether alarmDate_ is set.
 * setDataFields brings an answered time back, and receivedConfirmation triggers the write. For
 * "tomorrow", the extra day stays out of alarmDate_ until setUserAlarm adds it.
 */
#include "app/dialog/AlarmContext.h"

#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/Constants.h"
#include "app/dialog/DateParser.h"
#include "app/dialog/TimeContext.h"
#include "Frameworks/calendar/LocalNotifications.h"
#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/DateFormatter.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

namespace {

// A time that has passed today would move to tomorrow; when the user said
// "tomorrow" the alarm adds that day itself, so the time stays on today.
DateParser::PassedTime passedTimeRule(bool isTomorrow)
{
    return isTomorrow ? DateParser::PassedTime::StaysToday : DateParser::PassedTime::MovesToTomorrow;
}

}  // namespace

void AlarmContext::populateData(const std::string& instruction)
{
    APP_LOG("%s", "populateData");
    // The word needs a blank on both sides, as in "wake me tomorrow at 7". This comes before the
    // parse because it selects the passed-time rule.
    isTomorrow_ = foundation::lowercased(instruction).find(" tomorrow ") != std::string::npos;
    const std::optional<DateWrapper> parsed = DateParser::dateFromString(instruction, passedTimeRule(isTomorrow_));
    APP_LOG("Populating date : %s",
            parsed ? foundation::DateFormatter("yyyy-MM-dd HH:mm:ss Z", "en_US").stringFromDate(parsed->date()).c_str()
                   : "(null)");
    alarmDate_ = parsed ? std::optional<foundation::Date>(parsed->date()) : std::nullopt;
}

std::shared_ptr<Context> AlarmContext::createNewSubContext()
{
    if (!alarmDate_) {
        auto timeQuestion = std::make_shared<TimeContext>();
        timeQuestion->initWithParentContext(shared_from_this());
        // The question follows the same rule as the instruction, so an answered time can also have
        // its day added later.
        timeQuestion->setPassedTime(passedTimeRule(isTomorrow_));
        timeQuestion->setMessage("When should I set an alarm?");
        APP_LOG("TimeContext created");
        return timeQuestion;
    }
    auto confirmation = std::make_shared<ConfirmationContext>();
    confirmation->initWithParentContext(shared_from_this());
    confirmation->setConfirmationType(1);
    confirmation->setMessage("Shall I set an alarm at " + dayWord() + Constants::displayDateString(*alarmDate_) + " ?");
    APP_LOG("ConfirmationContext created");
    return confirmation;
}

void AlarmContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    // A confirmation leaves the date alone. A time question that ended without a date clears it,
    // and createNewSubContext would then ask again.
    if (const auto* time = dynamic_cast<const TimeContext*>(subContext.get())) {
        alarmDate_ = time->date();
        APP_LOG("tempContext.date %s", alarmDate_ ? Constants::displayDateString(*alarmDate_).c_str() : "(null)");
    }
}

void AlarmContext::receivedConfirmation(bool confirmed)
{
    if (!confirmed || !alarmDate_) {
        setMessage("Alarm not set.");
        return;
    }
    // The message is built before setUserAlarm moves the date, so it words the time just as the
    // question did.
    setMessage("Ok, I will set alarm at " + dayWord() + Constants::displayDateString(*alarmDate_));
    setUserAlarm();
}

ViewControllerChoice AlarmContext::viewControler() const
{
    return alarmDate_ ? Context::viewControler()
                      : ViewControllerChoice{"TimeContextViewController", "TimeContextViewController"};
}

void AlarmContext::setUserAlarm()
{
    // Said at 21:00 on the 4th, "tomorrow at 7:00" is held as 7:00 on the 4th and becomes the 5th
    // here. Each call adds a day, so it must run once per alarm, and only with a date set.
    if (isTomorrow_)
        alarmDate_ = foundation::Calendar().dateByAddingDays(*alarmDate_, 1);
    writeCalendarEvent({"Alarm Set via Quorva", *alarmDate_, calendar::EntityType::Event});
}

// Writes a reminder rather than an event, using alarmDate_ as it stands: for "tomorrow", the added
// day is included only after setUserAlarm.
void AlarmContext::addCalenderEvent()
{
    if (alarmDate_)
        writeCalendarEvent({"alarm", *alarmDate_, calendar::EntityType::Reminder});
}

void AlarmContext::registerLocalNotification()
{
    if (!alarmDate_)
        return;
    calendar::LocalNotifications::schedule({*alarmDate_, "alarm", "OK", foundation::Calendar().timeZoneId()});
    APP_LOG("Registered for Local notification for Reminder");
}

void AlarmContext::calendarEventFailed(const std::string& error)
{
    APP_LOG("setUserAlarm couldn't be set : %s", error.c_str());
}

// The trailing blank separates the word from the time that callers append.
std::string AlarmContext::dayWord() const
{
    return isTomorrow_ ? "tomorrow " : "";
}

}  // namespace quorva
