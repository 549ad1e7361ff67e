/*
 * Tests managed NetworkView calls on a game object that the fixture builds with a Transform and a
 * NetworkView. Some tests run unconnected and look at refusals, settings and a destroyed view.
 * Others start a server in this process to send RPCs, and the last adds a client manager to see
 * whether state crosses over. A managed case passes by returning an empty string; the log and the
 * native objects then show what it caused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Network views from C#, with no connection.
class NetworkViewBindingTest : public NetworkBindingTest
{
protected:
    void SetUp() override
    {
        // Base set-up runs first and base tear-down last, so the view exists only while the base
        // fixture is ready.
        NetworkBindingTest::SetUp();
        m_GameObject = &CreateGameObject("Networked", {"Transform", "NetworkView"});
        m_View = m_GameObject->QueryComponent<NetworkView>();
    }
    void TearDown() override
    {
        // A test that destroys the object itself sets the pointer to null, which keeps it from
        // being destroyed twice.
        if (m_GameObject != nullptr)
            DestroyObjectImmediately(m_GameObject);
        NetworkBindingTest::TearDown();
    }
    // This hides the base's Run, so tests that use another case class have to write
    // NetworkBindingTest::Run in full.
    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return NetworkBindingTest::Run("NetworkViewCases", method, arguments);
    }

    GameObject* m_GameObject = nullptr;
    // Belongs to m_GameObject and dangles once that is destroyed.
    NetworkView* m_View = nullptr;
};

TEST_F(NetworkViewBindingTest, RefusalsAreLoggedAndChangeNothing)
{
    LogCapture log;
    int unknown = 42;
    // No view was given this ID, so looking it up fails.
    NetworkViewID missing = NetworkViewID::Allocated(777);
    EXPECT_EQ(Run("RefusalsKeepTheView", {WrapNativeObject(m_View), &unknown, &missing}), "");
    EXPECT_TRUE(log.Contains("Groups must be between 0 and 31."));
    // The ID is read after the case has run, so the text matches only if the view still has the ID
    // it had when the message was logged.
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
    // The twin is taken while the view is alive. After the destroy m_View must not be touched, and
    // the twin is all that is left to call through.
    MonoObject* twin = WrapNativeObject(m_View);
    DestroyObjectImmediately(m_GameObject);
    m_GameObject = nullptr;
    EXPECT_EQ(Run("DestroyedViewRaises", {twin}), "");
}

// A call to everyone runs on the sending server first, with the script's arguments.
TEST_F(NetworkViewBindingTest, AnRPCToEveryoneReachesTheServersOwnScript)
{
    ASSERT_NE(StartServerOnFreePort(), 0);
    // This follows the server start because a view ID can't be allocated while disconnected.
    m_Manager->SetViewID(*m_View, m_Manager->AllocateViewID());
    EXPECT_EQ(NetworkBindingTest::Run("NetworkViewRPCCases", "RPCReachesTheScript", {WrapNativeObject(m_View)}), "");
    m_Manager->Disconnect(0, true);
}

// Arguments that do not fit the declaration, and types a call cannot carry,
// refuse the whole call with the packer's text: nothing runs, nothing goes out.
TEST_F(NetworkViewBindingTest, RefusedRPCArgumentsAreLoggedAndRunNothing)
{
    ASSERT_NE(StartServerOnFreePort(), 0);
    m_Manager->SetViewID(*m_View, m_Manager->AllocateViewID());
    LogCapture log;
    EXPECT_EQ(NetworkBindingTest::Run("NetworkViewRefusedRPCCases", "RefusedArgumentsRunNothing",
                                      {WrapNativeObject(m_View)}),
              "");
    // A message and the exact number of times it has to appear in the log.
    struct Refusal
    {
        const char* text;
        long count;
    };
    // The texts are compared whole, so their oddities count: two say "rpc declaration" where
    // others say "RPC declaration", and the last two have no space before 'Networked'. The first
    // refusal is expected twice, the others once each.
    const Refusal refusals[] = {
        {"Sending RPC 'Hello' failed because the number of supplied parameters doesn't match the rpc declaration. "
         "Expected 2 but got 0 parameters.",
         2},
        {"Sending RPC 'Hello' failed because the number of supplied parameters doesn't match the rpc declaration. "
         "Expected 2 but got 10000 parameters.",
         1},
        {"Sending RPC 'Hello' failed because the number of supplied parameters doesn't match the RPC declaration. "
         "Expected 2 but got 1 parameters.",
         1},
        {"Sending RPC failed because 'Hello' parameter 1 was null", 1},
        {"Sending RPC failed because 'Hello' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got "
         "'String'",
         1},
        {"Sending RPC failed because 'Hello' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got "
         "'Int64'",
         1},
        {"Sending RPC failed because 'TakesDouble' parameter 0 (Double) is not supported.", 1},
        {"Sending RPC failed because 'TakesColor' parameter 0 (Color) is not supported.", 1},
        {"Sending RPC failed because 'TakesVector' parameter 0 didn't match the RPC declaration. Expected 'Vector3' "
         "but got 'Quaternion'",
         1},
        {"Sending RPC failed because 'TakesInts' parameter 0 (Int32[]) is not supported.", 1},
        {"Sending RPC failed because 'TakesInfoFirst' parameter 0 (NetworkMessageInfo) is not supported.", 1},
        {"RPC call failed because the function 'NotMarked' in 'RPCRefusalReceiver' does not have the RPC attribute. "
         "You need to add the RPC attribute in front of the function declaration",
         1},
        {"RPC call failed because the function 'Missing' does not exist in the any script attached to'Networked'", 1},
        {"RPC call failed because the function '' does not exist in the any script attached to'Networked'", 1},
    };
    // std::count compares entire messages, unlike a search for a part of one, so a missing,
    // repeated or slightly changed refusal fails.
    const std::vector<std::string>& messages = log.Messages();
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(std::count(messages.begin(), messages.end(), refusal.text), refusal.count) << refusal.text;
    m_Manager->Disconnect(0, true);
}

// Scope decides which connected players get a view's state: the client's
// twin of the view follows the server's only while the client is in scope.
// Send ticks follow the time manager's clock, moved here by hand.
TEST_F(NetworkViewBindingTest, SetScopeOnAConnectedPlayerGatesTheViewsState)
{
    // Declared before the time manager, which is given its address, so the clock is destroyed
    // after its user.
    ManualClock clock;
    ScopedTimeManager time;
    time->SetClock(&clock);
    // Reset after the clock is swapped, so that time starts from the manual clock.
    time->ResetTime();
    const int port = StartServerOnFreePort();
    ASSERT_NE(port, 0);
    // The server's view and the client's twin share this ID, which ties them together across the
    // connection.
    const NetworkViewID id = NetworkViewID::Scene(5, 0);
    m_Manager->SetViewID(*m_View, id);
    NetworkManager* client = NewTestObject<NetworkManager>();
    // The client sits in the slot while the twin is created and gets its ID, so that the twin's
    // view belongs to the client. The server's manager is put back before the managed cases run,
    // because SetScope has to act on the server.
    SetGlobalManager(kNetworkManagerSlot, client);
    GameObject& twin = CreateGameObject("Twin", {"Transform", "NetworkView"});
    client->SetViewID(*twin.QueryComponent<NetworkView>(), id);
    SetGlobalManager(kNetworkManagerSlot, m_Manager);
    int player = ConnectClient(*client, port);
    ASSERT_NE(player, -1);
    const Transform& twinTransform = *twin.QueryComponent<Transform>();
    // The test never sets this position on the twin, so finding it there means that state came
    // over the network.
    const Vector3f moved(4.0f, 5.0f, 6.0f);
    // A hundredth of a second a frame: a send tick every seven frames or so.
    int frames = 0;
    auto nextFrame = [&clock, &frames] {
        clock.now += 0.01;
        ++frames;
    };

    LogCapture log;
    MonoBoolean relevant = 0;
    EXPECT_EQ(NetworkBindingTest::Run("NetworkViewScopeCases", "SetScopeAnswers",
                                      {WrapNativeObject(m_View), &player, &relevant}),
              "");
    // Moved only after scope is off, so no earlier update can have carried the new position.
    m_GameObject->QueryComponent<Transform>()->SetPosition(moved);
    Pump(*client, [&] {
        nextFrame();
        // 300 frames of 0.01 make three seconds on the manual clock. At a tick about every seven
        // frames that is some forty chances to send, enough to show that nothing is coming.
        return frames < 300;
    });
    EXPECT_NE(twinTransform.GetPosition(), moved) << "out of scope, no state arrives";

    relevant = 1;
    EXPECT_EQ(NetworkBindingTest::Run("NetworkViewScopeCases", "SetScopeAnswers",
                                      {WrapNativeObject(m_View), &player, &relevant}),
              "");
    // Goes on while the twin is elsewhere. The server's object is not moved again, so what arrives
    // is the position set while the client was out of scope.
    Pump(*client, [&] {
        nextFrame();
        return twinTransform.GetPosition() != moved;
    });
    EXPECT_EQ(twinTransform.GetPosition(), moved) << "in scope again, the state arrives";
    // The capture covers both SetScope calls, so this shows that the player was found each time.
    EXPECT_FALSE(log.Contains("Player index " + std::to_string(player) + " not found when setting scope in network "
                              "view " + id.ToString()));

    // The twin goes before the client manager that holds its view, and that manager is
    // disconnected before it is destroyed.
    DestroyObjectImmediately(&twin);
    client->Disconnect(0, true);
    m_Manager->Disconnect(0, true);
    DestroySingleObject(client);
}
