/*
 * Queues callbacks by due time and runs the due ones when Update is called with a matching mode
 * mask. CallDelayed files a record, and Update walks from the earliest time to the first one still
 * ahead. Callbacks and cleanups may add or cancel calls during that walk, so the next position is
 * kept in m_NextIterator, which the removal helpers advance when they erase the entry it points
 * at.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
DelayedCallPassHook gPassHook = nullptr;

// A rate below the float spacing of the due time would leave a repeating
// call at the same time for ever; it always moves on by at least one step.
float NextRepeatTime(float time, float repeatRate)
{
    const float next = time + repeatRate;
    // At time 16777216 floats are 2 apart: adding 0.5 rounds back to 16777216, so the next time
    // becomes 16777218.
    if (repeatRate > 0.0f && !(next > time))
        return std::nextafter(time, std::numeric_limits<float>::infinity());
    return next;
}
} // namespace

// Outside a pass m_NextIterator stands at the end, so it matches no entry that a cancel erases.
DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallObjects.end())
{
}

DelayedCallManager::~DelayedCallManager()
{
    // Calls still queued are not run, but their user data goes to its cleanup.
    ClearAll();
}

void DelayedCallManager::CallDelayed(DelayedCallFunction callback, PPtr<Object> object, float delay, void* userData,
                                     float repeatRate, DelayedCallCleanupFunction cleanup, int modeMask)
{
    // A time that is not a number has no place in the time order and would
    // stop the queue at that call.
    if (std::isnan(delay) || std::isnan(repeatRate))
    {
        LogConsoleMessageString("CallDelayed needs a delay and a repeat rate that are numbers", 0, __FILE__, __LINE__,
                                kLogError);
        // A rejected call gets its cleanup just as a cancelled one does, so the caller need not
        // handle this case.
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
        return;
    }
    const TimeManagerAccess& time = GetTimeManagerAccess();
    Callback record;
    // A delay of exactly 0 counts as one second ago: due at once, yet after
    // the calls that asked to go first with larger negative offsets.
    const double due = delay == 0.0f ? time.GetCurTime() - 1.0 : time.GetCurTime() + static_cast<double>(delay);
    // At time 10, a delay of 0 is stored as 9, -2 as 8 and 0.5 as 10.5. Update narrows the clock
    // to float as well before comparing.
    record.time = static_cast<float>(due);
    // With kWaitForNextFrame, a call queued in frame 7 waits for frame 8 even if its time has
    // already come.
    record.timeStampFrame = (modeMask & kWaitForNextFrame) != 0 ? time.GetFrameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.call = callback;
    record.cleanup = cleanup;
    // An ID rather than a pointer, because the object may be destroyed before the call is due;
    // Update looks it up again then.
    record.objectInstanceID = object.GetInstanceID();
    record.mode = modeMask;
    record.timeStamp = m_UpdateCounter;
    m_CallObjects.emplace(record.time, record);
}

bool DelayedCallManager::IsRunnable(const Callback& callback, int modeMask, int frame) const
{
    // The stamp holds back calls queued by callbacks of the current pass: one made in pass 5
    // carries stamp 5 and can run from pass 6 on. Without it, a callback that queues itself with
    // no delay could keep the pass going.
    return (callback.mode & modeMask) != 0 && callback.timeStamp != m_UpdateCounter && frame >= callback.timeStampFrame;
}

void DelayedCallManager::RunDueCall(CallQueue::iterator call, Object* object)
{
    // A copy, because the entry is erased before the callback runs.
    const Callback record = call->second;
    if (record.repeat)
    {
        Callback again = record;
        again.time = NextRepeatTime(record.time, record.repeatRate);
        if ((record.mode & kWaitForNextFrame) != 0)
            again.timeStampFrame = GetTimeManagerAccess().GetFrameCount() + 1;
        // The repeat is filed before the callback runs, so a callback that cancels itself finds
        // this entry and stops the repetition.
        m_CallObjects.emplace(again.time, again);
        m_CallObjects.erase(call);
        record.call(object, record.userData);
        // No cleanup here, since the repeat still uses the same user data.
        return;
    }
    // Erased first, so a cancel from inside the callback cannot find this call and run its cleanup
    // a second time.
    m_CallObjects.erase(call);
    record.call(object, record.userData);
    if (record.cleanup != nullptr && record.userData != nullptr)
        record.cleanup(record.userData);
}

void DelayedCallManager::Update(int modeMask)
{
    // The hook runs before the counter moves, so calls it queues can still run in this pass.
    if (gPassHook != nullptr)
        gPassHook();
    const TimeManagerAccess& time = GetTimeManagerAccess();
    const float now = static_cast<float>(time.GetCurTime());
    const int frame = time.GetFrameCount();
    ++m_UpdateCounter;

    CallQueue::iterator call = m_CallObjects.begin();
    while (call != m_CallObjects.end() && call->first <= now)
    {
        m_NextIterator = std::next(call);
        // A due call with another mode or a later frame is passed over and stays queued.
        if (IsRunnable(call->second, modeMask, frame))
        {
            Object* object = LookUpLoadedObject(call->second.objectInstanceID);
            // The object is gone: the callback is dropped, but its user data still gets cleaned
            // up.
            if (object == nullptr)
                RemoveCall(call);
            else
                RunDueCall(call, object);
        }
        call = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::RemoveCall(CallQueue::iterator call)
{
    if (call == m_NextIterator)
        ++m_NextIterator;
    const Callback record = call->second;
    m_CallObjects.erase(call);
    if (record.cleanup != nullptr && record.userData != nullptr)
        record.cleanup(record.userData);
}

template <class Predicate> void DelayedCallManager::RemoveCalls(Predicate shouldRemove)
{
    // Cleanups wait until the loop is done, because one that changes the queue could invalidate
    // the loop's iterator.
    std::vector<Callback> removed;
    for (CallQueue::iterator call = m_CallObjects.begin(); call != m_CallObjects.end();)
    {
        if (!shouldRemove(call->second))
        {
            ++call;
            continue;
        }
        // When a running callback cancels the entry Update would visit next, Update must continue
        // with the one after it.
        if (call == m_NextIterator)
            ++m_NextIterator;
        removed.push_back(call->second);
        call = m_CallObjects.erase(call);
    }
    for (const Callback& record : removed)
    {
        if (record.cleanup != nullptr && record.userData != nullptr)
            record.cleanup(record.userData);
    }
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCallFunction callback,
                                           DelayedCallMatchFunction match, void* userData)
{
    const int instanceID = object.GetInstanceID();
    RemoveCalls([=](const Callback& record) {
        // Without a match function user data is not compared, so every queued call of this
        // callback on the object goes.
        return record.objectInstanceID == instanceID && record.call == callback &&
               (match == nullptr || match(record.userData, userData));
    });
}

void DelayedCallManager::CancelCallDelayedEither(PPtr<Object> object, DelayedCallFunction callbackA,
                                                 DelayedCallFunction callbackB)
{
    const int instanceID = object.GetInstanceID();
    RemoveCalls([=](const Callback& record) {
        return record.objectInstanceID == instanceID && (record.call == callbackA || record.call == callbackB);
    });
}

bool DelayedCallManager::HasDelayedCall(PPtr<Object> object, DelayedCallFunction callback,
                                        DelayedCallMatchFunction match, void* userData) const
{
    const int instanceID = object.GetInstanceID();
    // While a callback runs, its own one-shot call is no longer found here, but a repeating one
    // is, since its next run is already filed.
    for (const auto& [time, record] : m_CallObjects)
    {
        if (record.objectInstanceID == instanceID && record.call == callback &&
            (match == nullptr || match(record.userData, userData)))
            return true;
    }
    return false;
}

void DelayedCallManager::CancelAllCallDelayed(PPtr<Object> object)
{
    const int instanceID = object.GetInstanceID();
    RemoveCalls([=](const Callback& record) { return record.objectInstanceID == instanceID; });
}

void DelayedCallManager::ClearAll()
{
    // Called during a pass, this moves m_NextIterator to the end, so Update stops after the
    // current call.
    RemoveCalls([](const Callback&) { return true; });
}

void SetDelayedCallPassHook(DelayedCallPassHook hook)
{
    // There is one hook at a time: a new one replaces the last, and null turns it off.
    gPassHook = hook;
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGlobalManager(kDelayedCallManagerSlot));
}
