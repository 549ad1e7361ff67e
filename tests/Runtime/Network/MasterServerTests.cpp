#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "External/netkit/TableStore.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Network/ScriptedPeers.h"
#include "tools/fakeservices/FakeMasterServer.h"

namespace {

using quorva::fakeservices::FakeMasterServer;

// The port is narrowed to 16 bits, so it must lie between 0 and 65535 to name the intended peer.
netkit::PeerAddress Loopback(int port)
{
    return netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(port));
}

// At 12 characters it leaves four zero bytes in a 16-byte slot, so the text in the slot stays
// terminated.
const std::string kHostAddress = "192.168.1.20";

std::string AddressSlot(const std::string& address)
{
    return address + std::string(16 - address.size(), '\0');
}

// Marks the cell as set, a state kept apart from its content: a set cell may still hold zero
// bytes.
netkit::StoredTableCell Stored(netkit::TableCell value)
{
    return {true, std::move(value)};
}

// A row as a registered host leaves it in the stand-in's table.
netkit::StoredTableRow HostRow(std::uint32_t id, const std::string& name, const std::string& addresses, int port)
{
    // The row gets one cell per column, and cells 0 to 3 keep their default state. The indices
    // below depend on the order of FakeMasterServer::Columns(), so reordering the columns means
    // renumbering them here.
    netkit::StoredTableRow row{id, std::vector<netkit::StoredTableCell>(FakeMasterServer::Columns().size())};
    row.cells[4] = Stored(netkit::TableCell::Number(0));
    row.cells[5] = Stored(netkit::TableCell::Text(name));
    row.cells[6] = Stored(netkit::TableCell::Number(1));
    row.cells[7] = Stored(netkit::TableCell::Number(4));
    row.cells[8] = Stored(netkit::TableCell::Number(0));
    row.cells[9] = Stored(netkit::TableCell::Binary(addresses.data(), addresses.size()));
    row.cells[10] = Stored(netkit::TableCell::Number(port));
    row.cells[11] = Stored(netkit::TableCell::Text("hi"));
    // The GUID text is derived from the row's identifier, so a listed host can be traced to its
    // row: identifier 3 gives "1003".
    row.cells[12] = Stored(netkit::TableCell::Text(std::to_string(1000 + id)));
    return row;
}

// The stand-in master, a server and a client on one virtual clock (the wall
// clock's seconds follow it), every peer losing the parameter's share of
// datagrams. One interface serves whichever manager the test works as:
// `host` is the manager that is global while the interface runs.
class MasterServerTest : public ScriptedPeersTest
{
protected:
    void SetUp() override
    {
        ScriptedPeersTest::SetUp();
        // The virtual clock counts milliseconds and the wall clock whole seconds, so 2999 reads as
        // 2. Moving `now` therefore moves the time guards measured in seconds as well.
        NetworkManager::SetWallClock([this] { return now / 1000; });
        // A fixed address keeps the registered row independent of the machine's real network. The
        // source clears all slots, fills the first and returns the number of addresses.
        MasterServerInterface::SetLocalAddressSource([](char (&slots)[kMaxLocalAddresses * kLocalAddressSlotBytes]) {
            std::memset(slots, 0, sizeof slots);
            std::memcpy(slots, kHostAddress.data(), kHostAddress.size());
            return 1;
        });
        // Tests begin as a client, and StartHost switches to the server.
        host = client;
        m_PreviousInterface = GetGlobalManager(kMasterServerInterfaceSlot);
        // The master starts before the interface is configured, because its port is known only
        // once it is running.
        master = StartMaster(51);
        interface = NewTestObject<MasterServerInterface>();
        // The query peer gets the same loss as the master but a seed of its own, so the two don't
        // drop datagrams in step.
        interface->GetQueryPeer().SetFaultInjection({61, GetParam()});
        SetGlobalManager(kMasterServerInterfaceSlot, interface);
        interface->SetAddressText("127.0.0.1");
        interface->SetPort(master->Port());
        // Runs before each step. The services answer first, so the interface can see their replies
        // in the same step, and the host's manager must be global before the interface runs
        // because it works through that manager.
        beforeStep = [this] {
            for (FakeMasterServer* service : Services()) {
                service->GetPeer().Pump();
                service->Update();
            }
            Use(*host);
            interface->GetQueryPeer().Pump();
            interface->NetworkUpdate();
        };
        Add(MakeGameObject(), Script("NetworkEventLog"));
    }

