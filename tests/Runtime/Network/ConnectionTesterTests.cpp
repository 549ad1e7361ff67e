#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/netkit/Peer.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Network/ScriptedPeers.h"
#include "tools/fakeservices/FakeConnectionTester.h"

namespace {

// Managers whose connection tests go to the tester's stand-in; the wall
// clock follows the virtual one and the machine's public address is the
// test's to say.
class ConnectionTesterTest : public ScriptedPeersTest
{
protected:
    void SetUp() override
    {
        ScriptedPeersTest::SetUp();
        // Virtual time counts milliseconds and the wall clock seconds, so both advance together.
        NetworkManager::SetWallClock([this] { return now / 1000; });
        NetworkManager::SetPublicAddressCheck([this] { return publicAddress; });
        tester = std::make_unique<quorva::fakeservices::FakeConnectionTester>(
            netkit::Peer::Create({true, [this] { return now; }}));
        // The tester must be started before the managers get its address, because the port is read
        // from it below.
        ASSERT_TRUE(tester->Start(0));
        tester->GetPeer().SetFaultInjection({51, GetParam()});
        beforeStep = [this] {
            // The peer is pumped even when answering is false, so connections still form while the
            // test stays undecided.
            tester->GetPeer().Pump();
            if (answering)
                tester->Update();
            for (NetworkManager* peer : {server, client})
                if (ConnectionTester* own = peer->GetConnectionTester())
                    own->GetPeer().Pump();
        };
        for (NetworkManager* peer : {server, client}) {
            peer->SetDebugLevel(2);
            peer->SetTesterAddress(netkit::PeerAddress::FromOctets(127, 0, 0, 1, tester->Port()));
            peer->GetConnectionTester()->GetPeer().SetFaultInjection({61, GetParam()});
        }
    }

    void TearDown() override
    {
        // The hook uses tester, so it is cleared before tester is destroyed. The two static
        // callbacks capture this fixture and must not outlive it.
        beforeStep = nullptr;
        ScriptedPeersTest::TearDown();
        tester.reset();
        NetworkManager::SetWallClock(nullptr);
        NetworkManager::SetPublicAddressCheck(nullptr);
    }

    // Asks every round, as a script would, until the answer is determined.
    int AskEveryFrame(NetworkManager& peer, bool natTest)
    {
        // Stays -1 if StepUntil gives up without a result.
        int status = -1;
        StepUntil([&] {
            Use(peer);
            status = peer.TestConnection(false, natTest);
            return status != -1;
        });
        return status;
    }

    std::size_t Connects(std::size_t from) const
    {
        // The caller takes from out of log.Count() beforehand, so connects of earlier tests are
        // not counted.
        std::size_t count = 0;
        const std::vector<std::string>& messages = log.Messages();
        for (std::size_t i = from; i < messages.size(); ++i)
            count += messages[i].starts_with("Connecting to connection tester at");
        return count;
    }

    bool publicAddress = false;
    bool answering = true;
    std::unique_ptr<quorva::fakeservices::FakeConnectionTester> tester;
};

TEST_P(ConnectionTesterTest, NatTypesMapToStatuses)
{
    const struct {
        std::uint8_t type;
        int status;
    } cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {7, -2}};
    for (const auto& c : cases) {
        const std::size_t from = log.Count();
        tester->SetNatType(c.type);
        Use(*client);
        // The first argument forces a new test; without it the previous case's stored result would
        // come back.
        EXPECT_EQ(client->TestConnection(true, true), -1) << int(c.type);
        EXPECT_EQ(AskEveryFrame(*client, true), c.status) << int(c.type);
        EXPECT_EQ(Connects(from), 1u) << "one test, however often asked";
        Settle();
        Use(*client);
        EXPECT_EQ(client->TestConnection(false, true), c.status) << "cached";
    }
    EXPECT_TRUE(log.Contains("Connection Tester returned invalid NAT type."));
}

TEST_P(ConnectionTesterTest, PublicAddressTest)
{
    publicAddress = true;
    Use(*client);
    EXPECT_EQ(client->TestConnection(false, false), 4) << "a client has no server to reach";

    StartServer();
    EXPECT_EQ(server->TestConnection(false, false), -1);
    EXPECT_EQ(AskEveryFrame(*server, false), 2) << "the tester connected back";
    EXPECT_TRUE(Logged("Connection Tester requesting test on external IP and port " +
                       std::to_string(server->GetInternalPort())));

    tester->SetPublicAddressUnreachable(true);
    Use(*server);
    // Forcing drops the stored 2, so the tester's changed behaviour can show as 3.
    EXPECT_EQ(server->TestConnection(true, false), -1);
    EXPECT_EQ(AskEveryFrame(*server, false), 3);
}

TEST_P(ConnectionTesterTest, AnErrorHoldsForAMinuteAndATestTimesOut)
{
    tester->SetNatType(9);
    Use(*client);
    client->TestConnection(true, true);
    ASSERT_EQ(AskEveryFrame(*client, true), -2);

    const std::size_t from = log.Count();
    // 50 s lies within the one-minute hold, where even a forced test gives back the old error. The
    // further 11 s make 61 s and end it.
    now += 50'000;
    Use(*client);
    EXPECT_EQ(client->TestConnection(true, true), -2) << "within the hold";
    Settle();
    EXPECT_EQ(Connects(from), 0u) << "nothing sent";

    now += 11'000;
    answering = false;
    Use(*client);
    EXPECT_EQ(client->TestConnection(true, true), -1) << "a new test after 61 s";
    // This step lets the new test begin against a silent tester; the clock then jumps past the
    // limit and the next step notices.
    Step();
    now += 61'000;
    Step();
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    EXPECT_EQ(client->GetTesterStatus(), -2);
}

TEST_P(ConnectionTesterTest, ATesterThatGoesAwayEndsTheTestWithAnError)
{
    answering = false;
    Use(*client);
    ASSERT_EQ(client->TestConnection(false, true), -1);
    // Shutting down earlier would leave no connection to break, and with answering off the test is
    // still undecided here.
    ASSERT_TRUE(StepUntil([&] { return tester->GetPeer().NumberOfConnections() > 0; }));
    tester->GetPeer().Shutdown(0);
    EXPECT_EQ(AskEveryFrame(*client, true), -2);
    EXPECT_TRUE(log.Contains("Disconnected from connection tester.") ||
                log.Contains("Lost connection to connection tester."))
        << "told, or timed out when the notice was lost";
}

INSTANTIATE_TEST_SUITE_P(Loss, ConnectionTesterTest, testing::Values(0.0, 0.1));

}  // namespace
