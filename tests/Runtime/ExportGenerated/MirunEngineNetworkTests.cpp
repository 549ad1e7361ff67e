/*
 * Calls the managed Network class and then checks the native manager, the log or a second peer for
 * the effect. The simple tests run without a connection. The others start a server on a free port
 * and reach it over loopback, once with a bare kit peer and once with a second NetworkManager in
 * the same process. Both ends share the test's thread, so the tests step them until a result
 * shows.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/GUID.h"
#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The Network class from C#.
class NetworkClassBindingTest : public NetworkBindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return NetworkBindingTest::Run("NetworkCases", method, arguments);
    }
};

TEST_F(NetworkClassBindingTest, SettingsReachTheManager)
{
    EXPECT_EQ(Run("SettingsRoundTrip"), "");
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetMinimumAvailable(), 7) << "the reserve goes to the allocator too";
    EXPECT_EQ(m_Manager->GetTesterAddress().port, 1234);
    EXPECT_EQ(m_Manager->GetIncomingPassword(), "door");
}

TEST_F(NetworkClassBindingTest, RefusalsAreLoggedWhileDisconnected)
{
    LogCapture log;
    // With no connection there is no player 42, so closing that connection has to be refused with
    // a log line.
    int unknown = 42;
    EXPECT_EQ(Run("RefusalsWhileDisconnected", {&unknown}), "");
    EXPECT_TRUE(log.Contains("Empty host IP list given in Connect\n"));
    EXPECT_TRUE(log.Contains("Couldn't close connection because the player is not connected."));
    EXPECT_TRUE(log.Contains("Failed to allocate view id because no NetworkView's were available to allocate from. "
                             "You should increase the minimum client NetworkViewID count."));
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));
}

// Disconnect turns security off: a server started after it is plain, so a
// kit peer that insists on security is refused with a mismatch.
TEST_F(NetworkClassBindingTest, DisconnectTurnsSecurityOff)
{
    EXPECT_EQ(Run("SecureThenDisconnect"), "");
    const int port = StartServerOnFreePort();
    ASSERT_NE(port, 0);
    const std::unique_ptr<netkit::Peer> client = netkit::Peer::Create();
    ASSERT_TRUE(client->Startup(2, 1, 0, 0));
    client->InitializeSecurity();
    // The 4 is the length of the password "door".
    ASSERT_TRUE(client->Connect("127.0.0.1", std::uint16_t(port), "door", 4));
    std::uint8_t outcome = 0;
    // Each round updates the server and polls the client, as both live on this thread. An outcome
    // of 0 means no answer yet. With a sleep of one millisecond a round, 5000 rounds give up after
    // some five seconds instead of hanging.
    for (int frame = 0; frame < 5000 && outcome == 0; ++frame) {
        m_Manager->NetworkUpdate();
        if (netkit::Packet* packet = client->Receive()) {
            // The first byte tells the kind of packet. It is copied out before the packet goes
            // back to the peer, after which its data must not be read.
            outcome = packet->data()[0];
            client->DeallocatePacket(packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(outcome, netkit::ID_SECURITY_MISMATCH);
    client->Shutdown(0);
}

// A server in this process and a client manager beside it, on 127.0.0.1.
TEST_F(NetworkClassBindingTest, ServerWithAClientOnLoopback)
{
    int port = StartServerOnFreePort();
    ASSERT_TRUE(m_Manager->IsServer());

    NetworkManager* client = NewTestObject<NetworkManager>();
    {
        LogCapture log;
        // Managed Network calls go to the manager in this slot. With the client there, the second
        // start is tried by a manager that is not yet listening, and fails because the port is
        // taken.
        SetGlobalManager(kNetworkManagerSlot, client);
        EXPECT_EQ(Run("StartSecondServer", {&port}), "");
        EXPECT_TRUE(log.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    }
    int player = ConnectClient(*client, port);
    ASSERT_NE(player, -1);
    EXPECT_EQ(Run("OneClient", {&player}), "");
    EXPECT_EQ(m_Manager->GetIPAddress(player), "127.0.0.1");

    // Network.Instantiate on the server appears on the client; Network.Destroy removes it on both.
    GameObject& prefab = CreateGameObjectWithHideFlags("Ship", false, 0, {"Transform", "NetworkView"});
    // Each manager keeps its own table from GUID to prefab, so both get the same entry and the
    // client can find what the server instantiates.
    for (NetworkManager* manager : {m_Manager, client})
        manager->SetAssetToPrefab({{GUID{{1, 2, 3, 4}}, PPtr<GameObject>(&prefab)}});
    EXPECT_EQ(NetworkBindingTest::Run("NetworkInstantiateCases", "InstantiateOnServer", {WrapNativeObject(&prefab)}),
              "");
    // The views of a manager other than the prefab's own.
    auto clones = [&prefab](NetworkManager& manager) {
        // The prefab has a NetworkView of its own and is skipped by its game object. The result is
        // a copy, so callers may destroy views while they loop over it.
        std::vector<NetworkView*> views;
        for (auto* node = manager.GetAllViews().front(); node != nullptr && node != manager.GetAllViews().end();
             node = node->GetNext())
            if (node->GetData()->GetGameObject() != &prefab)
                views.push_back(node->GetData());
        return views;
    };
    ASSERT_EQ(clones(*m_Manager).size(), 1u);
    const NetworkViewID id = clones(*m_Manager)[0]->GetViewID();
    // The predicate says when to go on, not when to stop: this pumps while the client still has no
    // clone.
    Pump(*client, [&] { return clones(*client).empty(); });
    ASSERT_EQ(clones(*client).size(), 1u) << "the clone reached the client";
    EXPECT_EQ(clones(*client)[0]->GetViewID(), id);
    EXPECT_EQ(NetworkBindingTest::Run("NetworkInstantiateCases", "DestroyOnServer"), "");
    EXPECT_TRUE(clones(*m_Manager).empty()) << "gone on the server";
    Pump(*client, [&] { return !clones(*client).empty(); });
    EXPECT_TRUE(clones(*client).empty()) << "and on the client";
    // After a good run both lists are empty by now. The loop clears what a failed expectation
    // above may have left, before the prefab itself goes.
    for (NetworkManager* manager : {m_Manager, client})
        for (NetworkView* view : clones(*manager))
            DestroyObjectImmediately(view->GetGameObject());
    DestroyObjectImmediately(&prefab);

    EXPECT_EQ(Run("DisconnectClearsThePassword"), "");
    client->Disconnect(0, true);
    // The test made this manager itself, so it also destroys it, after disconnecting.
    DestroySingleObject(client);
}
