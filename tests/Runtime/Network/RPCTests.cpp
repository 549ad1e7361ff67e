/*
 * Runs remote calls between a server and its clients on a virtual network and checks who runs
 * them, which sender they see, what is buffered and what is refused. A test starts the server,
 * connects the clients, gives the peers a view with the same ID, puts the sending manager in the
 * global slot with Use and sends. The scripts log each call they run, and the test steps the peers
 * until the expected line appears. Players are numbered in the order they connect, from 1, and the
 * server is 0. Malformed calls go around SendRPC, which would check them first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/Rpc.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/Network/ScriptedPeers.h"

namespace {

// Adds nothing to the fixture; a class of its own gives these tests their own suite name and their
// own set of parameters.
class RPCTest : public ScriptedPeersTest
{
};

TEST_P(RPCTest, ClientCallReachesTheServerWithItsSenderAndOneInt)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    NetworkView& onServer = MakeView(*server);
    NetworkView& onClient = MakeView(*client);

    Use(*client);
    client->SendRPC(onClient, "Score", 5, Arguments({Box(5)}));  // to the others, buffered
    // A logged call names its argument, the sender's number, the view and the instance ID of the
    // script that ran it.
    EXPECT_TRUE(SawEventually("Score(5,sender 1,view 7)" + At(onServer)));
    ASSERT_EQ(server->GetRPCBuffer().GetEntries().size(), 1u);
    const BufferedRPC& entry = server->GetRPCBuffer().GetEntries()[0];
    EXPECT_EQ(entry.player, 1);
    // That is 51 bits in all: the payload is stored to the bit, without padding.
    EXPECT_EQ(entry.payloadBits, 16u + 3u + 32u) << "the view ID, the mode and one int32";
    // The instance ID alone matches any call run by the client's script, so this rules out a local
    // run of any kind.
    EXPECT_FALSE(Saw(At(onClient)));

    Use(*client);
    // One argument is enough for Score, as above, though the report counts 2 declared parameters;
    // three are refused before anything is sent.
    client->SendRPC(onClient, "Score", 0, Arguments({Box(1), Box(2), Box(3)}));
    EXPECT_TRUE(log.Contains("Sending RPC 'Score' failed because the number of supplied parameters doesn't match the "
                             "rpc declaration. Expected 2 but got 3 parameters."));
}

TEST_P(RPCTest, AudiencesAndSendersAsEachPeerSeesThem)
{
    NetworkManager* second = MakeManager();
    StartServer();
    ASSERT_TRUE(Connect(*client));
    // The order of the two connections matters: the first client becomes player 1 and this one
    // player 2.
    ASSERT_TRUE(Connect(*second));
    NetworkView& onServer = MakeView(*server);
    NetworkView& onClient = MakeView(*client);
    NetworkView& onSecond = MakeView(*second);

    Use(*client);
    client->SendRPC(onClient, "Score", 2, Arguments({Box(1)}));
    EXPECT_TRUE(Saw("Score(1,sender -1,view 7)" + At(onClient))) << "run here before anything is pumped";
    EXPECT_TRUE(SawEventually("Score(1,sender 1,view 7)" + At(onServer)));
    EXPECT_TRUE(SawEventually("Score(1,sender 0,view 7)" + At(onSecond))) << "relayed: the server is the sender";

    // The server's script has already logged Score(1), so the last check of this test could not
    // hold without clearing the log.
    Forget();
    Use(*server);
    // Mode 0 takes a client's call to the server, but from the server itself it reaches the two
    // clients.
    server->SendRPC(onServer, "Score", 0, Arguments({Box(2)}));
    EXPECT_TRUE(SawEventually("Score(2,sender 0,view 7)" + At(onClient)));
    EXPECT_TRUE(SawEventually("Score(2,sender 0,view 7)" + At(onSecond)));
    EXPECT_FALSE(Saw(At(onServer))) << "a server's own call to the server runs nowhere here";
}

TEST_P(RPCTest, EveryArgumentTypeRoundTrips)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    NetworkView& onServer = MakeView(*server);
    NetworkView& onClient = MakeView(*client);
    // Longer than 256, so the values wrap: the last is 299 - 256 = 43, which the expected line
    // shows as 300:43.
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i);

    Use(*client);
    const int player = 9;
    const NetworkViewID id = NetworkViewID::Allocated(1234);
    // These fractions are exact in binary, so their logged text can be compared literally.
    const float position[3] = {1.5f, -2.0f, 3.25f};
    // Not of unit length (0.25 + 0.5625 = 0.8125), so normalising it on the way would change the
    // logged components.
    const float rotation[4] = {0.5f, 0.0f, 0.0f, 0.75f};
    client->SendRPC(onClient, "Everything", 0,
                    Arguments({Box(true), Box(-42), Box(0.125f), Text("naïve"),
                               BoxStruct(kCommonNetworkPlayer, player), BoxStruct(kCommonNetworkViewID, id),
                               BoxStruct(kCommonVector3, position), BoxStruct(kCommonQuaternion, rotation),
                               Bytes(bytes)}));
    EXPECT_TRUE(SawEventually("Everything(True,-42,0.125,naïve,9,0/1234,1.5/-2/3.25,0.5/0.75,300:43)" + At(onServer)));

    // Arriving texts share managed strings with earlier calls where they repeat.
    for (const auto& [first, second] : {std::pair{"left", "right"}, std::pair{"left", "right"}, std::pair{"up", "up"}}) {
        Use(*client);
        client->SendRPC(onClient, "Pair", 0, Arguments({Text(first), Text(second)}));
        EXPECT_TRUE(SawEventually("Pair(" + std::string(first) + "," + second + ")" + At(onServer)));
        // The same pair is sent twice in a row; without this the second wait would be met by the
        // first call's line.
        Forget();
    }

    Use(*client);
    // 4095 characters are the most that go out without an error; one more, below, is reported.
    client->SendRPC(onClient, "Said", 0, Arguments({Text(std::string(4095, 'a'))}));
    EXPECT_TRUE(SawEventually("Said(4095)" + At(onServer)));
    EXPECT_FALSE(Logged("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    Use(*client);
    client->SendRPC(onClient, "Said", 0, Arguments({Text(std::string(4096, 'a'))}));
    EXPECT_TRUE(log.Contains("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    EXPECT_TRUE(SawEventually("Said(4095)" + At(onServer))) << "cut to what the coding carries";
}

TEST_P(RPCTest, CallToAPlayerTheClientDoesNotKnowGoesThroughTheServer)
{
    NetworkManager* second = MakeManager();
    StartServer();
    ASSERT_TRUE(Connect(*client));
    ASSERT_TRUE(Connect(*second));
    NetworkView& onServer = MakeView(*server);
    NetworkView& onClient = MakeView(*client);
    NetworkView& onSecond = MakeView(*second);

    Use(*client);
    // Player 2 is the second client. The first one is connected to the server only, so the call is
    // relayed and arrives with the server, 0, as its sender.
    client->SendRPCToPlayer(onClient, "Score", 2, Arguments({Box(3)}));
    EXPECT_TRUE(SawEventually("Score(3,sender 0,view 7)" + At(onSecond)));
    // Gives a wrongly delivered copy time to show up before its absence is checked.
    Settle();
    EXPECT_FALSE(Saw(At(onServer)));
    EXPECT_FALSE(Saw(At(onClient)));

    Use(*server);
    // No player 9 ever joined; the error is logged by the call itself, so no stepping is needed.
    server->SendRPCToPlayer(onServer, "Score", 9, Arguments({Box(3)}));
    EXPECT_TRUE(log.Contains("Can't send RPC function because the target is not connected to the server."));
}

TEST_P(RPCTest, BufferedCallsAreRemovedByPlayerAndReplayedToLaterPlayers)
{
    NetworkManager* second = MakeManager();
    NetworkManager* later = MakeManager();
    StartServer();
    ASSERT_TRUE(Connect(*client));
    ASSERT_TRUE(Connect(*second));
    MakeView(*server);
    NetworkView& onClient = MakeView(*client);
    NetworkView& onSecond = MakeView(*second);
    NetworkView& onLater = MakeView(*later);

    Use(*client);
    client->SendRPC(onClient, "Score", 6, Arguments({Box(10)}));
    Use(*second);
    second->SendRPC(onSecond, "Score", 6, Arguments({Box(20)}));
    Use(*client);
    client->SendRPC(onClient, "Score", 6, Arguments({Box(11)}));
    // Calls from two clients may reach the server in either order, so the test waits for the
    // number of entries and relies only on 10 coming before 11, both from one client.
    ASSERT_TRUE(StepUntil([&] { return server->GetRPCBuffer().GetEntries().size() == 3; }));

    Use(*server);
    // Player 2 is the second client. The other two filters match anything, so only its Score(20)
    // goes.
    server->RemoveRPCs(2, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains("RPC Score with SceneID: 7 Level Prefix: 0, player ID 2 and group 0, removed from RPC "
                             "buffer."));
    EXPECT_TRUE(log.Contains("1 RPC function were removed with RemoveRPC"));

    Forget();
    // Joining is what triggers the replay: nothing is sent to the newcomer by the test itself.
    ASSERT_TRUE(Connect(*later));
    ASSERT_TRUE(SawEventually("Score(11,sender 0,view 7)" + At(onLater)));
    const std::string& seen = Seen();
    // A missing Score(10) fails here too, as find then returns npos, which is greater than any
    // position.
    EXPECT_LT(seen.find("Score(10,sender 0,view 7)" + At(onLater)), seen.find("Score(11,sender 0,view 7)" + At(onLater)));
    EXPECT_EQ(seen.find("Score(20,sender 0,view 7)" + At(onLater)), std::string::npos);

    Use(*server);
    server->RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_TRUE(server->GetRPCBuffer().GetEntries().empty());
}

TEST_P(RPCTest, SendingErrorsNameTheirCause)
{
    NetworkView& idle = MakeView(*client);
    Use(*client);
    client->SendRPC(idle, "Score", 0, Arguments({Box(1)}));
    EXPECT_TRUE(log.Contains("Can't send RPC function since no connection was started."));

    StartServer();
    ASSERT_TRUE(Connect(*client));
    Use(*client);
    client->SetSendingEnabled(0, false);
    client->SendRPC(idle, "Score", 0, Arguments({Box(1)}));
    EXPECT_TRUE(log.Contains("RPC Score is ignored since the group of its network view is disabled."));
    // Without this the cases below would stop at the disabled group and not reach their own
    // errors.
    client->SetSendingEnabled(0, true);

    // The arguments are a function so that the managed array is built when its row is sent, not
    // while the table is being filled.
    struct Case {
        const char* method;
        std::function<MonoArray*()> arguments;
        std::string error;
    };
    const Case cases[] = {
        {"Missing", [] { return Arguments({}); },
         "RPC call failed because the function 'Missing' does not exist in the any script attached to'Hero'"},
        {"Unmarked", [] { return Arguments({Box(1)}); },
         "RPC call failed because the function 'Unmarked' in 'RPCReceiver' does not have the RPC attribute. You need "
         "to add the RPC attribute in front of the function declaration"},
        {"Score", [] { return Arguments({nullptr}); }, "Sending RPC failed because 'Score' parameter 0 was null"},
        {"Score", [] { return Arguments({Text("five")}); },
         "Sending RPC failed because 'Score' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got "
         "'String'"},
        {"Painted", [] { return Arguments({BoxStruct(kCommonColor, std::array<float, 4>{})}); },
         "Sending RPC failed because 'Painted' parameter 0 (Color) is not supported."},
        {"Said", [] { return Arguments({}); },
         "Sending RPC 'Said' failed because the number of supplied parameters doesn't match the RPC declaration. "
         "Expected 1 but got 0 parameters."},
    };
    for (const Case& c : cases) {
        // These mistakes are found before anything leaves the client, so the error can be looked
        // for at once, without a step.
        client->SendRPC(idle, c.method, 0, c.arguments());
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
}

TEST_P(RPCTest, ArrivingCallsThatDoNotReadAreRefused)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    NetworkView& onServer = MakeView(*server);
    const netkit::PeerAddress serverAddress =
        netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(server->GetInternalPort()));
    // Hands the payload straight to the client's peer, so that calls SendRPC would have turned
    // down still travel to the server as real datagrams.
    const auto send = [&](const char* name, const netkit::BitStream& payload) {
        Use(*client);
        client->GetPeer().RPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                              serverAddress, false, now);
    };

    // The view ID and the mode are in order, but the int32 that Score needs is missing.
    send("Score", Payload(kSharedID, 0, [](netkit::BitStream&) {}));
    EXPECT_TRUE(StepUntil([&] {
        return log.Contains("Failed to invoke arriving RPC method because the parameters didn't match the function "
                            "declaration. 'Score' of 'RPCReceiver'.");
    }));
    // Byte-array counts that the payload cannot back.
    for (const std::int32_t count : {-1, 1000, 0x7FFFFFFF}) {
        // The three counts produce the same message, so only lines logged from here on may satisfy
        // the wait.
        const std::size_t from = log.Count();
        send("Bytes", Payload(kSharedID, 0, [&](netkit::BitStream& s) {
                 // One byte follows whatever the count says: -1 is no length at all, and the other
                 // two claim far more than is there.
                 s.Write(count);
                 s.Write(std::uint8_t(1));
             }));
        EXPECT_TRUE(StepUntil(
            [&] { return Logged("didn't match the function declaration. 'Bytes' of 'RPCReceiver'.", from); }))
            << count;
    }
    // The counterpart that must pass: a count of 2 backed by exactly two bytes.
    send("Bytes", Payload(kSharedID, 0, [](netkit::BitStream& s) {
             s.Write(std::int32_t(2));
             s.Write(std::uint16_t(0x0102));
         }));
    EXPECT_TRUE(SawEventually("Bytes(2)" + At(onServer)));

    send("Score", Payload(NetworkViewID::Allocated(999), 0, [](netkit::BitStream& s) { s.Write(std::int32_t(1)); }));
    EXPECT_TRUE(StepUntil([&] {
        return log.Contains("Could't invoke RPC function 'Score' because the networkView 'AllocatedID: 999' doesn't "
                            "exist");
    }));
    // An empty payload lacks even the 19 bits of view ID and mode, so it fails before a view or a
    // script is looked up.
    send("Score", netkit::BitStream());
    EXPECT_TRUE(StepUntil([&] { return Logged("Couldn't read the view ID and mode of arriving RPC 'Score'"); }));
}

// Script calls whose arguments are any bits at all, behind a view ID the
// server knows, from its player and from a peer that is none, in every mode.
TEST_P(RPCTest, HostileArgumentsNeitherCrashNorReadPastThePayload)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    MakeView(*server);
    const netkit::PeerAddress player =
        netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(client->GetInternalPort()));
    const netkit::PeerAddress stranger = netkit::PeerAddress::FromOctets(127, 0, 0, 1, 4000);
    // A fixed seed makes every run use the same bytes, so a failure can be repeated.
    std::mt19937 random(3);
    for (const char* name : {"Score", "Everything", "Bytes", "Said", "Waits"}) {
        for (int mode = 0; mode < 8; ++mode) {
            // Lengths 0, 7, 14 and so on to 119 give 18 sizes and, as 7 and 8 share no factor, end
            // on every bit position within a byte. With 5 names, 8 modes and 2 senders that is
            // 1440 packets.
            for (std::uint32_t bits = 0; bits < 120; bits += 7) {
                std::vector<std::uint8_t> bytes((bits + 7) / 8);
                for (std::uint8_t& byte : bytes)
                    byte = std::uint8_t(random());
                const netkit::BitStream arguments = netkit::BitStream::WithBits(bytes.data(), bits);
                netkit::BitStream payload = Payload(kSharedID, mode, [&](netkit::BitStream& s) {
                    // Reading moves a stream's read position, so the bits are taken from a copy
                    // and the original stays const.
                    netkit::BitStream copy = arguments;
                    s.WriteBitsFrom(copy, bits);
                });
                for (const netkit::PeerAddress& from : {player, stranger}) {
                    // Goes directly to the server's packet handling, because the stranger on port
                    // 4000 has no connection that could deliver it.
                    netkit::Packet packet;
                    packet.bytes = netkit::EncodeRpc(name, &payload, now);
                    packet.systemAddress = from;
                    Use(*server);
                    server->ProcessPacket(packet);
                }
            }
        }
    }
    Settle();
    // The player was not dropped for its bad calls, and the stranger did not become a player.
    EXPECT_EQ(server->GetConnectedPlayers(), std::vector<int>{1});
}

TEST_P(RPCTest, ScriptsRunInOrderUntilOneSucceeds)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    NetworkView& onServer = MakeView(*server, {"RPCReceiver", "SecondReceiver"});
    NetworkView& onClient = MakeView(*client, {"RPCReceiver", "SecondReceiver"});

    Use(*client);
    client->SendRPC(onClient, "Score", 0, Arguments({Box(4)}));
    EXPECT_TRUE(SawEventually("Score(4,sender 1,view 7)" + At(onServer, 0)));
    // The second script would have logged by now if the walk had gone on after the first one.
    Settle();
    EXPECT_FALSE(Saw("SecondScore")) << "the first script that ran it ends the walk";

    Use(*client);
    client->SendRPC(onClient, "Throws", 0, Arguments({}));
    EXPECT_TRUE(StepUntil([&] { return Logged("thrown by an RPC"); }));
    // Shows that a script's exception does not keep later calls from running. The client is still
    // the manager in use: it was made after the server, so each step ends with it.
    client->SendRPC(onClient, "Waits", 0, Arguments({}));
    EXPECT_TRUE(SawEventually("Waits" + At(onServer, 0)));
}

// Runs each test twice, once with all datagrams delivered and once with a tenth of them dropped. A
// test must therefore wait for a result and cannot count on it within a fixed number of rounds.
INSTANTIATE_TEST_SUITE_P(Delivery, RPCTest, testing::Values(0.0, 0.1),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 0.0 ? "AllDatagrams" : "TenPercentDropped";
                         });

}  // namespace
