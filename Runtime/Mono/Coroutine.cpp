/*
 * Runs managed enumerators as coroutines, one step at a time. Starting one makes a record, links
 * it into its behaviour's list and steps it at once; each step calls MoveNext, then get_Current,
 * and the yielded object decides whether a delayed call, another coroutine, an operation or a
 * download brings it back. Each such wait holds a reference on the record. When the last one goes,
 * CoroutineRelease detaches the record and lets the enumerator go, but the memory stays while a
 * managed twin may still point at it.
 */
#include "Runtime/Mono/Coroutine.h"

#include <atomic>
#include <cstring>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The delayed-call passes a yield picks.
constexpr int kResumeAtFixedUpdate = 1;
// Also the fallback for yields of null or of objects that are no instruction, and for waits that
// have nothing left to wait for.
constexpr int kResumeNextFrame = kRunOnFrameUpdate | kWaitForNextFrame;
constexpr int kResumeAtEndOfFrame = 32;

// Counts records in memory, not running coroutines: a finished one still counts until its managed
// twin is released.
std::atomic<int> gLiveCoroutines{0};

void DeleteCoroutine(Coroutine* coroutine)
{
    delete coroutine;
    --gLiveCoroutines;
}

// Gives 0 once the coroutine has been stopped, because stopping clears the behaviour.
int OwnerInstanceID(const Coroutine& coroutine)
{
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : 0;
}

void LogCoroutineMessage(const std::string& text, int mode, int contextInstanceID)
{
    LogConsoleMessageString(text, 0, __FILE__, __LINE__, mode, contextInstanceID);
}

// Also accepts derived classes. A common class that was not found matches nothing.
bool IsInstanceOfCommon(MonoObject* object, std::size_t index)
{
    MonoClass* common = GetCommonScriptingClass(index);
    return common != nullptr && mono_object_isinst(object, common) != nullptr;
}

// The native record an engine object keeps in its first field.
template <typename T> T* NativeRecordOf(MonoObject* object)
{
    // The counterpart of CreateManagedCoroutine, which stores the record's pointer in that field.
    // An object without instance fields gives null, which the waits handle.
    void* field = FirstInstanceFieldAddress(object);
    T* record = nullptr;
    if (field != nullptr)
        std::memcpy(&record, field, sizeof(record));
    return record;
}

// Each pending resume holds the record until its clean-up runs.
void ScheduleResume(Coroutine& coroutine, float delay, int mode)
{
    // Taken before the manager is looked up, so the release on the failing path balances it.
    ++coroutine.referenceCount;
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
    {
        CoroutineRelease(&coroutine);
        return;
    }
    // CoroutineContinue and the record are also what the stop functions search for, so they must
    // stay the function and user data of the call.
    delayed->CallDelayed(CoroutineContinue, PPtr<Object>(coroutine.behaviour), delay, &coroutine, 0.0f,
                         CoroutineRelease, mode);
}

void CoroutineStep(Coroutine& coroutine);

void WaitForCoroutine(Coroutine& coroutine, Coroutine* waited)
{
    if (waited == nullptr)
    {
        ScheduleResume(coroutine, 0.0f, kResumeNextFrame);
        return;
    }
    if (waited->done)
    {
        // Steps again at once, within the current step, so waiting for a finished coroutine costs
        // no frame.
        CoroutineContinue(coroutine.behaviour, &coroutine);
        return;
    }
    // There is room for a single waiter. The second gets neither a link nor a reference, so
    // nothing resumes it and it ends when its present holder lets go.
    if (waited->continueWhenFinished != nullptr)
    {
        LogCoroutineMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                            "can wait for another coroutine!",
                            kLogLog, OwnerInstanceID(coroutine));
        return;
    }
    // The link goes both ways so that either side can undo it when it ends first. The reference
    // stands for the wait and is given back by whoever cuts the link: ResumeWaiter,
    // StopAllCoroutines or the release of the awaited coroutine.
    waited->continueWhenFinished = &coroutine;
    coroutine.waitingFor = waited;
    ++coroutine.referenceCount;
}

