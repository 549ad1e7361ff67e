#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Network views from C#, with no connection.
class NetworkViewBindingTest : public NetworkBindingTest
{
protected:
    void SetUp() override
    {
        NetworkBindingTest::SetUp();
        m_GameObject = &CreateGameObject("Networked", {"Transform", "NetworkView"});
        m_View = m_GameObject->QueryComponent<NetworkView>();
    }
    void TearDown() override
    {
        if (m_GameObject != nullptr)
            DestroyObjectImmediately(m_GameObject);
        NetworkBindingTest::TearDown();
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return NetworkBindingTest::Run("NetworkViewCases", method, arguments);
    }

    GameObject* m_GameObject = nullptr;
    NetworkView* m_View = nullptr;
};

TEST_F(NetworkViewBindingTest, RefusalsAreLoggedAndChangeNothing)
{
    LogCapture log;
    int unknown = 42;
    NetworkViewID missing = NetworkViewID::Allocated(777);
    EXPECT_EQ(Run("RefusalsKeepTheView", {WrapNativeObject(m_View), &unknown, &missing}), "");
    EXPECT_TRUE(log.Contains("Groups must be between 0 and 31."));
    EXPECT_TRUE(log.Contains("Player index 42 not found when setting scope in network view " +
                             m_View->GetViewID().ToString()));
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 777 not found during lookup. Strange behaviour may occur"));
    EXPECT_TRUE(log.Contains("Can't send RPC function since no connection was started."));
}

TEST_F(NetworkViewBindingTest, ObservedSynchronisationAndViewID)
{
    NetworkViewID id = NetworkViewID::Scene(31, 0);
    EXPECT_EQ(Run("ObservedAndIDs", {WrapNativeObject(m_View), &id}), "");
    EXPECT_EQ(m_View->GetStateSynchronization(), NetworkView::kUnreliable);
}

TEST_F(NetworkViewBindingTest, ADestroyedViewRaises)
{
    MonoObject* twin = WrapNativeObject(m_View);
    DestroyObjectImmediately(m_GameObject);
    m_GameObject = nullptr;
    EXPECT_EQ(Run("DestroyedViewRaises", {twin}), "");
}

// A call to everyone runs on the sending server first, with the script's arguments.
TEST_F(NetworkViewBindingTest, AnRPCToEveryoneReachesTheServersOwnScript)
{
    ASSERT_NE(StartServerOnFreePort(), 0);
    m_Manager->SetViewID(*m_View, m_Manager->AllocateViewID());
    EXPECT_EQ(NetworkBindingTest::Run("NetworkViewRPCCases", "RPCReachesTheScript", {WrapNativeObject(m_View)}), "");
    m_Manager->Disconnect(0, true);
}
