#pragma once

#include "Runtime/Misc/AsyncOperation.h"

class Component;

// Which of the camera and the microphone the user allowed, and the one
// permission request that may be pending, answered by a dialog script.
class UserAuthorizationManager
{
public:
    enum Mode
    {
        kWebCam = 1,
        kMicrophone = 2
    };

    // Both granted, nothing pending. Run once at start.
    void Reset();
    // The caller owns the returned reference. Done at once when everything
    // asked for is granted, or (logged) when another request is pending.
    AsyncOperation* RequestUserAuthorization(int mode);
    // Completes the pending request; the dialog goes away.
    void ReplyToUserAuthorizationRequest(bool granted);
    // The player starts with both granted; tests start from other grants.
    void SetAuthorizedModes(int modes) { m_Authorized = modes; }
    bool HasUserAuthorization(int mode) const { return (mode & m_Authorized) == mode; }
    int GetUserAuthorizationRequestMode() const { return m_Requested; }
    // The dialog's script component, made on demand while a request is
    // pending; null otherwise or when the dialog has no script.
    Component* GetDialogBehaviour();

private:
    class Operation;
    friend class Operation;

    int m_Authorized = kWebCam | kMicrophone;
    int m_Requested = 0;
    AsyncOperation* m_Pending = nullptr;
    int m_DialogInstanceID = 0;
};

UserAuthorizationManager& GetUserAuthorizationManager();