    void TearDown() override
    {
        // The hook uses the interface and the services, so it is cleared before they are
        // destroyed.
        beforeStep = nullptr;
        Use(*server);  // the peer the registration client may be attached to
        DestroySingleObject(interface);
        SetGlobalManager(kMasterServerInterfaceSlot, m_PreviousInterface);
        master.reset();
        next.reset();
        // The address source and the wall clock are static, and the clock's function captures this
        // fixture. Both are reset so that nothing calls into a fixture that is gone.
        MasterServerInterface::SetLocalAddressSource(nullptr);
        NetworkManager::SetWallClock(nullptr);
        ScriptedPeersTest::TearDown();
    }

    std::unique_ptr<FakeMasterServer> StartMaster(std::uint32_t seed)
    {
        auto service = std::make_unique<FakeMasterServer>(netkit::Peer::Create({true, [this] { return now; }}));
        EXPECT_TRUE(service->Start(0));
        service->GetPeer().SetFaultInjection({seed, GetParam()});
        return service;
    }

    // Built anew for each step, so a second master started in the middle of a test is pumped from
    // the next step on.
    std::vector<FakeMasterServer*> Services()
    {
        std::vector<FakeMasterServer*> services = {master.get()};
        if (next)
            services.push_back(next.get());
        return services;
    }

    netkit::PeerAddress Master() const { return Loopback(master->Port()); }

    void StartHost(int connections = 4)
    {
        // The host is switched first, so later steps run the interface under the server's manager.
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        host = server;
        Use(*server);
        ASSERT_EQ(server->InitializeServer(connections, 0, false), 0);
    }

    // Registers "game"/"Duel"/"hi" and waits for the service's identifier.
    void RegisterDuel(const std::string& name = "Duel")
    {
        StartHost();
        interface->RegisterHost("game", name, "hi");
        // An identifier of -1 means that none has arrived, so leaving the wait proves that the
        // master has stored the row and answered.
        ASSERT_TRUE(StepUntil([&] { return interface->GetRowID() != -1; }));
    }

    // Gives null when the table doesn't exist, is empty or holds several rows. The pointer refers
    // into the table's vector, so fetch it again after steps that may add or remove rows.
    const netkit::StoredTableRow* OnlyRow(const FakeMasterServer& service, const std::string& type = "game") const
    {
        const netkit::StoredTable* table = service.FindTable(type);
        return table != nullptr && table->rows.size() == 1 ? &table->rows[0] : nullptr;
    }

    static double NumberAt(const netkit::StoredTableRow& row, const char* column)
    {
        return row.cells[ColumnOf(column)].value.number;
    }
    // Serves text and binary cells alike, as both keep their content in `bytes`; the zero padding
    // of address slots is kept too.
    static std::string BytesAt(const netkit::StoredTableRow& row, const char* column)
    {
        const std::vector<std::uint8_t>& bytes = row.cells[ColumnOf(column)].value.bytes;
        return {bytes.begin(), bytes.end()};
    }
    static std::size_t ColumnOf(const char* column)
    {
        const auto& columns = FakeMasterServer::Columns();
        return std::size_t(std::find(columns.begin(), columns.end(), column) - columns.begin());
    }

