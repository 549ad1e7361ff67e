/*
 * Tracks granted modes as a bit mask and runs one permission request at a time. A request records
 * its bits and hands out an operation; asking for the dialog behaviour while it is pending creates
 * the dialog, and the reply updates the mask, destroys the dialog and completes the operation. The
 * operation keeps no state of its own: it reads the manager's requested bits, so it must not
 * outlive the manager.
 */
#include "Runtime/Utilities/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kMonoBehaviourClassID = 114;
constexpr int kHideInHierarchy = 1;
} // namespace

// Done once the user answered.
class UserAuthorizationManager::Operation final : public AsyncOperation
{
public:
    explicit Operation(const UserAuthorizationManager& manager) : m_Manager(manager) {}
    bool IsDone() override { return m_Manager.m_Requested == 0; }
    float GetProgress() override { return 0.0F; }

private:
    const UserAuthorizationManager& m_Manager;
};

void UserAuthorizationManager::Reset()
{
    m_Authorized = kWebCam | kMicrophone;
    if (m_Pending != nullptr)
        m_Pending->Release();
    m_Pending = nullptr;
    m_Requested = 0;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int mode)
{
    if (m_Pending != nullptr)
    {
        LogConsoleMessage("A RequestUserAuthorization is already pending.", 0,
                          "Runtime/Utilities/UserAuthorizationManager", 69, kLogError);
        return CompletedAsyncOperation::Create(0.0F);
    }
    // Any missing bit starts a request: with 1 granted, mode 3 leaves 2. Mode 0 returns here, so a
    // pending request has non-zero bits, which IsDone and GetDialogBehaviour rely on.
    if ((mode & ~m_Authorized) == 0)
        return CompletedAsyncOperation::Create(0.0F);
    m_Requested = mode;
    m_Pending = new Operation(*this);
    // This reference belongs to m_Pending and is released by the reply or by Reset, apart from the
    // caller's own.
    m_Pending->Retain();
    return m_Pending;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted)
{
    if (granted)
        m_Authorized |= m_Requested;
    // Cleared before the callback runs, so that the operation already reports done there.
    m_Requested = 0;
    if (Object* dialog = LookUpLoadedObject(m_DialogInstanceID))
        DestroyObjectImmediately(dialog);
    m_DialogInstanceID = 0;
    if (m_Pending != nullptr)
    {
        // m_Pending is emptied first so the callback may start a new request; the local pointer
        // keeps the old operation reachable for its release.
        AsyncOperation* pending = m_Pending;
        m_Pending = nullptr;
        pending->InvokeCompletionCallback();
        pending->Release();
    }
}

Component* UserAuthorizationManager::GetDialogBehaviour()
{
    if (m_Requested == 0)
        return nullptr;
    // Holding an ID instead of a pointer means a dialog that is no longer loaded is simply made
    // again.
    auto* dialog = DynamicCast<GameObject>(LookUpLoadedObject(m_DialogInstanceID));
    if (dialog == nullptr)
    {
        dialog = &CreateGameObjectWithHideFlags("UserAuthorizationDialog", true, kHideInHierarchy, {"Transform"});
        m_DialogInstanceID = dialog->GetInstanceID();
        // The question itself is the engine's script, shipped as a built-in.
        if (Object* script = GetBuiltinResourceAccess().GetBuiltinResource("UserAuthorizationDialog", MonoScript::kClassID))
            AddComponent(*dialog, kMonoBehaviourClassID, script, nullptr);
    }
    return dialog->QueryComponent(kMonoBehaviourClassID);
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
