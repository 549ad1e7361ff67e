#pragma once
// The action view that asks for a time: the context's text, a time picker
// and a Done button a fixed 15 points below it.

#include "app/screens/GenericActionsViewController.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/DatePicker.h"

namespace quorva {

class TimeContextViewController : public GenericActionsViewController {
public:
    explicit TimeContextViewController(std::string nibName = "TimeContextViewController");

    std::string className() const override { return "TimeContextViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void alignControls() override;
    void selectTime(ui::Control& sender);

    const std::shared_ptr<ui::DatePicker>& alarmTime() const { return alarmTime_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

private:
    std::shared_ptr<ui::DatePicker> alarmTime_;
    std::shared_ptr<ui::Button> doneButton_;
};

}  // namespace quorva
