/*
 * Asks for a time with a picker and hands the picked date to the delegate when Done is touched;
 * loadView creates the controls that viewDidLoad and alignControls dereference, so it has to run
 * first.
 */
#include "app/screens/TimeContextViewController.h"

#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "app/screens/PickerLayout.h"

namespace quorva {

namespace {

constexpr float kDoneBelowPicker = 15;

}  // namespace

TimeContextViewController::TimeContextViewController(std::string nibName)
    : GenericActionsViewController(std::move(nibName))
{
}

void TimeContextViewController::loadView()
{
    buildDisplayLabelView(300);
    alarmTime_ = std::make_shared<ui::DatePicker>(ui::Rect(0, 30, 280, 216));
    alarmTime_->setDatePickerMode(ui::DatePickerMode::Time);
    doneButton_ = makeDoneButton({90, 250, 100, 37});
    // The lambda captures a bare this, so the button must not send events once the controller is
    // gone.
    doneButton_->addTarget([this](ui::Control& sender) { selectTime(sender); }, ui::ControlEventTouchUpInside);
    view()->addSubview(alarmTime_);
    view()->addSubview(doneButton_);
}

void TimeContextViewController::viewDidLoad()
{
    GenericActionsViewController::viewDidLoad();
    setUpPickerForNow(*alarmTime_);
}

void TimeContextViewController::alignControls()
{
    stackPickerAndDoneButton(*view(), *displayLabel(), *alarmTime_, *doneButton_, kDoneBelowPicker);
}

void TimeContextViewController::selectTime(ui::Control&)
{
    // Without a delegate the touch does nothing.
    if (IContextDisplayViewLoadedDelegate* cell = delegate())
        cell->displayViewDidProvideInput(alarmTime_->date());
}

}  // namespace quorva