    // Counts messages rather than matches, so a message holding the part twice counts once. `from`
    // is a log position taken earlier and hides the messages before it.
    std::size_t Occurrences(const std::string& part, std::size_t from = 0) const
    {
        std::size_t count = 0;
        const std::vector<std::string>& messages = log.Messages();
        for (std::size_t i = from; i < messages.size(); ++i)
            count += messages[i].find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    // Counts matches in the recorded script calls. Include the closing bracket in `call`, or
    // "Event(1" would also count "Event(10)".
    std::size_t Events(const std::string& call)
    {
        std::size_t count = 0;
        for (std::size_t at = Seen().find(call); at != std::string::npos; at = Seen().find(call, at + 1))
            ++count;
        return count;
    }

    // The interface with its host's manager global, as one engine has them.
    MasterServerInterface& Interface()
    {
        // Helpers such as JoinClient work with the other peer, so calls made directly from a test
        // go through here to get the right manager back first.
        Use(*host);
        return *interface;
    }

    // The client joins the server as an engine of its own: without the
    // server's interface, which its connect would otherwise unregister.
    bool JoinClient()
    {
        SetGlobalManager(kMasterServerInterfaceSlot, nullptr);
        // The result is held until the interface is global again, so it is restored after a failed
        // connection too.
        const bool connected = Connect(*client);
        SetGlobalManager(kMasterServerInterfaceSlot, interface);
        return connected;
    }

    // A packet as the master would send it.
    void Deliver(std::vector<std::uint8_t> bytes)
    {
        // Skips the network, so the bytes arrive exactly once and unaltered whatever the loss. The
        // sender must be the master's address for the message to count as the master's.
        netkit::Packet packet;
        packet.systemAddress = Master();
        packet.bytes = std::move(bytes);
        Use(*host);
        interface->ProcessPacket(packet);
    }

    // The seconds that pass while stepping.
    void StepFor(int seconds)
    {
        // Takes a hundred steps per second, which relies on a step moving the clock by 10
        // milliseconds.
        for (int step = 0; step < seconds * 100; ++step)
            Step();
    }

    std::unique_ptr<FakeMasterServer> master;
    // Null until a redirection test starts a second master.
    std::unique_ptr<FakeMasterServer> next;
    // Created as an engine object and destroyed with DestroySingleObject in TearDown, hence a
    // plain pointer.
    MasterServerInterface* interface = nullptr;
    NetworkManager* host = nullptr;

private:
    Object* m_PreviousInterface = nullptr;
};

TEST_P(MasterServerTest, RunningServerRegistersTheEightCells)
{
    server->SetDebugLevel(2);
    RegisterDuel();
    const netkit::StoredTableRow* row = OnlyRow(*master);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(NumberAt(*row, "NAT"), 0);
    EXPECT_EQ(BytesAt(*row, "Game name"), "Duel");
    EXPECT_EQ(NumberAt(*row, "Connected players"), 1) << "the server counts itself";
    // Four connections plus the server itself make five, matching the single player counted above.
    EXPECT_EQ(NumberAt(*row, "Player limit"), 5);
    EXPECT_EQ(NumberAt(*row, "Password protected"), 0);
    // One local address is sent as one full 16-byte slot, zeros included, not as a bare string.
    EXPECT_EQ(BytesAt(*row, "IP address"), AddressSlot(kHostAddress));
    EXPECT_EQ(NumberAt(*row, "Port"), server->GetInternalPort());
    EXPECT_EQ(BytesAt(*row, "Comment"), "hi");
    EXPECT_EQ(BytesAt(*row, "GUID"), server->GetOwnGUID());
    EXPECT_EQ(interface->GetRowID(), int(row->rowID));
    EXPECT_TRUE(interface->IsRegistered());
    EXPECT_TRUE(Logged("Attempting to connect to master server at 127.0.0.1:" + std::to_string(master->Port())));
    EXPECT_TRUE(Logged("Sent host registration to master server, registering a non-NAT assisted game as"));
    EXPECT_TRUE(log.Contains(" \"Duel\", 1, 5, not password protected, \"hi\""));
    EXPECT_TRUE(Logged("Received identifier " + std::to_string(row->rowID) + " from master server"));
    EXPECT_TRUE(Saw("OnMasterServerEvent(3)"));
}

TEST_P(MasterServerTest, DedicatedServerLeavesItselfOutOfTheCounts)
{
    // Set before registering, since the first row already has to carry the lower counts: 0 and 4
    // instead of 1 and 5.
    interface->SetDedicatedServer(true);
    RegisterDuel();
    const netkit::StoredTableRow* row = OnlyRow(*master);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(NumberAt(*row, "Connected players"), 0);
    EXPECT_EQ(NumberAt(*row, "Player limit"), 4);
}

TEST_P(MasterServerTest, WithoutLocalAddressesTheRowIsSentWithAnEmptyAddressCell)
{
    MasterServerInterface::SetLocalAddressSource([](char (&slots)[kMaxLocalAddresses * kLocalAddressSlotBytes]) {
        std::memset(slots, 0, sizeof slots);
        return 0;
    });
    RegisterDuel();
    EXPECT_TRUE(Logged("Could not retrieve internal IP address. Host registration failed."));
    const netkit::StoredTableRow* row = OnlyRow(*master);
    ASSERT_NE(row, nullptr);
    // Tells a cell sent with zero bytes from one left out of the row: both would read as an empty
    // string below.
    EXPECT_TRUE(row->cells[ColumnOf("IP address")].isSet);
    EXPECT_EQ(BytesAt(*row, "IP address"), "");
}

TEST_P(MasterServerTest, RegistrationRefusals)
{
    struct Case {
        const char* type;
        const char* name;
        bool running;
        std::string error;
        const char* event;
    };
    const Case cases[] = {
        {"", "Duel", true, "Empty game type given during host registration, aborting", "OnMasterServerEvent(0)"},
        {"game", "", true, "Empty game name given during host registration, aborting", "OnMasterServerEvent(1)"},
        {"game", "Duel", false, "It's not possible to register a host until it is running.",
         "OnMasterServerEvent(2)"},
    };
    // The cases share one fixture, so events are forgotten and the log position is taken anew each
    // time. Otherwise an earlier case could satisfy a later one.
    for (const Case& c : cases) {
        Forget();
        host = server;
        Use(*server);
        // The earlier cases leave the server running, so the last one has to stop it to reach the
        // "not running" refusal.
        if (c.running)
            ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
        else
            server->Disconnect(0, true);
        const std::size_t from = log.Count();
        interface->RegisterHost(c.type, c.name, "hi");
        EXPECT_TRUE(Logged(c.error, from)) << c.error;
        EXPECT_TRUE(Saw(c.event)) << c.error;
        EXPECT_FALSE(interface->IsRegistered()) << c.error;
    }
    Settle();
    // No table at all means that none of the refused calls reached the master, which would have
    // created "game" for the row.
    EXPECT_EQ(master->FindTable("game"), nullptr);
}

TEST_P(MasterServerTest, SecondRegistrationWithinTwoSecondsIsIgnored)
{
    RegisterDuel();
    const std::size_t from = log.Count();
    // The clock has moved only as far as the first identifier took to arrive, so this call falls
    // within the guard.
    Interface().RegisterHost("game", "Other", "x");
    EXPECT_EQ(log.Count(), from) << "ignored without a message";
    Settle();
    const netkit::StoredTableRow* row = OnlyRow(*master);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(BytesAt(*row, "Game name"), "Duel");
}

TEST_P(MasterServerTest, HostUpdatesFollowChangedCells)
{
    RegisterDuel();
    const std::string sent = "Sent host update to master server with identifier " +
                             std::to_string(interface->GetRowID());
    // Twelve seconds is longer than the default update rate of 10, so at least one update falls
    // due in that time.
    StepFor(12);
    EXPECT_FALSE(Logged(sent)) << "unchanged cells send nothing";
    // A joined player changes one cell, the count going from 1 to 2, which is enough to cause an
    // update.
    ASSERT_TRUE(JoinClient());
    ASSERT_TRUE(StepUntil([&] { return NumberAt(*OnlyRow(*master), "Connected players") == 2; }));
    // Exactly one message shows that the new count was remembered as sent.
    EXPECT_EQ(Occurrences(sent), 1u);
    StepFor(12);
    EXPECT_EQ(Occurrences(sent), 1u) << "nothing changed since";
}

// A master that refuses the registration sends no identifier: the updates
// that follow go without one.
TEST_P(MasterServerTest, UpdatesWithoutAnIdentifierAddTheRowAgain)
{
    master->SetPassword("secret");
    StartHost();
    interface->RegisterHost("game", "Duel", "hi");
    ASSERT_TRUE(StepUntil([&] { return Logged("Incorrect master server password"); }));
    EXPECT_EQ(interface->GetRowID(), -1);
    EXPECT_EQ(master->FindTable("game"), nullptr);
    // The new player makes the row differ from what was last sent, which triggers the update;
    // having no identifier, it goes out as a new host.
    ASSERT_TRUE(JoinClient());
    EXPECT_TRUE(StepUntil([&] { return Logged("Sent new host update to master server"); }));
    EXPECT_TRUE(interface->IsRegistered());
}

TEST_P(MasterServerTest, OneCharacterNameIsNeverUpdated)
{
    RegisterDuel("D");
    ASSERT_TRUE(JoinClient());
    // Fifteen seconds pass the update rate of 10, so an update would have been due. The row still
    // says 1 although a second player has joined.
    StepFor(15);
    EXPECT_FALSE(Logged("Sent host update to master server"));
    EXPECT_EQ(NumberAt(*OnlyRow(*master), "Connected players"), 1);
}

TEST_P(MasterServerTest, QueryListsTheHostsInTableOrder)
{
    EXPECT_TRUE(interface->PollHostList().empty()) << "before any query";
    netkit::StoredTable& table = master->Table("game");
    // The identifiers are out of order on purpose: a list sorted by identifier would start with 3,
    // while table order starts with 5.
    for (std::uint32_t id : {5u, 3u, 9u})
        table.rows.push_back(HostRow(id, "Host " + std::to_string(id), AddressSlot("10.0.0." + std::to_string(id)),
                                     int(20000 + id)));
    interface->QueryHostList("game");
    // The event is raised once per listed host, so three of them mean that the whole reply has
    // been handled.
    ASSERT_TRUE(StepUntil([&] { return Events("OnMasterServerEvent(4)") == 3; }));
    const std::vector<HostData> hosts = interface->PollHostList();
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0].gameName, "Host 5");
    EXPECT_EQ(hosts[1].gameName, "Host 3");
    EXPECT_EQ(hosts[2].gameName, "Host 9");
    // The values trace back to HostRow with identifier 3: port 20000 + 3, GUID 1000 + 3, and one
    // address with its slot's padding removed.
    const HostData expected{0, "game", "Host 3", 1, 4, {"10.0.0.3"}, 20003, false, "hi", "1003"};
    EXPECT_EQ(hosts[1], expected);
    EXPECT_TRUE(Logged("Connected to master server at " + Master().ToString()));
    EXPECT_TRUE(Logged("Incoming host list query response from master server."));

    interface->ClearHostList();
    EXPECT_TRUE(interface->PollHostList().empty());
}

