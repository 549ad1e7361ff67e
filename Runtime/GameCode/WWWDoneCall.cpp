/*
 * Turns waiting for a download into a repeating delayed call that polls once a frame. Each wait
 * has its own heap record, which travels as the call's user data and is owned by the queue once
 * scheduled. Ending a wait means cancelling its call, and the clean-up then frees the record.
 */
#include "Runtime/GameCode/WWWDoneCall.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Streams/WWW.h"

namespace
{
struct WWWDoneCall
{
    WWW* www;
    DelayedCallFunction callback;
    Object* object;
    void* userData;
    DelayedCallCleanupFunction cleanup;
};

// Compares record addresses, so one finished wait does not cancel the object's others.
bool IsSameCall(void* callUserData, void* userData)
{
    return callUserData == userData;
}

void FreeCall(void* userData)
{
    auto* call = static_cast<WWWDoneCall*>(userData);
    // Balances the Retain made when the wait was scheduled.
    if (call->www != nullptr)
        call->www->Release();
    if (call->cleanup != nullptr)
        call->cleanup(call->userData);
    delete call;
}

void CallIfDone(Object* object, void* userData)
{
    auto* call = static_cast<WWWDoneCall*>(userData);
    if (call->www != nullptr && !call->www->IsDone())
        return;
    call->callback(object, call->userData);
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(PPtr<Object>(object), &CallIfDone, &IsSameCall, call);
}

// Every frame from the next one on, until cancelled.
constexpr float kEveryFrame = -1.0F;
} // namespace

bool CallWhenWWWDone(WWW* www, DelayedCallFunction callback, Object* object, void* userData,
                     DelayedCallCleanupFunction cleanup)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return false;
    if (www != nullptr)
        www->Retain();
    auto* call = new WWWDoneCall{www, callback, object, userData, cleanup};
    manager->CallDelayed(&CallIfDone, PPtr<Object>(object), 0.0F, call, kEveryFrame, &FreeCall,
                         kRunOnFrameUpdate | kWaitForNextFrame);
    return true;
}

void CancelWWWDoneCalls(Object& object)
{
    // Without a match function all waits of the object go, whatever their callbacks, since each is
    // queued under CallIfDone.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(PPtr<Object>(&object), &CallIfDone, nullptr, nullptr);
}
