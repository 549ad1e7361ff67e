#pragma once
// The Gregorian calendar in the process's time zone (TZ, read afresh when a
// calendar is made, so a test that changes TZ gets the new zone).

#include "Frameworks/foundation/Date.h"

#include <unicode/uversion.h>

#include <memory>
#include <string>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace foundation {

struct DateComponents {
    int year = 1970;
    int month = 1;  // 1 = January
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday ... 7 = Saturday; ignored when building a date
    bool operator==(const DateComponents&) const = default;
};

// One calendar serves one thread at a time; make one per thread.
class Calendar {
public:
    Calendar();
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    // The zone's identifier, such as "UTC" or "America/New_York".
    std::string timeZoneId() const;

    // Local fields of the instant; fractions of a second are dropped.
    DateComponents components(const Date& date) const;
    int weekday(const Date& date) const;
    // Out-of-range fields roll over (month 13 is January of the next year);
    // a local time skipped by a daylight-saving change moves forward.
    Date dateFromComponents(const DateComponents& components) const;
    // Calendar days keep the local wall-clock time across daylight-saving changes.
    Date dateByAddingDays(const Date& date, int days) const;
    Date dateByAddingHours(const Date& date, int hours) const;

private:
    std::unique_ptr<icu::Calendar> calendar_;
};

}  // namespace foundation
