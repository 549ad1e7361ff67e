#pragma once
// The action view that asks for a date: the context's text, a date picker
// and a Done button that hands the picked date to the row.

#include "app/screens/GenericActionsViewController.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/DatePicker.h"

namespace quorva {

class DateContextViewController : public GenericActionsViewController {
public:
    explicit DateContextViewController(std::string nibName = "DateContextViewController");

    std::string className() const override { return "DateContextViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void alignControls() override;
    void userSelectedDate(ui::Control& sender);

    const std::shared_ptr<ui::DatePicker>& myDatePicker() const { return myDatePicker_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    float paddingBetweenDatePickerAndDoneButton() const { return padding_; }

private:
    std::shared_ptr<ui::DatePicker> myDatePicker_;
    std::shared_ptr<ui::Button> doneButton_;
    float padding_ = 0;
};

}  // namespace quorva
