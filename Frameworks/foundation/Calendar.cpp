/*
 * Converts between instants and local date fields by driving one ICU calendar. Each conversion or
 * shift first loads calendar_ with its own time or fields and then reads the answer out, so
 * results do not depend on earlier calls, yet even these const methods change the shared object.
 * Dates count seconds and ICU counts milliseconds, both from 1970.
 */
#include "Frameworks/foundation/Calendar.h"

#include "Frameworks/foundation/IcuText.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>

namespace foundation {

namespace {

UDate toUDate(const Date& date) { return date.timeIntervalSince1970() * 1000.0; }
Date fromUDate(UDate when) { return Date::withTimeIntervalSince1970(when / 1000.0); }

Date addToCalendarField(icu::Calendar& calendar, const Date& date, UCalendarDateFields field, int amount) {
    // One status runs through all three calls, since ICU calls do nothing once it holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(toUDate(date), status);
    calendar.add(field, amount, status);
    return fromUDate(calendar.getTime(status));
}

}  // namespace

Calendar::Calendar() {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone object allocated here.
    calendar_ = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::detectHostTimeZone(), status);
}

Calendar::~Calendar() = default;

// A clone keeps the source's zone and gives the copy its own object to change.
Calendar::Calendar(const Calendar& other) : calendar_(other.calendar_->clone()) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) calendar_.reset(other.calendar_->clone());
    return *this;
}

std::string Calendar::timeZoneId() const {
    icu::UnicodeString id;
    calendar_->getTimeZone().getID(id);
    return fromIcuString(id);
}

DateComponents Calendar::components(const Date& date) const {
    UErrorCode status = U_ZERO_ERROR;
    // Whole seconds towards the past, so 19:04:59.7 is still 19:04:59.
    calendar_->setTime(std::floor(date.timeIntervalSince1970()) * 1000.0, status);
    DateComponents parts;
    // The extended year runs on through 0 and negative numbers, where UCAL_YEAR would count within
    // an era.
    parts.year = calendar_->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so its 0 becomes January = 1; dateFromComponents takes the 1 off
    // again.
    parts.month = calendar_->get(UCAL_MONTH, status) + 1;
    parts.day = calendar_->get(UCAL_DATE, status);
    parts.hour = calendar_->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar_->get(UCAL_MINUTE, status);
    parts.second = calendar_->get(UCAL_SECOND, status);
    parts.weekday = calendar_->get(UCAL_DAY_OF_WEEK, status);
    return parts;
}

int Calendar::weekday(const Date& date) const { return components(date).weekday; }

Date Calendar::dateFromComponents(const DateComponents& parts) const {
    UErrorCode status = U_ZERO_ERROR;
    // Without this, fields left from the last use, such as milliseconds, would leak into the new
    // date.
    calendar_->clear();
    calendar_->set(UCAL_EXTENDED_YEAR, parts.year);
    calendar_->set(UCAL_MONTH, parts.month - 1);
    calendar_->set(UCAL_DATE, parts.day);
    calendar_->set(UCAL_HOUR_OF_DAY, parts.hour);
    calendar_->set(UCAL_MINUTE, parts.minute);
    calendar_->set(UCAL_SECOND, parts.second);
    return fromUDate(calendar_->getTime(status));
}

Date Calendar::dateByAddingDays(const Date& date, int days) const {
    return addToCalendarField(*calendar_, date, UCAL_DATE, days);
}

Date Calendar::dateByAddingHours(const Date& date, int hours) const {
    // Hours are elapsed time: where clocks jump from 02:00 to 03:00, 01:30 plus one hour reads
    // 03:30.
    return addToCalendarField(*calendar_, date, UCAL_HOUR_OF_DAY, hours);
}

}  // namespace foundation
