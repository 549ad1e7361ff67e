#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Network/NetworkManager.h"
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
    int unknown = 42;
    EXPECT_EQ(Run("RefusalsWhileDisconnected", {&unknown}), "");
    EXPECT_TRUE(log.Contains("Empty host IP list given in Connect\n"));
    EXPECT_TRUE(log.Contains("Couldn't close connection because the player is not connected."));
    EXPECT_TRUE(log.Contains("Failed to allocate view id because no NetworkView's were available to allocate from. "
                             "You should increase the minimum client NetworkViewID count."));
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));
}

// A server in this process and a client manager beside it, on 127.0.0.1.
TEST_F(NetworkClassBindingTest, ServerWithAClientOnLoopback)
{
    int port = StartServerOnFreePort();
    ASSERT_TRUE(m_Manager->IsServer());

    NetworkManager* client = NewTestObject<NetworkManager>();
    {
        LogCapture log;
        SetGlobalManager(kNetworkManagerSlot, client);
        EXPECT_EQ(Run("StartSecondServer", {&port}), "");
        EXPECT_TRUE(log.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    }
    ASSERT_EQ(client->Connect("127.0.0.1", port, 0, "door"), kNoError);
    for (int frame = 0; frame < 5000 && m_Manager->GetConnectedPlayers().empty(); ++frame) {
        for (NetworkManager* manager : {m_Manager, client}) {
            SetGlobalManager(kNetworkManagerSlot, manager);
            manager->NetworkUpdate();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetGlobalManager(kNetworkManagerSlot, m_Manager);
    ASSERT_EQ(m_Manager->GetConnectedPlayers().size(), 1u);
    int player = m_Manager->GetConnectedPlayers()[0];
    EXPECT_EQ(Run("OneClient", {&player}), "");
    EXPECT_EQ(m_Manager->GetIPAddress(player), "127.0.0.1");

    EXPECT_EQ(Run("DisconnectClearsThePassword"), "");
    client->Disconnect(0, true);
    DestroySingleObject(client);
}
