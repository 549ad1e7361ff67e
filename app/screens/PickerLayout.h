#pragma once
// The shared steps of the date and time views: a picker set to now in the
// local zone, locale and calendar, and the layout that stacks the picker
// 15 points under the text and the Done button under the picker.

#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/DatePicker.h"
#include "Frameworks/ui/Label.h"

namespace quorva {

void setUpPickerForNow(ui::DatePicker& picker);
// Logs the picker's left edge and the label's width, places the picker and
// then the button gap points below it, and ends the view at the button.
void stackPickerAndDoneButton(ui::View& view, const ui::Label& label, ui::DatePicker& picker, ui::Button& doneButton,
                              float gap);
// The nib's Done button: a rounded button titled "Done".
std::shared_ptr<ui::Button> makeDoneButton(ui::Rect frame);

}  // namespace quorva