TEST_P(MasterServerTest, EmptyAndUnknownTables)
{
    master->Table("empty");
    interface->QueryHostList("empty");
    ASSERT_TRUE(StepUntil([&] { return Logged("Incoming host list query response from master server."); }));
    Settle();
    EXPECT_FALSE(Saw("OnMasterServerEvent(4)")) << "an empty but readable reply";
    interface->QueryHostList("nobody");
    EXPECT_TRUE(StepUntil([&] { return Logged("Unkown game type"); }));
    interface->QueryHostList("");
    // Checked without stepping, because the refusal is made locally before anything is sent.
    EXPECT_TRUE(Logged("Empty game type given in QueryHostList(), aborting query."));
}

TEST_P(MasterServerTest, AddressCellsOfTheReply)
{
    netkit::StoredTable& table = master->Table("game");
    // 8 characters and 16 zeros make 24 bytes, which is not a whole number of 16-byte slots. The
    // host is still listed, but without addresses.
    table.rows.push_back(HostRow(1, "Odd", std::string("10.0.0.1") + std::string(16, '\0'), 1));
    // Two slots make 32 bytes, a valid size, and the empty second slot yields no address.
    table.rows.push_back(HostRow(2, "Even", AddressSlot("10.0.0.2") + std::string(16, '\0'), 2));
    interface->QueryHostList("game");
    ASSERT_TRUE(StepUntil([&] { return interface->PollHostList().size() == 2; }));
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 24.000000"));
    EXPECT_TRUE(interface->PollHostList()[0].ipAddresses.empty());
    EXPECT_EQ(interface->PollHostList()[1].ipAddresses, std::vector<std::string>{"10.0.0.2"});
}