void WaitForOperation(Coroutine& coroutine, AsyncOperation* operation)
{
    if (operation == nullptr)
    {
        ScheduleResume(coroutine, 0.0f, kResumeNextFrame);
        return;
    }
    // Unlike a finished coroutine, a finished operation still resumes through a delayed call.
    if (operation->IsDone())
    {
        ScheduleResume(coroutine, 0.0f, kResumeNextFrame);
        return;
    }
    if (operation->HasCompletionCallback())
    {
        LogCoroutineMessage("This asynchronous operation is already being yielded from another coroutine. An "
                            "asynchronous operation can only be yielded once.",
                            kLogError, OwnerInstanceID(coroutine));
        ScheduleResume(coroutine, 0.0f, kResumeNextFrame);
        return;
    }
    // Two separate holds: this reference keeps the coroutine for the callback and is returned
    // through CoroutineRelease, while Retain keeps the operation until the coroutine's own end
    // releases it.
    ++coroutine.referenceCount;
    operation->SetCompletionCallback(CoroutineContinue, coroutine.behaviour, &coroutine, CoroutineRelease);
    operation->Retain();
    coroutine.asyncOperation = operation;
}

// A download without a native request, or one nobody can wait for, never
// resumes the coroutine.
void WaitForDownload(Coroutine& coroutine, void* request)
{
    if (request == nullptr || coroutine.behaviour == nullptr)
        return;
    // Taken before the request is handed over; when the service declines, it is returned here
    // instead of by the service.
    ++coroutine.referenceCount;
    if (!GetScriptedBehaviourServices().WaitForDownload(request, CoroutineContinue, *coroutine.behaviour,
                                                        &coroutine, CoroutineRelease))
        CoroutineRelease(&coroutine);
}

// The yield instructions a step tells apart, in the order they are tried.
constexpr std::size_t kYieldInstructionClasses[] = {kCommonWaitForSeconds, kCommonWaitForFixedUpdate,
                                                    kCommonWaitForEndOfFrame, kCommonCoroutine,
                                                    kCommonWWW,           kCommonAsyncOperation};

// What YieldInstructionClass gives for anything that is no instruction.
constexpr std::size_t kNoYieldInstruction = 0;

// The common class of the instruction `yielded` is.
// The exact class is compared first: none of these derives from another, and
// the runtime's instance test costs more than the whole step.
std::size_t YieldInstructionClass(MonoObject* yielded)
{
    MonoClass* yieldedClass = ClassOfObject(yielded);
    for (std::size_t index : kYieldInstructionClasses)
    {
        if (IsCommonScriptingClass(yieldedClass, index))
            return index;
    }
    // Reached only when no class matched exactly, which leaves classes derived from an instruction
    // and objects that are none.
    for (std::size_t index : kYieldInstructionClasses)
    {
        if (IsInstanceOfCommon(yielded, index))
            return index;
    }
    // The value 0 is also kCommonMonoBehaviour, which causes no mix-up because that index is not
    // in the list above.
    return kNoYieldInstruction;
}

// What the enumerator yielded decides when the next step comes.
void ScheduleAfterYield(Coroutine& coroutine, MonoObject* yielded)
{
    // Null is sorted out first, since finding the class needs an object.
    switch (yielded != nullptr ? YieldInstructionClass(yielded) : kNoYieldInstruction)
    {
        case kCommonWaitForSeconds:
        {
            float seconds = 0.0f;
            // The duration is read straight from the first instance field of the managed object,
            // so a yield of WaitForSeconds(2) schedules a delay of 2.0.
            std::memcpy(&seconds, FirstInstanceFieldAddress(yielded), sizeof(seconds));
            ScheduleResume(coroutine, seconds, kResumeNextFrame);
            return;
        }
        case kCommonWaitForFixedUpdate: ScheduleResume(coroutine, 0.0f, kResumeAtFixedUpdate); return;
        case kCommonWaitForEndOfFrame: ScheduleResume(coroutine, 0.0f, kResumeAtEndOfFrame); return;
        case kCommonCoroutine: WaitForCoroutine(coroutine, NativeRecordOf<Coroutine>(yielded)); return;
        case kCommonWWW: WaitForDownload(coroutine, NativeRecordOf<void>(yielded)); return;
        case kCommonAsyncOperation: WaitForOperation(coroutine, NativeRecordOf<AsyncOperation>(yielded)); return;
        default: ScheduleResume(coroutine, 0.0f, kResumeNextFrame); return;
    }
}

