/*
 * Answers every text request with none, whatever the record or text.
 */
#include "Runtime/Misc/NotificationHooks.h"

LocalTextView NotificationHooks::GetLocalText(void* /*record*/, LocalNotificationText /*text*/)
{
    return {};
}