TEST_P(MasterServerTest, IdleQueryPeerShutsDownAndStartsAgain)
{
    master->Table("game");
    interface->QueryHostList("game");
    const std::int64_t queried = now / 1000;
    ASSERT_TRUE(StepUntil([&] { return Logged("Incoming host list query response"); }));
    ASSERT_TRUE(StepUntil([&] { return !interface->GetQueryPeer().IsActive(); }));
    // The peer stays up for more than 20 seconds after the query. The upper bound leaves room for
    // times being cut to whole seconds.
    EXPECT_GT(now / 1000 - queried, 20);
    EXPECT_LE(now / 1000 - queried, 22);
    const std::size_t from = log.Count();
    interface->QueryHostList("game");
    // The query itself must wake the peer, so this is checked before any step.
    EXPECT_TRUE(interface->GetQueryPeer().IsActive());
    EXPECT_TRUE(StepUntil([&] { return Logged("Incoming host list query response", from); }));
}

TEST_P(MasterServerTest, UnregisterRemovesTheRow)
{
    // Unregistering directly and shutting the server down must both remove the row.
    const std::function<void()> ways[] = {
        [this] { Interface().UnregisterHost(); },
        [this] { Use(*server), server->Disconnect(200, true); },
    };
    for (const auto& unregister : ways) {
        // Without this jump the second round's registration would be ignored silently, and
        // RegisterDuel would wait for an identifier that never comes.
        now += 3000;  // past the guard of the last registration
        RegisterDuel();
        unregister();
        // The interface forgets its registration at once, while the master's row goes only when
        // the message arrives, hence the wait below.
        EXPECT_EQ(interface->GetRowID(), -1);
        EXPECT_FALSE(interface->IsRegistered());
        EXPECT_TRUE(StepUntil([&] { return master->FindTable("game")->rows.empty(); }));
        Use(*server);
        // Stops the server after the direct way as well, so each round starts from a stopped one.
        server->Disconnect(0, true);
    }
}

