#pragma once
// What the alarm and the reminder share: a request that ends by writing a
// calendar event with one alarm a second before its start.
//
// On systems that ask for calendar access, the answer comes on a worker
// thread. The request then waits (shouldWaitForAnswer) until the access
// answer and the save result are back on the main thread, and completes once,
// with the text that matches the outcome. A request cancelled meanwhile writes
// nothing and stays silent, so a late answer can never end a newer request.

#include "app/dialog/Context.h"
#include "Frameworks/calendar/EventStore.h"
#include "Frameworks/foundation/Date.h"

#include <string>

namespace quorva {

class CalendarActionContext : public Context {
public:
    bool shouldWaitForAnswer() const override { return writePending_; }
    void cancel() override;

protected:
    struct CalendarEvent {
        std::string title;
        foundation::Date start;
        calendar::EntityType accessFor = calendar::EntityType::Event;
    };

    // Asks access where the system does, then saves the event. Without the
    // question the event is saved at once and a failure is only logged.
    void writeCalendarEvent(const CalendarEvent& event);

    // The outcomes of a write that asked for access, on the main thread,
    // before the request completes. Refusal and failure set their messages.
    virtual void calendarEventSaved() {}
    virtual void calendarEventFailed(const std::string& error) { (void)error; }

private:
    void finishWriteWithAccess(bool granted, const CalendarEvent& event);
    // Empty when saved, else the reason.
    static std::optional<std::string> saveEvent(const CalendarEvent& event);

    bool writePending_ = false;
    bool cancelled_ = false;
};

}  // namespace quorva
