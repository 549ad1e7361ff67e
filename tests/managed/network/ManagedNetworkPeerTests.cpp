#include <gtest/gtest.h>

#include <string>

#include "tests/Runtime/Network/PeerProcess.h"

// Two player engines in processes of their own on 127.0.0.1, running the
// network scripts on the real engine assembly: the server owns the level's
// "Cube" (scene ID 1), whose scripts call each other and send their state.
namespace
{
const std::string kCube = "SceneID: 1 Level Prefix: 0";

class ManagedNetworkPeers : public testing::Test
{
protected:
    void SetUp() override
    {
        const int port = m_Server.StartServer();
        ASSERT_NE(port, 0);
        ASSERT_TRUE(m_Client.ConnectTo(m_Server, port, 1));
    }

    PeerProcess m_Server;
    PeerProcess m_Client;
};

TEST_F(ManagedNetworkPeers, AClientScriptCallsTheServersWithEveryKindOfArgument)
{
    m_Server.Send("rpc s1 SendEverything 1");
    EXPECT_NE(m_Server.WaitFor("call Everything(True,-42,0.125,naïve,1," + kCube +
                               ",1.5/-2/3.25,0.5/0/0/0.75,7/8/9,sender 1,view " + kCube + ") on Cube"),
              "");

    // Each peer's call sends the next one to every peer from inside it.
    m_Client.Send("rpc s1 Echo 2 i:1");
    EXPECT_NE(m_Client.WaitFor("call Echo(0,sender 0) on Cube"), "") << "the server script's own call";
    EXPECT_NE(m_Server.WaitFor("call Echo(0,sender 1) on Cube"), "") << "the client script's own call";
}

TEST_F(ManagedNetworkPeers, TheServersScriptStateIsReadBackEqualByTheClients)
{
    m_Server.Send("rpc s1 Observe 2");
    EXPECT_NE(m_Server.WaitFor("call ScriptStreamRaises on Cube"), "");
    EXPECT_NE(m_Client.WaitFor("call ScriptStreamRaises on Cube"), "");
    m_Server.Send("sync s1 1");
    m_Client.Send("sync s1 1");
    EXPECT_NE(m_Client.WaitFor("call State(True,Q,-12345,123456789,0.25,1.5/-2/3.25,0.5/0.5/-0.5/0.5,0," + kCube +
                               ",naïve,sender 0) on Cube"),
              "");
}

TEST_F(ManagedNetworkPeers, AnInstantiationsMessageNamesNoView)
{
    m_Client.Send("instantiate 0");
    EXPECT_EQ(m_Client.WaitFor("instantiated"), "instantiated a50");
    const std::size_t logged = m_Server.IndexOf("log The message's view ID is unassigned, so it has no network view.");
    EXPECT_LT(logged, m_Server.Lines().size());
    EXPECT_NE(m_Server.WaitFor("call Spawned(sender 1,view none,own AllocatedID: 50)", logged), "");
}

} // namespace