// The call's result, and false after logging when it threw.
bool InvokeStep(Coroutine& coroutine, MonoMethod* method, MonoObject*& result)
{
    MonoObject* exception = nullptr;
    // With an exception slot given, the runtime hands a managed exception back instead of letting
    // it pass through native code.
    result = mono_runtime_invoke(method, coroutine.enumerator, nullptr, &exception);
    if (exception == nullptr)
        return true;
    LogManagedException(exception, OwnerInstanceID(coroutine));
    return false;
}

void ResumeWaiter(Coroutine& finished)
{
    Coroutine* waiter = finished.continueWhenFinished;
    // Both links are cut before the waiter runs, because its step may start a new wait and set
    // waitingFor again.
    finished.continueWhenFinished = nullptr;
    waiter->waitingFor = nullptr;
    if (waiter->behaviour != nullptr)
        CoroutineStep(*waiter);
    // Returns the reference taken in WaitForCoroutine. It comes after the step so that the
    // waiter's record lasts through it, and it also runs for a stopped waiter.
    CoroutineRelease(waiter);
}

void CoroutineStep(Coroutine& coroutine)
{
    // Script code may stop this very coroutine; the extra reference keeps the record in memory
    // until MoveNext has returned.
    ++coroutine.referenceCount;
    MonoObject* moved = nullptr;
    const bool moveNextReturned = InvokeStep(coroutine, coroutine.moveNext, moved);
    // Read before the release, which may free the record. A usual resume shows 2, the wait's
    // reference and this one; 1 means the other was given up during the call, and the record must
    // not be touched again.
    const int holders = coroutine.referenceCount;
    CoroutineRelease(&coroutine);
    // Only this step held it: the coroutine was stopped while it ran.
    if (holders == 1 || !moveNextReturned)
        return;
    if (!IsBoxedTrue(moved))
    {
        // MoveNext returned false, so the enumerator has ended and a waiter goes on right away,
        // without a frame between.
        if (coroutine.continueWhenFinished != nullptr)
            ResumeWaiter(coroutine);
        return;
    }
    // Stopped during MoveNext while someone else still holds the record, as in the first step,
    // where the starting function has its own reference.
    if (coroutine.behaviour == nullptr)
        return;
    MonoObject* yielded = nullptr;
    if (InvokeStep(coroutine, coroutine.current, yielded))
        ScheduleAfterYield(coroutine, yielded);
}

// The test used when stopping by name. A coroutine started directly from an enumerator has no
// method and so matches no name.
bool StartedBy(void* callUserData, void* name)
{
    const Coroutine& coroutine = *static_cast<Coroutine*>(callUserData);
    return coroutine.method != nullptr &&
           std::strcmp(mono_method_get_name(coroutine.method), static_cast<const char*>(name)) == 0;
}
} // namespace

MonoObject* CreateManagedCoroutine(Coroutine* coroutine)
{
    MonoClass* managedClass = GetCommonScriptingClass(kCommonCoroutine);
    if (coroutine == nullptr || managedClass == nullptr)
        return nullptr;
    // From here on CoroutineRelease leaves the memory alone, and the twin's release has to free
    // it.
    coroutine->referencedByManaged = true;
    MonoObject* managed = mono_object_new(mono_domain_get(), managedClass);
    // Stores the pointer itself in the twin, where NativeRecordOf finds it when a script yields
    // the coroutine.
    if (void* field = FirstInstanceFieldAddress(managed))
        std::memcpy(field, &coroutine, sizeof(coroutine));
    return managed;
}

