#pragma once

#include <functional>
#include <map>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/MemoryPoolAllocator.h"

using DelayedCallFunction = void (*)(Object* object, void* userData);
using DelayedCallCleanupFunction = void (*)(void* userData);
// Whether a call (its user data first) is the one a cancel or query means.
using DelayedCallMatchFunction = bool (*)(void* callUserData, void* userData);

// Mode bits of a delayed call; Update runs the calls that share a bit with
// its mask.
enum DelayedCallMode
{
    kRunOnFrameUpdate = 2,
    // Never runs in the frame in which it was scheduled or last ran.
    kWaitForNextFrame = 8,
    kRunAfterLevelLoad = 16
};

// Runs callbacks bound to objects at a later time, once or repeatedly. A call
// whose object is gone when it is due is dropped. One time-ordered queue
// serves several points of the frame, told apart by the mode mask.
class DelayedCallManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 98;
    static constexpr const char* kClassName = "DelayedCallManager";
    static constexpr bool kIsAbstract = false;

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    int GetClassID() const override { return kClassID; }

    // A delay of exactly 0 makes the call due one second ago, so at once; a
    // repeat rate of 0 makes it run once.
    void CallDelayed(DelayedCallFunction callback, PPtr<Object> object, float delay, void* userData,
                     float repeatRate, DelayedCallCleanupFunction cleanup, int modeMask);
    using GlobalGameManager::Update;
    virtual void Update(int modeMask);

    // Without a match function every call of the object with that callback goes.
    void CancelCallDelayed(PPtr<Object> object, DelayedCallFunction callback, DelayedCallMatchFunction match,
                           void* userData);
    void CancelCallDelayedEither(PPtr<Object> object, DelayedCallFunction callbackA, DelayedCallFunction callbackB);
    bool HasDelayedCall(PPtr<Object> object, DelayedCallFunction callback, DelayedCallMatchFunction match,
                        void* userData) const;
    void CancelAllCallDelayed(PPtr<Object> object);
    void ClearAll();

private:
    struct Callback
    {
        float time;
        int timeStampFrame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallFunction call;
        DelayedCallCleanupFunction cleanup;
        int objectInstanceID;
        int mode;
        int timeStamp;
    };
    using CallQueue = std::multimap<float, Callback, std::less<float>,
                                    MemoryPoolAllocator<std::pair<const float, Callback>>>;

    // Removes the calls the predicate picks, keeping the next position valid,
    // and runs their clean-ups once the queue is consistent again.
    template <class Predicate> void RemoveCalls(Predicate shouldRemove);
    void RemoveCall(CallQueue::iterator call);
    bool IsRunnable(const Callback& callback, int modeMask, int frame) const;
    void RunDueCall(CallQueue::iterator call, Object* object);

    CallQueue m_CallObjects;
    CallQueue::iterator m_NextIterator;
    int m_UpdateCounter = 0;
};

// Null until the manager is made.
DelayedCallManager* GetDelayedCallManager();

// Runs at the start of every pass, before any call: the scripting host frees
// there what its collector's thread handed over. Null for none.
using DelayedCallPassHook = void (*)();
void SetDelayedCallPassHook(DelayedCallPassHook hook);
