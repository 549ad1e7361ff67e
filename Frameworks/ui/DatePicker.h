#pragma once
// A date picker: holds a moment and the zone, locale and calendar it is
// shown in; turning it (setDate from a test or the host) sends value-changed.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/ui/Control.h"

#include <string>

namespace ui {

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
public:
    // The platform's picker size.
    explicit DatePicker(Rect frame = {0, 0, 320, 216});

    const foundation::Date& date() const { return date_; }
    void setDate(const foundation::Date& date) { date_ = date; }
    // What the user does: turns the wheels to a moment.
    void turnTo(const foundation::Date& date);
    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
    // Names as ICU knows them ("UTC", "en_US", "gregorian").
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale) { locale_ = std::move(locale); }
    const std::string& calendar() const { return calendar_; }
    void setCalendar(std::string calendar) { calendar_ = std::move(calendar); }

    // The picker turns; a tap selects nothing.
    bool handleTap(Point) override { return true; }
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    foundation::Date date_;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    std::string timeZone_;
    std::string locale_;
    std::string calendar_;
};

}  // namespace ui