TEST_P(MasterServerTest, ServerQueryingAnotherTypeStaysRegisteredUnderItsOwn)
{
    // This row belongs to another host and must survive the unregistration at the end.
    master->Table("other").rows.push_back(HostRow(77, "Elsewhere", AddressSlot("10.0.0.77"), 7));
    StartHost();
    interface->RegisterHost("game", "Duel", "hi");
    interface->QueryHostList("other");
    // Both the registration and the query have to finish, in whichever order the loss allows.
    ASSERT_TRUE(StepUntil([&] { return interface->GetRowID() != -1 && Saw("OnMasterServerEvent(4)"); }));
    EXPECT_FALSE(Saw("OnFailedToConnectToMasterServer")) << "each peer's acceptance resumes its own work";
    EXPECT_EQ(interface->PollHostList().at(0).gameType, "other");
    Interface().UnregisterHost();
    // The row must go from the type it was registered under, although the last query named
    // "other".
    EXPECT_TRUE(StepUntil([&] { return master->FindTable("game")->rows.empty(); }));
    EXPECT_EQ(master->FindTable("other")->rows.size(), 1u);
}

TEST_P(MasterServerTest, ServerFollowsARedirection)
{
    RegisterDuel();
    next = StartMaster(71);
    const netkit::PeerAddress moved = Loopback(next->Port());
    const netkit::PeerAddress facilitator = Loopback(50999);
    const std::size_t from = log.Count();
    master->Redirect(moved, facilitator);
    // The new row, the new address and an identifier may not appear in the same step, so the wait
    // asks for all three together.
    ASSERT_TRUE(StepUntil([&] { return OnlyRow(*next) != nullptr && interface->GetRowID() != -1 &&
                                       interface->GetMasterAddress() == moved; }));
    EXPECT_TRUE(Logged("Redirecting master server host updates to " + moved.ToString(), from));
    EXPECT_TRUE(Logged("Changing facilitator location to " + facilitator.ToString(), from));
    EXPECT_EQ(server->GetFacilitatorAddress(), facilitator);
    // The identifier now has to be the one that the new master gave, not the one left from the
    // old.
    EXPECT_EQ(interface->GetRowID(), int(OnlyRow(*next)->rowID));
    Settle();
    EXPECT_FALSE(Logged("Lost connection to master server", from)) << "the old master's notices are the manager's";
}

