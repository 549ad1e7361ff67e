/*
 * Counts references to an operation and runs its completion callback at most once per
 * registration. The mutex guards the count alone. Invoking or cancelling passes the user data to
 * the release function, if there is one, then clears the callback, which marks the registration as
 * spent.
 */
#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

void AsyncOperation::Retain()
{
    Mutex::AutoLock lock(m_Mutex);
    ++m_ReferenceCount;
}

void AsyncOperation::Release()
{
    m_Mutex.Lock();
    const bool last = --m_ReferenceCount == 0;
    // Deleting destroys the mutex, so it must be unlocked first.
    m_Mutex.Unlock();
    if (last)
        delete this;
}

int AsyncOperation::GetReferenceCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ReferenceCount;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* owner, void* userData,
                                           ReleaseCallback release)
{
    m_Callback = callback;
    m_Release = release;
    m_UserData = userData;
    m_OwnerInstanceID = owner != nullptr ? owner->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_Callback == nullptr)
        return;
    Object* owner = ResolveObjectReference(m_OwnerInstanceID);
    if (owner != nullptr)
        m_Callback(owner, m_UserData);
    if (m_Release != nullptr)
        m_Release(m_UserData);
    // Cleared last, so HasCompletionCallback still answers true while the callback runs; a later
    // invoke or cancel returns early and cannot release the user data twice.
    m_Callback = nullptr;
}

void AsyncOperation::CancelCompletionCallback()
{
    if (m_Callback == nullptr)
        return;
    if (m_Release != nullptr)
        m_Release(m_UserData);
    m_Callback = nullptr;
}

AsyncOperation* CompletedAsyncOperation::Create(float progress)
{
    return new CompletedAsyncOperation(progress);
}