Coroutine* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator, MonoMethod* method)
{
    // Frees records whose twins have been collected since the last time a coroutine function ran
    // the queue.
    RunQueuedManagedRecordReleases();
    MonoClass* klass = enumerator != nullptr ? mono_object_get_class(enumerator) : nullptr;
    MonoMethod* moveNext = FindInstanceMethodByName(klass, "MoveNext");
    // Searched by suffix because an explicit interface implementation carries the interface in its
    // name, as in "System.Collections.IEnumerator.get_Current".
    MonoMethod* current = FindInstanceMethodBySuffix(klass, "get_Current");
    if (moveNext == nullptr || current == nullptr)
    {
        LogCoroutineMessage(method != nullptr
                                ? FormatString("Coroutine '%s' couldn't be started!", mono_method_get_name(method))
                                : std::string("Coroutine couldn't be started!"),
                            kLogLog, behaviour.GetInstanceID());
        return nullptr;
    }
    auto* coroutine = new Coroutine;
    ++gLiveCoroutines;
    coroutine->enumerator = enumerator;
    // The 1 asks for a pinned handle: the collector neither frees nor moves the enumerator, so the
    // raw pointer kept beside it stays valid.
    coroutine->enumeratorHandle = mono_gchandle_new(enumerator, 1);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = &behaviour;
    // This first reference belongs to the function itself and is returned after the first step.
    coroutine->referenceCount = 1;
    behaviour.GetCoroutines().PushBack(coroutine->node);

    // The script runs up to its first yield before the caller gets control back.
    CoroutineStep(*coroutine);
    // If the first step yielded WaitForSeconds, the count is 2 and the record is returned with 1
    // left. If the enumerator ended at once, it is 1, the release deletes the record, and the
    // caller gets null.
    const int holders = coroutine->referenceCount;
    CoroutineRelease(coroutine);
    return holders > 1 ? coroutine : nullptr;
}

Coroutine* StartCoroutineIfEnumerator(MonoBehaviour& behaviour, MonoMethod* method, MonoObject* result)
{
    // Most calls return nothing; they need no class lookups.
    if (result == nullptr || method == nullptr)
        return nullptr;
    MonoClass* enumeratorClass = GetCommonScriptingClass(kCommonIEnumerator);
    // Compares the declared return type, not the object's class: a method declared to return
    // object starts no coroutine even when it hands back an enumerator.
    if (enumeratorClass == nullptr || ReturnClassOfMethod(method) != enumeratorClass)
        return nullptr;
    return StartCoroutineFromEnumerator(behaviour, result, method);
}

MonoObject* StartCoroutineChecked(MonoBehaviour& behaviour, MonoObject* enumerator)
{
    if (!behaviour.IsActive())
    {
        LogCoroutineMessage(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                         behaviour.GetName()),
                            kLogError, behaviour.GetInstanceID());
        return nullptr;
    }
    // Passes no method, so this coroutine cannot be stopped by name.
    return CreateManagedCoroutine(StartCoroutineFromEnumerator(behaviour, enumerator, nullptr));
}

