/*
 * Checks remote calls, buffered calls, instantiation and state synchronisation between real peer
 * processes, by sending them commands and matching the trace lines they print. Start brings up a
 * server and its clients through Configure, so each peer gets the same debug level and loss rate.
 * Each test then waits for the lines that must appear, and drains output before it asserts that a
 * line did not. Both suites run with and without dropped datagrams, so the expectations may not
 * depend on timing or on one datagram arriving.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/Runtime/Network/PeerProcess.h"

// Player engines in processes of their own on 127.0.0.1, each loading the
// peers' data folder: a level with the views "Cube" (scene ID 1) and "Crate"
// (2) carrying RPC scripts, and the prefab "Ship". The parameter is the share
// of datagrams every peer drops.
namespace
{
using std::chrono::milliseconds;

class PeerProgramTest : public testing::TestWithParam<double>
{
protected:
    // Starts the server, then connects each client in turn (players 1, 2, ...).
    void Start(PeerProcess& server, std::initializer_list<PeerProcess*> clients)
    {
        // Kept in the fixture because a test may connect another peer after Start has returned.
        m_Port = server.StartServer();
        ASSERT_NE(m_Port, 0);
        Configure(server);
        int player = 1;
        // One client is fully connected before the next begins, which is what makes the player
        // numbers predictable.
        for (PeerProcess* client : clients) {
            Configure(*client);
            ASSERT_TRUE(client->ConnectTo(server, m_Port, player++));
        }
    }

    // Informational lines on, and the datagrams dropped.
    void Configure(PeerProcess& peer)
    {
        peer.Send("debug 1");
        // Sent before a client connects, so its connection attempt is subject to the loss as well.
        if (GetParam() > 0.0)
            peer.Send("drop " + std::to_string(GetParam()));
    }

    int m_Port = 0;
};

TEST_P(PeerProgramTest, CallsArriveWithTheirSendersAudiencesAndArguments)
{
    PeerProcess server;
    PeerProcess client;
    Start(server, {&client});

    // The sender differs by peer: -1 where the caller runs its own call, 1 where the server
    // receives it from the first client.
    client.Send("rpc s1 Score 2 i:5");
    EXPECT_NE(client.WaitFor("call Score(5,sender -1,view 1) on Cube"), "") << "mode 2 runs here first";
    EXPECT_NE(server.WaitFor("call Score(5,sender 1,view 1) on Cube"), "");

    server.Send("rpc s2 Score 0 i:6");
    EXPECT_NE(client.WaitFor("call Score(6,sender 0,view 2) on Crate"), "");

    // Sends one argument of every kind ParseArgument reads. The final 300:43 gives the array's
    // length and its last byte, 299 - 256 = 43.
    client.Send("rpc s1 Everything 0 b:1 i:-42 f:0.125 s:naïve p:9 n:a1234 v:1.5,-2,3.25 q:0.5,0,0,0.75 y:300");
    EXPECT_NE(server.WaitFor("call Everything(True,-42,0.125,naïve,9,0/1234,1.5/-2/3.25,0.5/0.75,300:43) on Cube"), "");

    // Three arguments where two are expected: the mistake is reported by the sending peer.
    client.Send("rpc s1 Score 0 i:1 i:2 i:3");
    EXPECT_NE(client.WaitFor("log Sending RPC 'Score' failed because the number of supplied parameters doesn't match "
                             "the rpc declaration. Expected 2 but got 3 parameters."),
              "");
    // Gives an unwanted call time to show up before its absence is checked. Only the mode-0 call
    // above used s2, so "on Crate" can come from nothing else.
    server.Drain(milliseconds(200));
    EXPECT_FALSE(server.Has("on Crate")) << "a server's own mode-0 call does not run on the server";
}

// Scripts that call again from inside a call, and one that destroys its own
// game object: every peer goes on.
TEST_P(PeerProgramTest, CallsMadeAndObjectsDestroyedFromInsideACall)
{
    PeerProcess server;
    PeerProcess client;
    Start(server, {&client});

    // One command leads to four calls: Echo(1) on the client and the server, then the server's
    // answer Echo(0) on the server and the client.
    client.Send("rpc s1 Echo 2 i:1");
    EXPECT_NE(client.WaitFor("call Echo(1,sender -1) on Cube"), "");
    EXPECT_NE(server.WaitFor("call Echo(1,sender 1) on Cube"), "");
    EXPECT_NE(server.WaitFor("call Echo(0,sender -1) on Cube"), "") << "the server's answer, run there first";
    EXPECT_NE(client.WaitFor("call Echo(0,sender 0) on Cube"), "");

    client.Send("rpc s1 SelfDestruct 0");
    // The text stops at "on" because the name after it may be "Cube" or "(destroyed)", depending
    // on whether the behaviour still resolves when the call is traced.
    const std::size_t destroyed = server.IndexOf("call SelfDestruct on");
    ASSERT_LT(destroyed, server.Lines().size());
    // Searching from the index of the first call shows that the script went on after asking for
    // its own destruction.
    EXPECT_NE(server.WaitFor("call AfterDestruct", destroyed), "");
    EXPECT_TRUE(server.AnswersEventually("has s1", "has s1 no"));
    EXPECT_TRUE(client.AnswersEventually("has s1", "has s1 yes")) << "only the server's Cube went";

    // The client still has its Cube and can send, but the server no longer has a view for the call
    // and must log that instead of running it.
    client.Send("rpc s1 Score 0 i:7");
    EXPECT_NE(server.WaitFor("log Could't invoke RPC function 'Score' because the networkView 'SceneID: 1 Level "
                             "Prefix: 0' doesn't exist"),
              "");
}

TEST_P(PeerProgramTest, ThreePeersRelayAndReplayBufferedCalls)
{
    PeerProcess server;
    PeerProcess first;
    PeerProcess second;
    Start(server, {&first, &second});

    // Player 2 sees sender 0, the server, although the first client made the call.
    first.Send("rpcto s1 Score 2 i:3");
    EXPECT_NE(second.WaitFor("call Score(3,sender 0,view 1) on Cube"), "") << "forwarded by the server";
    server.Drain(milliseconds(200));
    EXPECT_FALSE(server.Has("Score(3,"));

    // Each buffered call is awaited on the server before the next is sent. Calls from different
    // clients could otherwise arrive in any order, and the buffer must hold 10, 20, 11.
    first.Send("rpc s1 Score 6 i:10");
    ASSERT_NE(server.WaitFor("call Score(10,sender 1"), "");
    second.Send("rpc s1 Score 6 i:20");
    ASSERT_NE(server.WaitFor("call Score(20,sender 2"), "");
    first.Send("rpc s1 Score 6 i:11");
    ASSERT_NE(server.WaitFor("call Score(11,sender 1"), "");

    // Removes only the second client's call, so 10 and 11 stay buffered for whoever joins later.
    server.Send("remove-rpcs 2");
    EXPECT_NE(server.WaitFor("log RPC Score with SceneID: 1 Level Prefix: 0, player ID 2 and group 0, removed from "
                             "RPC buffer."),
              "");
    EXPECT_NE(server.WaitFor("log 1 RPC function were removed with RemoveRPC"), "");

    first.Quit();
    ASSERT_NE(server.WaitFor("event disconnected 1"), "");
    PeerProcess later;
    Configure(later);
    // The departed client's number is not given out again, so the newcomer is player 3.
    ASSERT_TRUE(later.ConnectTo(server, m_Port, 3));
    const std::size_t ten = later.IndexOf("call Score(10,sender 0,view 1) on Cube");
    const std::size_t eleven = later.IndexOf("call Score(11,sender 0,view 1) on Cube");
    EXPECT_LT(ten, eleven) << "a departed player's calls are replayed, in order";
    // IndexOf returns the line count when nothing is found, so a missing 11 could still pass the
    // comparison above; this one proves that it came.
    EXPECT_LT(eleven, later.Lines().size());
    EXPECT_FALSE(later.Has("Score(20,"));
}

TEST_P(PeerProgramTest, InstantiatedObjectsAreMadeAndDestroyedOnEveryPeer)
{
    PeerProcess server;
    PeerProcess client;
    Start(server, {&client});

    // The clone's script reports its sender as -1 on the client that made it and as 1 on the
    // server.
    client.Send("instantiate 0");
    EXPECT_EQ(client.WaitFor("instantiated"), "instantiated a50") << "the first client's first view ID";
    EXPECT_NE(client.WaitFor("call Spawned(sender -1"), "");
    EXPECT_NE(server.WaitFor("call Spawned(sender 1"), "");
    // Confirms that the server has the view before it is told to destroy it; an unknown view could
    // not be destroyed.
    EXPECT_TRUE(server.AnswersEventually("has a50", "has a50 yes"));

    server.Send("destroy a50");
    EXPECT_TRUE(client.AnswersEventually("has a50", "has a50 no"));
    EXPECT_TRUE(server.AnswersEventually("has a50", "has a50 no"));

    // The object is already gone on both peers, so a second destroy must be logged as a missing
    // view.
    client.Send("destroy a50");
    EXPECT_NE(client.WaitFor("log Couldn't destroy object because the associate network view was not found"), "");
    // The client is player 1, so asking to destroy the objects of player 0 must be refused.
    client.Send("destroy-player 0");
    EXPECT_NE(client.WaitFor("log A client can only destroy his own player objects, 0 is a remote player"), "");
}

INSTANTIATE_TEST_SUITE_P(Delivery, PeerProgramTest, testing::Values(0.0, 0.1),
                         [](const testing::TestParamInfo<double>& info) {
                             // The name tells only 0.0 from the rest. A third value would need a
                             // name of its own, since GoogleTest requires unique ones.
                             return info.param == 0.0 ? "AllDatagrams" : "TenPercentDropped";
                         });
} // namespace

namespace
{
// The server owns the level's cube (scene ID 1), observed through its transform.
class PeerStateTest : public PeerProgramTest
{
};

TEST_P(PeerStateTest, TheClientsCubeEndsWhereTheServerLastSentIt)
{
    PeerProcess server;
    PeerProcess client;
    Start(server, {&client});

    // The last step moves the cube to 10,0.5,-10. Only this end position is checked, as updates in
    // between may be lost or skipped.
    for (int step = 1; step <= 10; ++step)
        server.Send("move s1 " + std::to_string(step) + ",0.5,-" + std::to_string(step));
    EXPECT_TRUE(client.AnswersEventually("position s1", "position s1 10 0.5 -10"));
    // The nearest float to 10.000004 prints as 10.0000038. The server's own position is checked
    // first, so an unchanged client cannot be explained by a move that never happened.
    server.Send("move s1 10.000004,0.5,-10");
    server.Send("position s1");
    ASSERT_NE(server.WaitFor("position s1 10.0000038"), "");
    client.Drain(std::chrono::milliseconds(300));
    client.Send("position s1");
    // Starts after the lines already read, because earlier answers to "position s1" would match as
    // well.
    EXPECT_EQ(client.WaitFor("position s1", client.Lines().size()), "position s1 10 0.5 -10")
        << "a last drift below the maximum delta is never sent";

    // No player 2 is connected, so the call must return false and log the reason.
    client.Send("scope s1 2 0");
    EXPECT_NE(client.WaitFor("scope false"), "");
    EXPECT_NE(client.WaitFor("log Player index 2 not found when setting scope in network view SceneID: 1 Level Prefix: 0"),
              "");

    // Both peers switch to mode 2 before the next move, and the client is asked repeatedly because
    // a single update may be dropped.
    server.Send("sync s1 2");
    client.Send("sync s1 2");
    server.Send("move s1 -4,4,-4");
    EXPECT_TRUE(client.AnswersEventually("position s1", "position s1 -4 4 -4")) << "unreliable updates";
}

// Gives this suite its own loss rates, 0 and 0.2. Deriving from the other fixture shares its
// helpers but not its tests or parameters.
INSTANTIATE_TEST_SUITE_P(Delivery, PeerStateTest, testing::Values(0.0, 0.2),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 0.0 ? "AllDatagrams" : "TwentyPercentDropped";
                         });
} // namespace
