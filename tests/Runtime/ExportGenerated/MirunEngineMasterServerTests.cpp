/*
 * Checks the master server bindings for settings, refused requests and the host list. The first
 * tests use the fixture's own interface and look at its native state afterwards. The last one runs
 * a complete query against a local fake server, moving time forward by hand, so its outcome does
 * not hang on real delays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/netkit/Peer.h"
#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"
#include "tests/Runtime/Network/MasterServerRows.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tools/fakeservices/FakeMasterServer.h"

// The master server's bindings from C#.
class MasterServerBindingTest : public NetworkBindingTest
{
protected:
    static std::string Run(const char* method) { return NetworkBindingTest::Run("MasterServerCases", method); }
};

TEST_F(MasterServerBindingTest, SettingsAndHostRecords)
{
    EXPECT_EQ(Run("Settings"), "");
    EXPECT_EQ(m_Master->GetPort(), 4464);
    EXPECT_TRUE(m_Master->GetDedicatedServer());
    EXPECT_EQ(Run("HostDataBools"), "");
}

TEST_F(MasterServerBindingTest, PollHostListBeforeAnyListIsEmpty)
{
    EXPECT_EQ(Run("EmptyListsAreFreshArrays"), "");
}

TEST_F(MasterServerBindingTest, RefusalsAreLoggedAndNothingIsSent)
{
    LogCapture log;
    EXPECT_EQ(Run("RefusedRequests"), "");
    EXPECT_TRUE(log.Contains("Empty game type given in QueryHostList(), aborting query."));
    EXPECT_TRUE(log.Contains("It's not possible to register a host until it is running."));
    // An inactive query peer and an unset registration are the evidence that the refusals came
    // before any network work.
    EXPECT_FALSE(m_Master->GetQueryPeer().IsActive());
    EXPECT_FALSE(m_Master->IsRegistered());
}

// A list from the stand-in master server on 127.0.0.1, every peer pumped by
// the test on one virtual clock.
TEST_F(MasterServerBindingTest, PollHostListMakesFreshRecordsInListOrder)
{
    // Time shared by reference with both sides. Peers read now itself and the wall clock reads now
    // / 1000, so 100 steps of 10 move the wall clock by 1.
    std::int64_t now = 0;
    NetworkManager::SetPeerFactory([&now] { return netkit::Peer::Create({true, [&now] { return now; }}); });
    NetworkManager::SetWallClock([&now] { return now / 1000; });
    quorva::fakeservices::FakeMasterServer master(netkit::Peer::Create({true, [&now] { return now; }}));
    // No fixed port is asked for; the one in use is read back through Port() when the interface is
    // set up.
    ASSERT_TRUE(master.Start(0));
    // Added out of order on purpose: the second host has the lower number, address and port, so a
    // list that had been sorted would not pass for list order.
    master.Table("game").rows.push_back(HostRow(2, "Second", AddressSlot("10.0.0.2"), 20002));
    master.Table("game").rows.push_back(HostRow(1, "First", AddressSlot("10.0.0.1"), 20001));
    auto* interface = NewTestObject<MasterServerInterface>();
    // The C# calls find the interface through this slot, so the test's own one must sit there
    // while the managed case runs.
    SetGlobalManager(kMasterServerInterfaceSlot, interface);
    interface->SetAddressText("127.0.0.1");
    interface->SetPort(master.Port());
    interface->QueryHostList("game");
    // Each step advances time, lets the server receive and answer, then lets the client receive
    // and process. It ends once both hosts are listed, or after 2000 steps, so a lost answer fails
    // the test instead of hanging it.
    for (int step = 0; step < 2000 && interface->PollHostList().size() < 2; ++step) {
        now += 10;
        master.GetPeer().Pump();
        master.Update();
        interface->GetQueryPeer().Pump();
        interface->NetworkUpdate();
    }
    EXPECT_EQ(NetworkBindingTest::Run("MasterServerListCases", "HostsInListOrder"), "");
    // The fixture's interface goes back before the temporary one is destroyed, so the slot never
    // points at a dead object.
    SetGlobalManager(kMasterServerInterfaceSlot, m_Master);
    interface->ShutdownQueryPeer(0);
    DestroySingleObject(interface);
    // Both functions refer to the local variable now, so they have to be removed before the test
    // returns.
    NetworkManager::SetPeerFactory(nullptr);
    NetworkManager::SetWallClock(nullptr);
}