TEST_P(MasterServerTest, ClientFollowsARedirection)
{
    master->Table("game").rows.push_back(HostRow(1, "Here", AddressSlot("10.0.0.1"), 1));
    interface->QueryHostList("game");
    ASSERT_TRUE(StepUntil([&] { return interface->PollHostList().size() == 1; }));
    next = StartMaster(71);
    next->Table("game").rows.push_back(HostRow(2, "There", AddressSlot("10.0.0.2"), 2));
    const netkit::PeerAddress moved = Loopback(next->Port());
    master->Redirect(moved, Loopback(50999));
    // The test sends no second query, so the new list can come only from the interface repeating
    // it at the new master. A size of one also shows that the old host was dropped.
    ASSERT_TRUE(StepUntil([&] {
        const std::vector<HostData> hosts = interface->PollHostList();
        return hosts.size() == 1 && hosts[0].gameName == "There";
    }));
    EXPECT_TRUE(Logged("Redirecting master server host list queries to " + moved.ToString()));
    EXPECT_TRUE(Logged("Changing facilitator location to " + Loopback(50999).ToString()));
}

TEST_P(MasterServerTest, TextsFromTheMaster)
{
    master->Table("game");
    // The query opens the connection over which the master can then send texts.
    interface->QueryHostList("game");
    ASSERT_TRUE(StepUntil([&] { return Logged("Incoming host list query response"); }));
    master->SendText("welcome");
    EXPECT_TRUE(StepUntil([&] { return log.Contains("Message from master server: welcome"); }));
    const std::size_t from = log.Count();
    master->SendText("");
    // No message is expected, so there is nothing to wait for and the peers are simply given time
    // to deliver.
    Settle();
    EXPECT_FALSE(Logged("Message from master server", from));
}

