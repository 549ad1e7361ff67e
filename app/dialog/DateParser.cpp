/*
 * Turns spoken times, days and delays into dates or into plain date and time text. Regular
 * expressions find the wanted words, and the calendar or a count of seconds then places them
 * relative to now. The functions that need the present time take it from one replaceable source,
 * guarded by a mutex. That source is the only state kept between calls, so the functions need no
 * particular order.
 */
#include "app/dialog/DateParser.h"

#include "app/dialog/Constants.h"
#include "app/dialog/StringComparison.h"
#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/DateFormatter.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <array>
#include <cctype>
#include <mutex>

namespace quorva {

namespace {

struct NowSourceSetting {
    std::mutex mutex;
    DateParser::NowSource source;
};

// Built on first use, so a source can be installed even while other static objects are still being
// initialised.
NowSourceSetting& nowSourceSetting()
{
    static NowSourceSetting setting;
    return setting;
}

foundation::Date parserNow()
{
    NowSourceSetting& setting = nowSourceSetting();
    // The source runs while this lock is held, and the mutex is not recursive: a source must not
    // call setNowSource or a parser function that reads the time.
    std::lock_guard lock(setting.mutex);
    return setting.source ? setting.source() : foundation::Date::now();
}

std::string describeDate(const std::optional<foundation::Date>& date)
{
    if (!date)
        return "(null)";
    return foundation::DateFormatter("yyyy-MM-dd HH:mm:ss ZZZ", "en_US").stringFromDate(*date);
}

// The unit word goes into a pattern: punctuation in it must stand for itself.
std::string literalForPattern(const std::string& text)
{
    std::string literal;
    for (const char c : text) {
        // Without the cast, bytes above 127 may be negative as plain char, which ispunct does not
        // accept. "p.m." becomes "p\.m\.".
        if (std::ispunct(static_cast<unsigned char>(c)))
            literal += '\\';
        literal += c;
    }
    return literal;
}

std::optional<foundation::Regex> compiledOrLogged(const std::string& pattern)
{
    std::optional<foundation::Regex> regex = Constants::regexForFormat(pattern);
    if (!regex)
        APP_LOG("error %s", ("cannot build the expression " + pattern).c_str());
    return regex;
}

}  // namespace

void DateParser::setNowSource(NowSource source)
{
    NowSourceSetting& setting = nowSourceSetting();
    std::lock_guard lock(setting.mutex);
    setting.source = std::move(source);
}

std::optional<DateWrapper> DateParser::dateFromString(const std::string& text, PassedTime passedTime)
{
    APP_LOG("Passed in String : %s", text.c_str());
    const std::optional<foundation::Date> timeOfDay = foundation::DateFormatter("hh a", "en_US").dateFromString(text);

    // The formatter puts the time on its own default day, decades ago: an
    // alarm built from that would never ring.
    std::optional<foundation::Date> date;
    if (timeOfDay) {
        const foundation::Calendar calendar;
        const foundation::Date current = parserNow();
        const foundation::DateComponents clock = calendar.components(*timeOfDay);
        // Only the clock fields are replaced, so the day stays today's. Minute and second must be
        // copied too, or "7 PM" said at 14:25:10 would become 19:25:10.
        foundation::DateComponents today = calendar.components(current);
        today.hour = clock.hour;
        today.minute = clock.minute;
        today.second = clock.second;
        date = calendar.dateFromComponents(today);
        // An equal time counts as passed: at 19:00:00 sharp "7 PM" means tomorrow, at 18:59 still
        // today.
        if (passedTime == PassedTime::MovesToTomorrow && *date <= current)
            date = calendar.dateByAddingDays(*date, 1);
    }
    APP_LOG("Formatted Date:%s", describeDate(date).c_str());
    if (!date)
        return std::nullopt;
    return DateWrapper(*date, text);
}

foundation::Date DateParser::currentSystemTime()
{
    const foundation::Calendar calendar;
    return calendar.dateFromComponents(calendar.components(parserNow()));
}

std::optional<DateWrapper> DateParser::dateWithInKeywordDateStr(const std::string& unitWord, const std::string& text)
{
    const std::optional<foundation::Regex> regex =
        compiledOrLogged("in [0-9]{0,1}[0-5]{0,1} " + literalForPattern(unitWord));
    if (!regex)
        return std::nullopt;
    const std::optional<foundation::RegexMatch> match = regex->firstMatch(text);
    if (!match)
        return std::nullopt;

    const double unit = foundation::lowercased(unitWord) == "hours" ? 3600 : 60;
    const std::string matched = foundation::substringWithRange(text, match->range());
    // "in 15 minutes" splits into "in", "15" and "minutes"; the first positive number is 15, so
    // the result lies 15 * 60 = 900 seconds ahead.
    int count = 1;
    for (const std::string& piece : foundation::componentsSeparatedByString(matched, " ")) {
        if (const int value = foundation::intValue(piece); value > 0) {
            count = value;
            break;
        }
    }
    return DateWrapper(currentSystemTime().dateByAddingTimeInterval(count * unit), matched);
}

std::optional<std::string> DateParser::preprocessDateString(const std::string& text)
{
    const std::optional<foundation::Regex> dayWord =
        compiledOrLogged("(monday|tuesday|wednesday|thursday|friday|saturday|sunday|tomorrow|today)");
    const std::optional<foundation::Regex> digit = compiledOrLogged("[0-9]");
    if (!dayWord || !digit)
        return std::nullopt;

    std::string dateString = text;
    if (const std::optional<foundation::RegexMatch> day = dayWord->firstMatch(text)) {
        const foundation::Range word = day->range();
        // Ranges count UTF-16 units, so the length must too; size() would count bytes and differ
        // for accented letters. A day word that already ends the text is not moved.
        const std::size_t length = foundation::utf16Length(text);
        if (word.end() < length) {
            dateString = foundation::substringWithRange(text, {word.end(), length - word.end()}) + " " +
                         foundation::substringWithRange(text, word);
        }
    }
    // Searches the rearranged text: "tomorrow at 5 pm" is " at 5 pm tomorrow" by now, and cutting
    // at the digit drops the leading " at ".
    const std::optional<foundation::RegexMatch> firstDigit = digit->firstMatch(dateString);
    if (!firstDigit)
        return std::nullopt;
    const std::size_t start = firstDigit->range().location;
    dateString = foundation::substringWithRange(dateString, {start, foundation::utf16Length(dateString) - start});
    APP_LOG("dateString is %s", dateString.c_str());
    return dateString;
}

foundation::Range DateParser::rangeOfTimeString(const std::string& text)
{
    // The minutes are optional and set off by a blank: in "wake me at 10 30 am" the range covers
    // "10 30 am".
    const std::optional<foundation::Regex> regex =
        compiledOrLogged("(1[012]|[0-9])( [0-5][0-9]){0,1} (AM|PM|am|pm)");
    if (!regex)
        return foundation::Range::none();
    const std::optional<foundation::RegexMatch> match = regex->firstMatch(text);
    return match ? match->range() : foundation::Range::none();
}

std::string DateParser::formattedTimeString(const std::string& spokenTime)
{
    // The remainder below keeps 12 pm at noon: 12 % 12 + 12 = 12, while 5 pm gives 5 % 12 + 12 =
    // 17.
    std::vector<std::string> pieces = foundation::componentsSeparatedByString(spokenTime, " ");
    std::string hour = pieces.front();
    // Only the afternoon needs the 24-hour count; "12 am" stays as spoken.
    if (foundation::lowercased(pieces.back()) == "pm")
        hour = foundation::formatString("%d", foundation::intValue(hour) % 12 + 12);
    // With the marker gone, a second piece is read as the minutes; "5 pm" has none and gets "00".
    pieces.pop_back();
    if (pieces.empty())
        return hour;
    return hour + ":" + (pieces.size() > 1 ? pieces[1] : std::string("00"));
}

std::string DateParser::formattedDateString(const std::string& text)
{
    static constexpr std::array<const char*, 7> weekdayNames = {
        "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday",
    };
    const foundation::Calendar calendar;
    const foundation::Date today = currentSystemTime();
    const int todayNumber = calendar.weekday(today);

    int offset = containsString(text, "tomorrow") ? 1 : 0;
    // A weekday overrides "tomorrow". Sunday is 1, so on a Wednesday (4) "friday" (6) is 2 days
    // ahead, "monday" (2) is 2 + 7 - 4 = 5, and "wednesday" itself 7. With several names, the
    // first in the list wins, not the first in the text.
    for (std::size_t i = 0; i < weekdayNames.size(); ++i) {
        if (containsString(text, weekdayNames[i])) {
            const int named = static_cast<int>(i) + 1;
            offset = named > todayNumber ? named - todayNumber : named + 7 - todayNumber;
            break;
        }
    }
    // Calendar days, so a daylight-saving change near midnight cannot skip a date.
    const std::string result =
        foundation::DateFormatter("yyyy-MM-dd", "en_US").stringFromDate(calendar.dateByAddingDays(today, offset));
    APP_LOG("result date is %s", result.c_str());
    return result;
}

std::string DateParser::addAmOrPm(const std::string& text)
{
    (void)text;
    return "AM";
}

}  // namespace quorva
