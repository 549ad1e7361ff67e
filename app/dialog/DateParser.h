#pragma once
// Reads dates and times out of the user's words for the alarm and reminder
// actions and the date and time follow-ups. Class functions only.
//
// A spoken clock time ("7 PM") names a time of day, so dateFromString puts it
// on today's date in the process's time zone. One rule serves alarms and
// reminders alike: a time that is not later than now has already passed
// today and moves to tomorrow; a caller that moves the date to tomorrow
// itself, because the user said "tomorrow", asks for today's date instead,
// so the day is never added twice. Dates picked on the screen never come
// through here and keep the day they were picked for.

#include "app/dialog/DateWrapper.h"
#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Range.h"

#include <functional>
#include <optional>
#include <string>

namespace quorva {

class DateParser {
public:
    enum class PassedTime { MovesToTomorrow, StaysToday };

    // "07 PM", "7 pm": an hour of the half day, a blank and the marker, as
    // the whole text; anything else gives nothing.
    static std::optional<DateWrapper> dateFromString(const std::string& text,
                                                     PassedTime passedTime = PassedTime::MovesToTomorrow);
    // Now, without the fraction of a second.
    static foundation::Date currentSystemTime();
    // "in 15 minutes" within the text, with unit word "minutes": now plus
    // the count of units ("hours" counts hours, any other word minutes).
    static std::optional<DateWrapper> dateWithInKeywordDateStr(const std::string& unitWord, const std::string& text);
    // From the first digit on, with a day word moved behind the rest:
    // "tomorrow at 5 pm" gives "5 pm tomorrow"; nothing without a digit.
    static std::optional<std::string> preprocessDateString(const std::string& text);
    // The first spoken clock time ("5 pm", "10 30 am"), or Range::none().
    static foundation::Range rangeOfTimeString(const std::string& text);
    // A spoken time as 24-hour text: "5 pm" -> "17:00", "10 30 am" -> "10:30".
    static std::string formattedTimeString(const std::string& spokenTime);
    // "yyyy-MM-dd" of the day a weekday name or "tomorrow" in the text names;
    // today without either. The same weekday as today means a week ahead.
    static std::string formattedDateString(const std::string& text);
    static std::string addAmOrPm(const std::string& text);

    // Where "now" comes from; nullptr restores the system clock. Tests fix it.
    using NowSource = std::function<foundation::Date()>;
    static void setNowSource(NowSource source);
};

}  // namespace quorva
