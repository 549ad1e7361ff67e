/*
 * Follows a permission request from RequestUserAuthorization to its reply. When every requested
 * mode is granted the returned operation is already done; otherwise it stays pending until
 * ReplyToUserAuthorizationRequest, which completes it and, for a reply of true, adds the requested
 * modes. Modes are bits, so 3 asks for both. The tests release each operation they receive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The completion callback is a plain function that captures nothing, so the count lives here and
// SetUp clears it.
int gCallbacks = 0;

void CountCallback(Object*, void*)
{
    ++gCallbacks;
}

GameObject* FindDialog()
{
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    for (Object* object : gameObjects)
    {
        if (std::string(object->GetName()) == "UserAuthorizationDialog")
            return static_cast<GameObject*>(object);
    }
    // Null also serves as the proof that the dialog is gone after a reply.
    return nullptr;
}

// The dialog flow serves a mode the user has not granted; the manager starts
// with both granted, so the tests take a grant away first.
class UserAuthorizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCallbacks = 0;
        manager.Reset();
    }
    void TearDown() override { manager.Reset(); }

    UserAuthorizationManager manager;
};

TEST_F(UserAuthorizationTest, InitialRequestsAreDoneAtOnce)
{
    for (const int mode : {1, 2, 3})
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(mode);
        EXPECT_TRUE(operation->IsDone()) << mode;
        EXPECT_TRUE(manager.HasUserAuthorization(mode)) << mode;
        EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
        operation->Release();
    }
    EXPECT_EQ(manager.GetDialogBehaviour(), nullptr);
}

TEST_F(UserAuthorizationTest, RequestForAnUngrantedModeWaitsForTheReply)
{
    GameObject* owner = NewTestObject<GameObject>();
    manager.SetAuthorizedModes(UserAuthorizationManager::kMicrophone);
    LogCapture log;
    AsyncOperation* pending = manager.RequestUserAuthorization(UserAuthorizationManager::kWebCam);
    // The owner object stays alive until after the reply.
    pending->SetCompletionCallback(&CountCallback, owner, nullptr, nullptr);
    EXPECT_FALSE(pending->IsDone());
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 1);

    // The microphone is already granted, yet the pending message is logged: the check for a
    // pending request comes before the shortcut for granted modes.
    AsyncOperation* second = manager.RequestUserAuthorization(UserAuthorizationManager::kMicrophone);
    EXPECT_TRUE(second->IsDone());
    EXPECT_TRUE(log.Contains("A RequestUserAuthorization is already pending."));
    EXPECT_FALSE(pending->IsDone()) << "the first request stays pending";
    second->Release();

    // Called for its effect, with the result unused; the dialog object is looked up only
    // afterwards.
    manager.GetDialogBehaviour();
    GameObject* dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetHideFlags(), 1);

    manager.ReplyToUserAuthorizationRequest(false);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(gCallbacks, 1);
    EXPECT_FALSE(manager.HasUserAuthorization(UserAuthorizationManager::kWebCam));
    EXPECT_TRUE(manager.HasUserAuthorization(UserAuthorizationManager::kMicrophone));
    // A refusal removes the dialog too.
    EXPECT_EQ(FindDialog(), nullptr);
    pending->Release();
    DestroyObjectLocked(owner);
}

TEST_F(UserAuthorizationTest, GrantingAddsTheRequestedModes)
{
    // With nothing granted, both bits of mode 3 have to come from the reply.
    manager.SetAuthorizedModes(0);
    AsyncOperation* pending = manager.RequestUserAuthorization(3);
    manager.ReplyToUserAuthorizationRequest(true);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    pending->Release();
}
} // namespace
