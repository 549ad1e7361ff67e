#pragma once

#include "Runtime/Threads/Mutex.h"

class Object;

// A reference-counted job that finishes later, with progress, a done flag, a
// priority and a completion callback. The creator holds the first reference.
class AsyncOperation
{
public:
    using CompletionCallback = void (*)(Object* owner, void* userData);
    using ReleaseCallback = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain();
    // The last release deletes the operation.
    void Release();
    int GetReferenceCount();

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}

    // The owner (may be null) is remembered by instance ID, so the callback is
    // skipped when the owner is gone by then; the release runs in any case.
    void SetCompletionCallback(CompletionCallback callback, Object* owner, void* userData, ReleaseCallback release);
    void InvokeCompletionCallback();
    // Whether a caller is waiting for the operation to complete.
    bool HasCompletionCallback() const { return m_Callback != nullptr; }
    // Releases the user data without calling back.
    void CancelCompletionCallback();

protected:
    virtual ~AsyncOperation() = default;

private:
    Mutex m_Mutex;
    int m_ReferenceCount = 1;
    CompletionCallback m_Callback = nullptr;
    ReleaseCallback m_Release = nullptr;
    void* m_UserData = nullptr;
    int m_OwnerInstanceID = 0;
};

// An operation the preload thread performs; those that need the main thread
// (creating and awaking objects) are handed back to it for integration.
class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Progress; }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    // On the preload thread.
    virtual void Perform() = 0;
    // On the main thread, after Perform, when HasIntegrateMainThread.
    virtual void IntegrateMainThread() {}
    virtual bool HasIntegrateMainThread() { return false; }
    // On the main thread once the preload thread has finished with the
    // operation, before its callback: the place for work that waits for the
    // loading lock, which an integration must never do.
    virtual void CompleteMainThread() {}
    // Loads that must finish within the pass that sees them queued.
    virtual bool GetMustCompleteNextFrame() { return false; }

protected:
    void SetDone() { m_Done = true; }
    float m_Progress = 0.0F;

private:
    int m_Priority = 0;
    // Read by the main thread while the preload thread sets it.
    volatile bool m_Done = false;
};

// Done from the start: what a request answers when there is nothing to wait for.
class CompletedAsyncOperation final : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return m_Progress; }
    static AsyncOperation* Create(float progress);

private:
    explicit CompletedAsyncOperation(float progress) : m_Progress(progress) {}
    float m_Progress;
};
