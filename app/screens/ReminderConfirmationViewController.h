#pragma once
// A generic action view whose extra layout step (the calendar view) is empty.

#include "app/screens/GenericActionsViewController.h"

namespace quorva {

class ReminderConfirmationViewController : public GenericActionsViewController {
public:
    explicit ReminderConfirmationViewController(std::string nibName = "GenericActionsViewController")
        : GenericActionsViewController(std::move(nibName))
    {
    }

    std::string className() const override { return "ReminderConfirmationViewController"; }
    void alignControls() override { configureCalenderView(); }
    void configureCalenderView() {}
};

}  // namespace quorva
