/*
 * Saves one calendar event for a request, along one of two paths. Where Constants::LatestDevice()
 * is false, the event is saved inside the call itself. Otherwise access is requested first, and
 * the answer is posted to the main thread, where finishWriteWithAccess saves, sets the message and
 * completes the request. writePending_ marks an answer still due and cancelled_ bars a late one,
 * so both must be settled before that second half runs.
 */
#include "app/dialog/CalendarActionContext.h"

#include "app/dialog/Constants.h"
#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"

namespace quorva {

namespace {

// In seconds, added to the start: an event at 7:00 ends at 7:10.
constexpr double kEventLength = 600;
constexpr double kAlarmOffset = -1.0;

}  // namespace

void CalendarActionContext::cancel()
{
    // Nothing in this class clears this flag again, so a cancelled request stays unable to finish
    // a write.
    cancelled_ = true;
    writePending_ = false;
    Context::cancel();
}

void CalendarActionContext::writeCalendarEvent(const CalendarEvent& event)
{
    if (!Constants::LatestDevice()) {
        if (const std::optional<std::string> error = saveEvent(event))
            APP_LOG("Alarm couldn't be set : %s", error->c_str());
        return;
    }
    writePending_ = true;
    // The callback holds only a weak pointer, so a pending answer does not keep a dropped request
    // alive. The event is captured by value because the caller's reference may be gone by then.
    std::weak_ptr<Context> weakSelf = shared_from_this();
    calendar::EventStore::create()->requestAccessToEntityType(event.accessFor, [weakSelf, event](bool granted) {
        foundation::RunLoop::postToMain([weakSelf, event, granted] {
            if (const std::shared_ptr<Context> self = weakSelf.lock())
                static_cast<CalendarActionContext&>(*self).finishWriteWithAccess(granted, event);
        });
    });
}

void CalendarActionContext::finishWriteWithAccess(bool granted, const CalendarEvent& event)
{
    // Dropping writePending_ below also makes a second answer stop here, so the request completes
    // once at most.
    if (cancelled_ || !writePending_)
        return;
    writePending_ = false;
    if (!granted) {
        setMessage("Sorry you are NOT allow quorva to access the calendar.");
    } else if (const std::optional<std::string> error = saveEvent(event)) {
        // Set before the hook runs, so an override of calendarEventFailed can replace this text
        // with its own.
        setMessage("Error in event.");
        calendarEventFailed(*error);
    } else {
        calendarEventSaved();
    }
    completeAction();
}

std::optional<std::string> CalendarActionContext::saveEvent(const CalendarEvent& request)
{
    const std::shared_ptr<calendar::EventStore> store = calendar::EventStore::create();
    calendar::Event event = calendar::Event::eventWithEventStore(*store);
    event.timeZone = foundation::Calendar().timeZoneId();
    event.startDate = request.start;
    event.endDate = request.start.dateByAddingTimeInterval(kEventLength);
    event.title = request.title;
    event.addAlarm({kAlarmOffset});
    std::string error;
    if (store->saveEventSpanError(event, calendar::Span::ThisEvent, &error))
        return std::nullopt;
    return error;
}

}  // namespace quorva