// Messages cut short or hostile, as the manager hands them over: the error or
// a clean drop, never a read past their end.
TEST_P(MasterServerTest, MalformedMessages)
{
    const std::string sender = Master().ToString();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    // The first text claims 0x7FFFFFFF bytes but brings two, and the second claims 0xFFFFFFFF,
    // which is -1 as a signed length. A case with an empty error only has to pass without a text
    // being shown.
    const Case cases[] = {
        {"identifier cut short", {200, 0, 0}, "Malformed message 200 from master server (" + sender + ")"},
        {"redirection cut short", {201, 1, 2, 3, 4, 5, 6, 7}, "Malformed message 201 from master server (" + sender + ")"},
        {"text longer than its bytes", {202, 0x7F, 0xFF, 0xFF, 0xFF, 'h', 'i'},
         "Malformed message 202 from master server (" + sender + ")"},
        {"negative text length", {202, 0xFF, 0xFF, 0xFF, 0xFF}, "Malformed message 202 from master server (" + sender + ")"},
        {"reply with a huge row count", {78, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {"unknown id", {150}, "Unknown message from master server (" + sender + ") 150"},
        {"wrong password", {80}, "Incorrect master server password"},
        {"banned", {22}, "Temporarily banned from the master server"},
    };
    for (const Case& c : cases) {
        const std::size_t from = log.Count();
        Deliver(c.bytes);
        if (!c.error.empty()) {
            EXPECT_TRUE(Logged(c.error, from)) << c.name;
        }
        EXPECT_FALSE(Logged("Message from master server", from)) << c.name;
    }
    // Checked after all cases: the short identifier must not have been stored, nor the short
    // redirection followed.
    EXPECT_EQ(interface->GetRowID(), -1);
    EXPECT_EQ(interface->GetMasterAddress(), Master());
    EXPECT_TRUE(interface->PollHostList().empty());
    EXPECT_EQ(Events("OnMasterServerEvent(4)"), 1u) << "the unreadable reply still reports a list";
    EXPECT_TRUE(Saw("OnFailedToConnectToMasterServer(22)"));
}

TEST_P(MasterServerTest, ServerRegistersAgainAfterLosingTheMaster)
{
    RegisterDuel();
    const std::uint16_t port = master->Port();
    // The master vanishes without a word and comes back empty.
    master->GetPeer().SetFaultInjection({51, 1.0});
    // All datagrams are being dropped by now, so no goodbye can reach the server and it has to
    // notice the loss by itself.
    master->Stop();
    // The same port is needed, because the interface reconnects to the address it already knows.
    ASSERT_TRUE(master->Start(port));
    master->GetPeer().SetFaultInjection({52, GetParam()});
    const std::size_t from = log.Count();
    ASSERT_TRUE(StepUntil([&] { return Logged("Lost connection to master server, reconnecting and resending host info", from); }));
    EXPECT_TRUE(StepUntil([&] { return OnlyRow(*master) != nullptr && interface->IsRegistered(); }));
}

TEST_P(MasterServerTest, ClientLosesTheMaster)
{
    master->Table("game");
    interface->QueryHostList("game");
    ASSERT_TRUE(StepUntil([&] { return Logged("Incoming host list query response"); }));
    // Total loss stands in for a vanished master: the peer still exists, but nothing it sends gets
    // out.
    master->GetPeer().SetFaultInjection({51, 1.0});
    EXPECT_TRUE(StepUntil([&] { return Logged("Connection with master server lost"); }));
    EXPECT_TRUE(SawEventually("OnDisconnectedFromMasterServer(20)"));
}

TEST_P(MasterServerTest, SilentMasterFailsTheConnection)
{
    master->Stop();
    interface->QueryHostList("game");
    // The failure is reported only after the connection attempts run out, so it is awaited by
    // stepping.
    ASSERT_TRUE(StepUntil([&] { return Logged("Failed to connect to master server at " + Master().ToString()); }));
    EXPECT_TRUE(SawEventually("OnFailedToConnectToMasterServer(15)"));
    const std::size_t from = log.Count();
    interface->QueryHostList("game");
    EXPECT_TRUE(StepUntil([&] { return Logged("Failed to connect to master server", from); }))
        << "the failed attempt left no query pending";
}

TEST_P(MasterServerTest, QuitRestoresTheDefaults)
{
    RegisterDuel();
    // Values other than the defaults are set first, so the checks below can tell a reset from a
    // value that never changed.
    interface->SetUpdateRate(3);
    interface->SetDedicatedServer(true);
    Interface().ApplicationQuit();
    EXPECT_EQ(interface->GetPort(), MasterServerInterface::kDefaultPort);
    EXPECT_TRUE(interface->GetMasterAddress().ip == 0);
    EXPECT_EQ(interface->GetRowID(), -1);
    EXPECT_FALSE(interface->IsRegistered());
    EXPECT_EQ(interface->GetUpdateRate(), 10);
    EXPECT_FALSE(interface->GetDedicatedServer());
    EXPECT_FALSE(interface->GetQueryPeer().IsActive());
}

// The values are shares of lost datagrams: none, then one in ten.
INSTANTIATE_TEST_SUITE_P(Loss, MasterServerTest, testing::Values(0.0, 0.1));

}  // namespace
