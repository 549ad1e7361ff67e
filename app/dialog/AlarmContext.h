#pragma once
// A request to set an alarm: asks for the time when the words gave none,
// asks yes or no, and writes a ten-minute calendar event that rings a second
// before it starts.

#include "app/dialog/CalendarActionContext.h"

#include <optional>
#include <string>

namespace quorva {

class AlarmContext : public CalendarActionContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<AlarmContext>("AlarmContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    ViewControllerChoice viewControler() const override;
    std::string displayStringForiPad() const override { return "Set alarm"; }

    // Writes the alarm, a day later when the user said "tomorrow".
    void setUserAlarm();
    // The older form: the same event titled "alarm", without the day's shift.
    void addCalenderEvent();
    void registerLocalNotification();

    const std::optional<foundation::Date>& alarmDate() const { return alarmDate_; }
    bool isTomorrow() const { return isTomorrow_; }

protected:
    void calendarEventFailed(const std::string& error) override;

private:
    // "tomorrow " or "" in the texts that name the time.
    std::string dayWord() const;

    std::optional<foundation::Date> alarmDate_;
    bool isTomorrow_ = false;
};

}  // namespace quorva
