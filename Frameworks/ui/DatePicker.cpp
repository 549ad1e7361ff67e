/*
 * Draws the picker as one line of formatted text on a middle bar and reports turns to its targets.
 * The mode chooses the text pattern and the locale its language, with en_US when none is set. The
 * moment starts as now; turnTo changes it and sends value-changed, while setDate only stores it.
 */
#include "Frameworks/ui/DatePicker.h"

#include "Frameworks/foundation/DateFormatter.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/TextLayout.h"

#include <cairo.h>

namespace ui {

namespace {

const char* patternFor(DatePickerMode mode)
{
    switch (mode) {
    case DatePickerMode::Time:
        return "h:mm a";
    case DatePickerMode::Date:
        return "MMMM d yyyy";
    case DatePickerMode::CountDownTimer:
        return "H 'hours' mm 'min'";
    case DatePickerMode::DateAndTime:
        // Leaves the switch for the final return, which also serves a value outside the enum.
        break;
    }
    return "EEE MMM d  h:mm a";
}

}  // namespace

DatePicker::DatePicker(Rect frame) : Control(frame), date_(foundation::Date::now()) {}

void DatePicker::turnTo(const foundation::Date& date)
{
    // Stored before the actions run, so an action that reads date() sees the new moment. Turning
    // to the same moment still sends.
    date_ = date;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::drawRect(cairo_t* cr, Rect)
{
    // The wheels: a grey frame with the chosen value on the white middle bar.
    const Rect b = bounds();
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_fill(cr);
    addRoundedRect(cr, b.minX() + 10, b.minY() + 10, b.width() - 20, b.height() - 20, 6);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_fill(cr);
    const float bar = 44;
    // Centred vertically: at the default height of 216 the bar starts at (216 - 44) / 2 = 86.
    const Rect middle{b.minX() + 10, b.minY() + (b.height() - bar) / 2, b.width() - 20, bar};
    cairo_rectangle(cr, middle.minX(), middle.minY(), middle.width(), middle.height());
    cairo_set_source_rgba(cr, 0.6, 0.65, 0.85, 0.5);
    cairo_fill(cr);
    const std::string shown = foundation::DateFormatter(patternFor(mode_), locale_.empty() ? "en_US" : locale_)
                                  .stringFromDate(date_);
    const TextStyle style{Font::boldSystemFontOfSize(20), LineBreakMode::TailTruncation, TextAlignment::Center, 1};
    const Size size = measureText(shown, style, {middle.width(), middle.height()});
    drawText(cr, shown, style, {middle.minX(), middle.minY() + (bar - size.height) / 2, middle.width(), size.height},
             Color::blackColor());
}

}  // namespace ui
