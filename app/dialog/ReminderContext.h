#pragma once
// A request to set a reminder: splits the words into a subject (after "to")
// and a time (after "at"), asks for whichever is missing, asks yes or no,
// and writes a calendar event titled with the subject.

#include "app/dialog/CalendarActionContext.h"

#include <optional>
#include <string>

namespace quorva {

class ReminderContext : public CalendarActionContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<ReminderContext>("ReminderContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    std::optional<std::string> messageString() const override;
    ViewControllerChoice viewControler() const override;
    std::string displayStringForiPad() const override { return "Set Reminder"; }

    void addCalenderEvent();
    void registerLocalNotification();

    const std::optional<foundation::Date>& date() const { return date_; }
    const std::optional<std::string>& subject() const { return subject_; }
    const std::optional<std::string>& dateSourceString() const { return dateSourceString_; }

protected:
    void calendarEventSaved() override;

private:
    // The words that name the time, or the date's weekday and time when the
    // date was picked rather than said.
    const std::string& fillDateSourceString();
    std::string confirmationText();

    std::optional<foundation::Date> date_;
    std::optional<std::string> subject_;
    std::optional<std::string> dateSourceString_;
};

}  // namespace quorva
