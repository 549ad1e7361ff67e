/*
 * Sets a date picker to the present moment and stacks views by frame arithmetic. Each frame's
 * lower edge gives the next one's top, so the label needs its final frame before the stacking
 * starts.
 */
#include "app/screens/PickerLayout.h"

#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/Log.h"

#include <unicode/locid.h>

namespace quorva {

namespace {

constexpr float kPickerBelowLabel = 15;

}  // namespace

void setUpPickerForNow(ui::DatePicker& picker)
{
    picker.setDate(foundation::Date::now());
    picker.setTimeZone(foundation::Calendar().timeZoneId());
    picker.setLocale(icu::Locale::getDefault().getName());
    picker.setCalendar("gregorian");
}

void stackPickerAndDoneButton(ui::View& view, const ui::Label& label, ui::DatePicker& picker, ui::Button& doneButton,
                              float gap)
{
    ui::Rect pickerFrame = picker.frame();
    const ui::Rect labelFrame = label.frame();
    APP_LOG("datePickerFrame.origin.x = %f displayLabel.frame.size.width = %f ", pickerFrame.minX(), labelFrame.width());
    // A label at y 10 and 40 high puts the picker at 10 + 40 + 15 = 65. Only y changes; x and size
    // stay as they were.
    pickerFrame.origin.y = labelFrame.minY() + labelFrame.height() + kPickerBelowLabel;
    picker.setFrame(pickerFrame);
    ui::Rect buttonFrame = doneButton.frame();
    buttonFrame.origin.y = pickerFrame.minY() + pickerFrame.height() + gap;
    doneButton.setFrame(buttonFrame);
    // The button's lower edge is used directly as the height, so the frames must be in this view's
    // own coordinates.
    ui::Rect viewFrame = view.frame();
    viewFrame.size.height = buttonFrame.minY() + buttonFrame.height();
    view.setFrame(viewFrame);
}

std::shared_ptr<ui::Button> makeDoneButton(ui::Rect frame)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::RoundedRect, frame);
    button->setTitle("Done");
    return button;
}

}  // namespace quorva