MonoObject* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument)
{
    const char* shown = name != nullptr ? name : "";
    if (!behaviour.IsActive())
    {
        LogCoroutineMessage(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                                         "inactive!",
                                         shown, behaviour.GetName()),
                            kLogError, behaviour.GetInstanceID());
        return nullptr;
    }
    MonoMethod* method = behaviour.FindMethodByName(name);
    if (method == nullptr)
    {
        LogCoroutineMessage(FormatString("Coroutine '%s' couldn't be started!", shown), kLogError,
                            behaviour.GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(behaviour.CallMethodOrStartCoroutine(method, argument));
}

void StopCoroutinesByName(MonoBehaviour& behaviour, const char* name)
{
    RunQueuedManagedRecordReleases();
    DelayedCallManager* delayed = GetDelayedCallManager();
    // Works through the delayed calls alone, with StartedBy deciding by the method's name. The
    // cast only fits the callback's parameter; the name is just read.
    if (delayed != nullptr && name != nullptr)
        delayed->CancelCallDelayed(PPtr<Object>(&behaviour), CoroutineContinue, StartedBy,
                                   const_cast<char*>(name));
}

void StopAllCoroutines(MonoBehaviour& behaviour)
{
    RunQueuedManagedRecordReleases();
    CoroutineList& coroutines = behaviour.GetCoroutines();
    if (coroutines.empty())
        return;
    // Without a filter this covers the behaviour's delayed resumes whatever method started them.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(PPtr<Object>(&behaviour), CoroutineContinue, nullptr, nullptr);
    GetScriptedBehaviourServices().CancelDownloadWaits(behaviour);
    while (IntrusiveListNode<Coroutine>* node = coroutines.front())
    {
        Coroutine& coroutine = *node->GetData();
        // Unlinking is what moves the loop on, as each round takes the front again, and it must
        // come before a release that may delete the record.
        node->Unlink();
        // Marks the coroutine as stopped for a step still on the stack and for a late
        // CoroutineContinue.
        coroutine.behaviour = nullptr;
        if (Coroutine* waited = coroutine.waitingFor)
        {
            // A wait for another coroutine is no delayed call, so its link and reference are
            // undone here; otherwise the awaited one would later resume a stopped coroutine.
            waited->continueWhenFinished = nullptr;
            coroutine.waitingFor = nullptr;
            CoroutineRelease(&coroutine);
        }
        else if (coroutine.asyncOperation != nullptr)
            CoroutineRelease(&coroutine);
    }
}

void CoroutineContinue(Object* behaviour, void* userData)
{
    RunQueuedManagedRecordReleases();
    auto& coroutine = *static_cast<Coroutine*>(userData);
    // Refuses a resume after a stop or for a different behaviour. The reference is not dropped
    // here, because it belongs to the wait, whose clean-up is CoroutineRelease.
    if (coroutine.behaviour == nullptr || static_cast<Object*>(coroutine.behaviour) != behaviour)
    {
        LogCoroutineMessage("Coroutine continue failure", kLogError, behaviour != nullptr ? behaviour->GetInstanceID() : 0);
        return;
    }
    CoroutineStep(coroutine);
}

void CoroutineRelease(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->referenceCount > 0)
        return;
    // Set before anything is detached, since the record may live on for its twin and a later yield
    // on it reads this flag.
    coroutine->done = true;
    // A normal end has already cleared this link in ResumeWaiter, so a waiter found here was
    // waiting for a coroutine that threw or was stopped. It is not stepped but only loses its
    // reference: if A waits for B and B throws, A's count goes from 1 to 0 and A ends too.
    if (Coroutine* waiter = coroutine->continueWhenFinished)
    {
        coroutine->continueWhenFinished = nullptr;
        waiter->waitingFor = nullptr;
        CoroutineRelease(waiter);
    }
    if (Coroutine* waited = coroutine->waitingFor)
    {
        // Keeps the awaited coroutine from resuming a record that is ending.
        waited->continueWhenFinished = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->node.Unlink();
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        // Cleared without its release: this record is the one released now.
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
        coroutine->asyncOperation = nullptr;
    }
    if (coroutine->enumeratorHandle != 0)
    {
        // Lets the collector have the enumerator, even if the record itself stays for its twin.
        mono_gchandle_free(coroutine->enumeratorHandle);
        coroutine->enumeratorHandle = 0;
    }
    if (!coroutine->referencedByManaged)
        DeleteCoroutine(coroutine);
}

namespace
{
// The managed twin is gone: the record is freed unless a wait or the
// behaviour's list still holds it.
void ReleaseCoroutineOfCollectedTwin(void* record)
{
    auto* coroutine = static_cast<Coroutine*>(record);
    if (!coroutine->referencedByManaged)
        return;
    // The coroutine is still running, so clearing the flag passes the deletion on to the last
    // CoroutineRelease.
    if (coroutine->referenceCount > 0)
    {
        coroutine->referencedByManaged = false;
        return;
    }
    if (coroutine->node.IsLinked())
        LogCoroutineMessage("coroutine->m_Node.is_attached()", kLogError, 0);
    DeleteCoroutine(coroutine);
}
} // namespace

void ReleaseCoroutineFromManaged(Coroutine* coroutine)
{
    // Only queues the release; it is carried out when the queue is next run, as the start, stop
    // and continue functions here do on entry.
    QueueManagedRecordRelease(coroutine, ReleaseCoroutineOfCollectedTwin);
}

int GetLiveCoroutineCount()
{
    return gLiveCoroutines.load();
}
