/*
 * Runs several NetworkManager objects in one process over loopback sockets and checks their state,
 * their log lines and the events scripts would hear. A step advances a virtual clock and pumps the
 * managers in turn; the pumped one sits in the global manager slot, so the single listener can
 * record which manager an event belongs to. The record of events, the handler run during delivery
 * and the slot are shared by the whole process, so the fixture resets them around each test, and a
 * test puts a manager in the slot itself before a direct call whose events or views matter. The
 * fixture's tests run once without loss and once with a fifth of the datagrams dropped, which is
 * why arrivals are awaited by polling a condition. The last two tests need no fixture: they check
 * a fresh manager's defaults and its serialized fields.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "External/netkit/Rpc.h"
#include "External/netkit/UdpSocket.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace {

// One delivered event, kept so that a test can examine it afterwards. An argument of 0 is
// ambiguous: it is recorded both for an int parameter of 0 and for a message that carries no int
// at all.
struct HeardEvent {
    std::string message;
    int argument;
    NetworkManager* manager;  // the one being pumped when the event came
};

std::vector<HeardEvent>& Heard()
{
    // Built on first use and shared by all tests of the process, so events from an earlier test
    // stay here until SetUp clears them.
    static std::vector<HeardEvent> heard;
    return heard;
}

// Runs inside the event's delivery, as a script's handler would.
std::function<void(const HeardEvent&)>& WhileHearing()
{
    // Empty unless a test sets it. The handlers set below capture a test's locals by reference, so
    // one must not stay installed once that test's body has returned; SetUp and TearDown both
    // reset it.
    static std::function<void(const HeardEvent&)> handler;
    return handler;
}

// Hears every network event as a script would.
class NetworkListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 210;
    static constexpr const char* kClassName = "NetworkListener";
    static constexpr bool kIsAbstract = false;

    NetworkListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Binds one instantiation of Hear to each message. OnConnectedToServer is registered without a
    // parameter type, so its events are recorded with argument 0; the others carry an int such as
    // a player number or an error code.
    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnServerInitialized, &Hear<&kOnServerInitialized>, kIntMessageParameter);
        RegisterMessageHandler(kClassID, kOnPlayerConnected, &Hear<&kOnPlayerConnected>, kIntMessageParameter);
        RegisterMessageHandler(kClassID, kOnConnectedToServer, &Hear<&kOnConnectedToServer>);
        RegisterMessageHandler(kClassID, kOnPlayerDisconnected, &Hear<&kOnPlayerDisconnected>, kIntMessageParameter);
        RegisterMessageHandler(kClassID, kOnDisconnectedFromServer, &Hear<&kOnDisconnectedFromServer>,
                               kIntMessageParameter);
        RegisterMessageHandler(kClassID, kOnFailedToConnect, &Hear<&kOnFailedToConnect>, kIntMessageParameter);
    }

private:
    // The message is a template argument because nothing Hear reads from its call arguments tells
    // which message came; each instantiation is a distinct function that knows its own name.
    template <MessageIdentifier* Message> static void Hear(Object*, int, MessageData& data)
    {
        // The parameter type is tested before GetInt, as not every message carries an int. The
        // manager is read from the global slot at this moment, so the attribution is only as good
        // as the last Use or Pump.
        const HeardEvent event{Message->messageName, data.type == kIntMessageParameter ? data.GetInt() : 0,
                               GetNetworkManager()};
        // Recorded before the handler runs, so a handler already finds its own event in Heard().
        // The handler gets the local copy, which stays valid even if the vector grows meanwhile.
        Heard().push_back(event);
        if (WhileHearing())
            WhileHearing()(event);
    }
};

// The constant exists for its initializer: the registration runs during static initialization,
// ahead of the tests, and SetUp can then ask for "NetworkListener" by name.
const int kNetworkListenerRegistered = AddTestClass<NetworkListener, &NetworkListener::InitializeClass>();

netkit::PeerAddress Loopback(int port)
{
    return netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(port));
}

// A port on which nothing listens.
int ClosedPort()
{
    // Opening on port 0 lets the system pick a free port. The socket is local to this function, so
    // what the caller gets is a number that was free a moment ago, not a reservation.
    netkit::UdpSocket socket;
    EXPECT_TRUE(socket.Open(0));
    return socket.LocalPort();
}

// Takes the bytes by value and moves them in, so the packet owns its data and the caller's buffer
// need not outlive it. Tests pass such packets straight to ProcessPacket, past the socket and the
// kit.
netkit::Packet MakePacket(std::vector<std::uint8_t> bytes, netkit::PeerAddress from)
{
    netkit::Packet packet;
    packet.bytes = std::move(bytes);
    packet.systemAddress = from;
    return packet;
}

// Managers on one virtual clock, each with its own manual-mode peer on
// 127.0.0.1, pumped in turn; the pumped one is the manager GetNetworkManager
// returns. The parameter is the share of datagrams every peer drops.
class NetworkManagerTest : public ::testing::TestWithParam<double>
{
protected:
    // The order matters. The slot's old content is saved before anything replaces it, and the
    // factory and the wall clock are installed before the first MakeManager, which asks its
    // manager for the peer right away.
    void SetUp() override
    {
        m_PreviousManager = GetGlobalManager(kNetworkManagerSlot);
        Heard().clear();
        WhileHearing() = nullptr;
        // The peers read their time from now, so timeouts and resends pass as fast as the test
        // steps. The lambdas hold this fixture's pointer, which is why TearDown has to take both
        // hooks out again.
        NetworkManager::SetPeerFactory([this] { return netkit::Peer::Create({true, [this] { return now; }}); });
        NetworkManager::SetWallClock([this] { return wallSeconds; });
        server = MakeManager();
        client = MakeManager();
        // One listener serves all managers; which of them an event belongs to follows from the
        // slot and not from the object that heard it.
        listener = &CreateGameObject("Listener", {"NetworkListener"});
    }

    void TearDown() override
    {
        // Goes first, because the test body has returned and the locals its handler captured are
        // gone, while the destruction below still runs engine code.
        WhileHearing() = nullptr;
        // Viewed objects go before the managers whose lists their views joined. A test may already
        // have destroyed some of them; their PPtr then resolves to null and is skipped.
        for (const PPtr<GameObject>& gameObject : made)
            if (gameObject.Resolve() != nullptr)
                DestroyObjectImmediately(gameObject.Resolve());
        DestroyObjectImmediately(listener);
        for (NetworkManager* manager : managers)
            DestroySingleObject(manager);
        // The managers are gone by now, so nothing is left to call the lambdas that capture this
        // fixture.
        NetworkManager::SetPeerFactory(nullptr);
        NetworkManager::SetWallClock(nullptr);
        SetGlobalManager(kNetworkManagerSlot, m_PreviousManager);
    }

    // Makes a manager and adds it to the list that Step pumps and TearDown destroys, so a test
    // never deletes one itself. Creation order is also pump order: server, client, then any the
    // test adds.
    NetworkManager* MakeManager()
    {
        NetworkManager* manager = NewTestObject<NetworkManager>();
        // Level 2 lets verbose lines through, and many tests check for exactly those.
        manager->SetDebugLevel(2);
        // The seed follows the index, 7 for the server, 8 for the client, 9 for the next, so each
        // peer has a drop pattern of its own that repeats from run to run.
        manager->GetPeer().SetFaultInjection({std::uint32_t(managers.size() + 7), GetParam()});
        managers.push_back(manager);
        return manager;
    }

    // The manager whose events the listener attributes to it.
    static void Use(NetworkManager& manager) { SetGlobalManager(kNetworkManagerSlot, &manager); }

    // The slot is set first so that events raised in either call are booked to this manager. The
    // kit handles its datagrams before NetworkUpdate fetches the resulting packets. The manager
    // stays in the slot afterwards.
    void Pump(NetworkManager& manager)
    {
        Use(manager);
        manager.GetPeer().Pump();
        manager.NetworkUpdate();
    }

    // Moves the clock once and then pumps each manager at that same instant. An empty list means
    // all managers; naming some leaves the others silent, as if their processes hung. The wall
    // clock does not move here.
    void Step(std::int64_t ms = 10, std::vector<NetworkManager*> pumped = {})
    {
        now += ms;
        for (NetworkManager* manager : pumped.empty() ? managers : pumped)
            Pump(*manager);
    }

    // Steps 10 ms at a time until the condition holds. It is tested before each step, so one that
    // already holds costs no time, and once more at the end for the result; it must bear being
    // called repeatedly. The default of 3000 steps is a limit of 30 virtual seconds.
    bool StepUntil(const std::function<bool()>& condition, std::vector<NetworkManager*> pumped = {},
                   int maxSteps = 3000)
    {
        for (int step = 0; step < maxSteps && !condition(); ++step)
            Step(10, pumped);
        return condition();
    }

    // Starts the server on port 0, so the system chooses and parallel runs do not collide; the
    // real port is returned. Use comes first because OnServerInitialized can be raised inside the
    // call. On a server that already runs, this starts it afresh.
    int StartServer(int connections = 4)
    {
        Use(*server);
        EXPECT_EQ(server->InitializeServer(connections, 0, false), 0);
        return server->GetInternalPort();
    }

    // Waits for both ends, because they get there at different times: the joining side must have
    // been welcomed and the server must list its address as a player. The result is false if
    // either is still missing after 30 virtual seconds, so callers assert it.
    bool ConnectClient(NetworkManager& joining, const std::string& password = "")
    {
        EXPECT_EQ(joining.Connect("127.0.0.1", server->GetInternalPort(), 0, password), 0);
        return StepUntil([&] { return joining.IsClient() && server->GetPlayerFromAddress(Own(joining)) != -1; });
    }

    // A view that joins the peer's lists.
    NetworkView& MakeView(NetworkManager& peer)
    {
        // The peer has to be in the slot before the object is created, since the new view joins
        // the lists of the manager found there. The object is noted in made so that TearDown
        // destroys it.
        Use(peer);
        GameObject& gameObject = CreateGameObject("Viewed", {"Transform", "NetworkView"});
        made.push_back(&gameObject);
        return *gameObject.QueryComponent<NetworkView>();
    }

    // The address under which other peers on this machine see the manager. It is usable only while
    // the manager's peer is active, as the internal port reads 0 after a disconnect.
    static netkit::PeerAddress Own(NetworkManager& manager) { return Loopback(manager.GetInternalPort()); }

    // Returns copies in order of arrival, so the result stays valid while further events come in,
    // and its size tells how often the event was heard.
    std::vector<HeardEvent> HeardBy(NetworkManager* manager, const std::string& message) const
    {
        std::vector<HeardEvent> found;
        for (const HeardEvent& event : Heard())
            if (event.manager == manager && event.message == message)
                found.push_back(event);
        return found;
    }

    bool HasHeard(NetworkManager* manager, const std::string& message, int argument) const
    {
        for (const HeardEvent& event : HeardBy(manager, message))
            if (event.argument == argument)
                return true;
        return false;
    }

    // Kit time in milliseconds, moved by Step alone.
    std::int64_t now = 1'000'000;
    // Wall time in seconds, a clock apart from now. It moves only when a test adds to it, so a
    // wait measured on it does not expire however many steps are taken.
    std::int64_t wallSeconds = 1'700'000'000;
    std::vector<NetworkManager*> managers;
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    GameObject* listener = nullptr;
    std::vector<PPtr<GameObject>> made;
    // Collects for the whole test, so Contains is also satisfied by a line from an earlier part.
    // Tests that need to look at new lines only open a second capture in a narrower scope.
    LogCapture log;

private:
    Object* m_PreviousManager = nullptr;
};

TEST_P(NetworkManagerTest, ServiceAddressesAsTextsAndPorts)
{
    EXPECT_EQ(client->GetFacilitatorPort(), 50005);
    EXPECT_EQ(client->GetProxyPort(), 10746);
    EXPECT_EQ(client->GetTesterPort(), 10737);

    EXPECT_TRUE(client->SetFacilitatorText("10.1.2.3"));
    EXPECT_EQ(client->GetFacilitatorText(), "10.1.2.3:50005") << "the port is kept";
    EXPECT_TRUE(client->SetFacilitatorText("10.1.2.4:6000"));
    EXPECT_EQ(client->GetFacilitatorText(), "10.1.2.4:6000");
    // Three octets do not make an address. The address and the port set just before both have to
    // survive the refusal.
    EXPECT_FALSE(client->SetFacilitatorText("10.1.2"));
    EXPECT_EQ(client->GetFacilitatorText(), "10.1.2.4:6000") << "a bad text changes nothing";
    client->SetFacilitatorPort(7000);
    EXPECT_EQ(client->GetFacilitatorText(), "10.1.2.4:7000");

    EXPECT_TRUE(client->SetProxyIP("10.0.0.9"));
    client->SetProxyPort(65536 + 80);
    EXPECT_EQ(client->GetProxyAddress(), (netkit::PeerAddress{0x0A000009, 80})) << "an unsigned 16-bit port";
    EXPECT_EQ(client->GetProxyIP(), "10.0.0.9");

    // The tester does not exist until an address is set for it; setting the port later then
    // changes the address of the one already made.
    EXPECT_EQ(client->GetConnectionTester(), nullptr);
    EXPECT_TRUE(client->SetTesterIP("127.0.0.1"));
    ASSERT_NE(client->GetConnectionTester(), nullptr) << "made by the first setting";
    client->SetTesterPort(1237);
    EXPECT_EQ(client->GetTesterAddress(), Loopback(1237));
    EXPECT_EQ(client->GetTesterIP(), "127.0.0.1");
    EXPECT_EQ(client->GetTesterStatus(), -1);
}

TEST_P(NetworkManagerTest, ServerStartsOnceOnAPort)
{
    const int port = StartServer();
    EXPECT_TRUE(log.Contains("Running as server. Player ID is 0."));
    EXPECT_EQ(server->GetPeerType(), kServer);
    EXPECT_EQ(server->GetPlayerID(), 0);
    EXPECT_EQ(server->GetGlobalSendingMask(), 0xFFFFFFFFu);
    // Exactly one event, and already there without a single step: the start is announced from
    // within InitializeServer.
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Heard()[0].message, "OnServerInitialized");
    EXPECT_EQ(Heard()[0].argument, 0);
    // Batch 0 covers the IDs 0 to 49, yet the first one given out is 1.
    EXPECT_EQ(server->GetViewIDAllocator().Allocate(), NetworkViewID::Allocated(1)) << "batch 0 is the server's";

    NetworkManager* second = MakeManager();
    // The first server still holds this port, so the second cannot open its socket. It must report
    // that and remain disconnected instead of ending up half started.
    EXPECT_EQ(second->InitializeServer(4, port, false), kCreateSocketOrThreadFailure);
    EXPECT_TRUE(log.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    EXPECT_EQ(second->GetPeerType(), kDisconnected);
}

TEST_P(NetworkManagerTest, ClientIsAPlayerOnlyOnceWelcomed)
{
    StartServer();
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetInternalPort(), 0, ""), 0);
    EXPECT_TRUE(log.Contains("Running as client. No player ID set yet."));
    bool welcomedTooEarly = false;
    // The condition also watches the path to success: at each step it notes whether the manager
    // had already left the disconnected state without being a client yet. Looking only at the end
    // would miss such a transient state.
    ASSERT_TRUE(StepUntil([&] {
        welcomedTooEarly |= client->GetPeerType() != kDisconnected && !client->IsClient();
        return client->IsClient();
    }));
    EXPECT_FALSE(welcomedTooEarly);
    EXPECT_EQ(client->GetPeerType(), kClient);
    EXPECT_EQ(client->GetPlayerID(), 1);
    EXPECT_TRUE(log.Contains("Set player ID to 1\n"));
    EXPECT_EQ(HeardBy(client, "OnConnectedToServer").size(), 1u);
    EXPECT_TRUE(HasHeard(server, "OnPlayerConnected", 1));
    EXPECT_TRUE(log.Contains("Network protocol version 1 connected"));
    // Two batches, because a new player gets enough to cover the minimum of 100 allocatable IDs: 2
    // times 50.
    EXPECT_TRUE(log.Contains("Allocated 2 batches of size 50 for player 1"));
    EXPECT_TRUE(log.Contains("Sent initalization to player 1"));

    // The welcome's batches 1 and 2 are the client's, on both sides.
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(client->GetViewIDAllocator().GetBatchSize(), 50);
    // The index is the batch and the value its owner: batch 0 belongs to the server, 1 and 2 to
    // player 1.
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{0, 1, 1}));
    // Batch n starts at n times 50, so the client's first ID comes from batch 1 and is 50.
    EXPECT_EQ(client->GetViewIDAllocator().Allocate(), NetworkViewID::Allocated(50));

    // A client knows a single player, the server, whose number is 0. The server in turn lists only
    // the players that joined and not itself.
    EXPECT_EQ(client->GetConnectedPlayers(), std::vector<int>{0});
    EXPECT_EQ(client->GetPort(0), server->GetInternalPort());
    EXPECT_EQ(server->GetConnectedPlayers(), std::vector<int>{1});
    EXPECT_EQ(server->GetIPAddress(1), "127.0.0.1");
    EXPECT_EQ(server->GetPort(1), client->GetInternalPort());
    EXPECT_EQ(server->GetGUID(1), client->GetOwnGUID());
    EXPECT_GE(server->GetLastPing(1), 0);
    EXPECT_EQ(server->GetAveragePing(1), server->GetLastPing(1));
}

TEST_P(NetworkManagerTest, PlayersAreNumberedInConnectionOrderPerServer)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // Seen from inside the event, since the entry is gone once the server's player list is empty.
    // A script must still be able to look up the departing player while it is told of him.
    bool entryPresentWhenAnnounced = false;
    WhileHearing() = [&](const HeardEvent& event) {
        if (event.message == "OnPlayerDisconnected") {
            const NetworkPlayerEntry* entry = server->GetPlayerEntry(event.argument);
            entryPresentWhenAnnounced = entry != nullptr && entry->disconnected;
        }
    };
    // Taken before the disconnect, because afterwards the client's internal port is 0 and the
    // address in the server's log line could no longer be built.
    const std::string clientAddress = Own(*client).ToString();
    Use(*client);
    // The client hears of its own disconnect within the call, with code 19; the server learns of
    // it only through the steps that follow. Where a test goes on to wait for the server to
    // notice, it passes 200 here and not 0.
    client->Disconnect(200, true);
    EXPECT_TRUE(HasHeard(client, "OnDisconnectedFromServer", 19));
    ASSERT_TRUE(StepUntil([&] { return server->GetConnectedPlayers().empty(); }));
    EXPECT_TRUE(entryPresentWhenAnnounced);
    EXPECT_TRUE(HasHeard(server, "OnPlayerDisconnected", 1));
    EXPECT_TRUE(log.Contains("A client has disconnected from this server. Player ID 1, IP " + clientAddress));

    NetworkManager* second = MakeManager();
    ASSERT_TRUE(ConnectClient(*second));
    EXPECT_EQ(second->GetPlayerID(), 2) << "a departed player's number is not reused";
    // Two kinds of number with different rules: player numbers only grow while a server runs, here
    // from 1 to 2, while the freed scope index 0 goes to the next player.
    EXPECT_EQ(server->GetPlayerEntry(2)->scopeIndex, 0) << "but his scope index is";

    // Starting again on the same manager begins a new session, so the numbering restarts although
    // player 2 was connected to the previous one.
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    EXPECT_EQ(client->GetPlayerID(), 1) << "a new server counts from 1 again";
}

TEST_P(NetworkManagerTest, ClientLosingTheServerIsLeftIdle)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // Only the client is pumped, so the server never answers and the connection runs into its
    // timeout. 5000 steps allow 50 virtual seconds for that. The code is 20, where a disconnect of
    // the client's own making gives 19.
    ASSERT_TRUE(StepUntil([&] { return HasHeard(client, "OnDisconnectedFromServer", 20); }, {client}, 5000));
    EXPECT_TRUE(log.Contains("The server has disconnected from the client. Most likely the server has shut down."));
    EXPECT_TRUE(client->GetConnectedPlayers().empty());
    EXPECT_EQ(client->GetPeerType(), kDisconnected);
}

TEST_P(NetworkManagerTest, DisconnectLeavesTheIdleState)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // The prefix and the stopped queue are set away from their idle values, so the checks below
    // show that the disconnect resets them and did not merely find them so.
    client->SetLevelPrefix(3);
    client->SetMessageQueueRunning(false);
    client->Disconnect(0, true);
    EXPECT_EQ(client->GetPeerType(), kDisconnected);
    EXPECT_EQ(client->GetPlayerID(), -1);
    EXPECT_TRUE(client->GetConnectedPlayers().empty());
    EXPECT_TRUE(client->GetServerAddress().IsUnassigned());
    // -1 marks that nothing has been sent in this session; 0 would be a valid time.
    EXPECT_FLOAT_EQ(client->GetLastSendTime(), -1.0f);
    EXPECT_EQ(client->GetGlobalSendingMask(), 0u);
    EXPECT_EQ(client->GetLevelPrefix(), 0);
    EXPECT_TRUE(client->GetMessageQueueRunning());
    EXPECT_FALSE(client->GetPeer().IsActive());
    EXPECT_EQ(client->GetInternalPort(), 0);
}

TEST_P(NetworkManagerTest, ConnectResetsThePasswordButServerStartKeepsIt)
{
    client->SetIncomingPassword("client secret");
    // A port without a listener is enough, because the password is dropped when the attempt starts
    // and not when it succeeds.
    ASSERT_EQ(client->Connect("127.0.0.1", ClosedPort(), 0, ""), 0);
    EXPECT_EQ(client->GetIncomingPassword(), "");

    server->SetIncomingPassword("sesame");
    StartServer();
    EXPECT_EQ(server->GetIncomingPassword(), "sesame");
    ASSERT_TRUE(ConnectClient(*client, "sesame"));

    // A second connect drops the first connection before it starts.
    Use(*client);
    // The event is checked without a step in between, so the old connection must be closed inside
    // this call and not on a later update.
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetInternalPort(), 0, "sesame"), 0);
    EXPECT_TRUE(HasHeard(client, "OnDisconnectedFromServer", 19));
    EXPECT_EQ(client->GetPeerType(), kDisconnected);
    // The exact list {2} asks for two things at once: player 1 has left the server's list and the
    // same client has come back under a new number.
    ASSERT_TRUE(StepUntil([&] { return client->IsClient() && server->GetConnectedPlayers() == std::vector<int>{2}; }));
}

TEST_P(NetworkManagerTest, RefusedConnectionsReportTheirCodeAndText)
{
    // One row per way to be refused. arrange runs when the row's turn comes and not when the table
    // is built, as the rows set up the same server in different ways.
    struct Case {
        const char* name;
        std::function<int()> arrange;  // the port to connect to
        std::string password;
        int code;
        std::string text;
    };
    const Case cases[] = {
        {"wrong password",
         [&] {
             server->SetIncomingPassword("sesame");
             return StartServer();
         },
         "guess", 23,
         "The remote system is using a password and has refused our connection because we did not set the correct "
         "password."},
        {"no listener", [&] { return ClosedPort(); }, "", 15,
         "The connection request to 127.0.0.1:%d failed. Are you sure the server can be connected to?"},
        {"full server", [&] { return StartServer(0); }, "", 18,
         "The system we attempted to connect to is not accepting new connections."},
    };
    for (const Case& c : cases) {
        // The same client fails in each round, so the failure of the round before would otherwise
        // end the wait at once.
        Heard().clear();
        const int port = c.arrange();
        ASSERT_EQ(client->Connect("127.0.0.1", port, 0, c.password), 0) << c.name;
        // 5000 steps, since nobody refuses the attempt in the case without a listener: it has to
        // run out of time by itself.
        EXPECT_TRUE(StepUntil([&] { return !HeardBy(client, "OnFailedToConnect").empty(); }, {}, 5000)) << c.name;
        EXPECT_TRUE(HasHeard(client, "OnFailedToConnect", c.code)) << c.name;
        char text[512];
        // Only the text for the missing listener contains %d. For the others the port is a surplus
        // argument, which the formatting functions evaluate and ignore.
        std::snprintf(text, sizeof text, c.text.c_str(), port);
        EXPECT_TRUE(log.Contains(text)) << c.name;
        EXPECT_EQ(client->GetPeerType(), kDisconnected) << c.name;
        server->Disconnect(0, true);
    }
}

TEST_P(NetworkManagerTest, ConnectingAgainWhileConnectedIsRefusedByTheKit)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // Goes to the kit's peer directly, because the manager's own Connect would first drop the
    // existing connection and never reach this refusal. The kit accepts the call; the refusal
    // comes out of the next pump as event 16.
    ASSERT_TRUE(client->GetPeer().Connect("127.0.0.1", std::uint16_t(server->GetInternalPort()), nullptr, 0));
    Step();
    EXPECT_TRUE(HasHeard(client, "OnFailedToConnect", 16));
    EXPECT_TRUE(log.Contains("Failed to connect to 127.0.0.1:" + std::to_string(server->GetInternalPort()) +
                             " because this system is already connected. This can occur when the network connection "
                             "is disconnected too quickly for the remote system to receive the disconnect "
                             "notification, for example when using Network.Disconnect(0)."));
}

TEST_P(NetworkManagerTest, AddressListConnectsToTheFirstToAnswer)
{
    const std::vector<std::string> none;
    // An empty list is rejected at once with an error code, before any address is tried.
    EXPECT_EQ(client->ConnectToAddressList(none, 1, 0, ""), kEmptyConnectTarget);
    EXPECT_TRUE(log.Contains("Empty host IP list given in Connect\n"));

    // A broadcast address is refused by the system: it never answers.
    const int port = StartServer();
    // The address that can answer stands last, behind one that cannot be reached and an empty
    // text, so the order in the list does not decide and the useless entries must not end the
    // attempt.
    ASSERT_EQ(client->ConnectToAddressList({"255.255.255.255", "", "127.0.0.1"}, port, 0, ""), 0);
    ASSERT_TRUE(StepUntil([&] { return client->IsClient(); }));
    EXPECT_TRUE(log.Contains("Received pong from 127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(client->GetPort(0), port);
    EXPECT_TRUE(HeardBy(client, "OnFailedToConnect").empty());
}

TEST_P(NetworkManagerTest, AddressListWithNoAnswerFailsAfterFiveSeconds)
{
    // Nothing answers at either address. The limit is measured on the wall clock: after 5 seconds
    // the attempt still waits, as the elapsed time has to exceed 5, and at 6 it fails.
    ASSERT_EQ(client->ConnectToAddressList({"127.0.0.1", "127.0.0.2"}, ClosedPort(), 0, ""), 0);
    wallSeconds += 5;
    Step();
    EXPECT_TRUE(HeardBy(client, "OnFailedToConnect").empty()) << "5 s is not more than 5 s";
    wallSeconds += 1;
    Step();
    EXPECT_TRUE(log.Contains("Unable to connect internally to NAT target(s), no response."));
    EXPECT_TRUE(HasHeard(client, "OnFailedToConnect", kInternalDirectConnectFailed));
    // One more step after the failure: the attempt has to be over by then, or the event would be
    // raised again on each update.
    Step();
    EXPECT_EQ(HeardBy(client, "OnFailedToConnect").size(), 1u);
}

TEST_P(NetworkManagerTest, AddressListOfOneReportsWhatConnectReturned)
{
    // Holds its port for the whole test, and the client is told to use that very port as its local
    // one. The socket therefore cannot be opened, and with a single address this error is the
    // return value and not a later event.
    netkit::UdpSocket taken;
    ASSERT_TRUE(taken.Open(0));
    EXPECT_EQ(client->ConnectToAddressList({"127.0.0.1"}, 1, taken.LocalPort(), ""), kCreateSocketOrThreadFailure);
    EXPECT_TRUE(log.Contains("Failed to initialize network connection before connecting."));
}

TEST_P(NetworkManagerTest, PacketsWaitInTheKitWhileTheQueueIsStopped)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    client->SetMessageQueueRunning(false);
    // The manager has no handler for the ids 200 to 202, so each leaves an "Unhandled message"
    // line once it is processed. That makes the moment and the order of processing visible in the
    // log.
    for (const std::uint8_t id : {200, 201, 202}) {
        const std::uint8_t message[] = {id, 0};
        ASSERT_TRUE(server->GetPeer().Send(message, sizeof message, netkit::Priority::High,
                                           netkit::Reliability::ReliableOrdered, 0, Own(*client), false));
    }
    // 100 steps are one virtual second, time for the messages to reach the client's kit even if
    // some datagrams are dropped and sent again.
    for (int i = 0; i < 100; ++i)
        Step();
    const std::string from = Loopback(server->GetInternalPort()).ToString();
    EXPECT_FALSE(log.Contains("Unhandled message 200 from " + from));
    client->SetMessageQueueRunning(true);
    // A single pump has to work off the whole backlog, with no step that would let further
    // datagrams travel.
    Pump(*client);
    std::vector<std::string> unhandled;
    for (const std::string& message : log.Messages())
        if (message.rfind("Unhandled message", 0) == 0)
            unhandled.push_back(message);
    // Comparing the full list shows that the three came out in the order sent and each just once,
    // also when datagrams were lost.
    EXPECT_EQ(unhandled, (std::vector<std::string>{"Unhandled message 200 from " + from,
                                                   "Unhandled message 201 from " + from,
                                                   "Unhandled message 202 from " + from}));
}

TEST_P(NetworkManagerTest, HandlerStoppingTheQueueStopsTheFetchingAtOnce)
{
    StartServer();
    // The server's next message follows the welcome on the same ordered channel.
    WhileHearing() = [&](const HeardEvent& event) {
        // The server sends its extra message while it announces the player, so the message can
        // already lie in the client's kit when the client handles the welcome.
        if (event.message == "OnPlayerConnected") {
            const std::uint8_t message[] = {200, 0};
            server->GetPeer().Send(message, sizeof message, netkit::Priority::High,
                                   netkit::Reliability::ReliableOrdered, 0, Own(*client), false);
        }
        // Stops the queue in the middle of the client's fetching. The flag has to be looked at
        // before each packet: if it were read just once per update, message 200 could still be
        // processed in the same round.
        if (event.message == "OnConnectedToServer")
            client->SetMessageQueueRunning(false);
    };
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetInternalPort(), 0, ""), 0);
    ASSERT_TRUE(StepUntil([&] { return client->IsClient(); }));
    for (int i = 0; i < 100; ++i)
        Step();
    const std::string unhandled = "Unhandled message 200 from " + Loopback(server->GetInternalPort()).ToString();
    EXPECT_FALSE(log.Contains(unhandled));
    client->SetMessageQueueRunning(true);
    Pump(*client);
    EXPECT_TRUE(log.Contains(unhandled));
}

TEST_P(NetworkManagerTest, SendRateIsCheckedOncePerFrameAgainstRealTime)
{
    // Real time comes from this clock alone here; the steps that connect the client move now but
    // not this, so the times of sending are exact.
    ManualClock clock;
    TimeManager* time = NewTestObject<TimeManager>();
    time->SetClock(&clock);
    // Reset after the manual clock is in place, so that the realtime count starts from that clock.
    time->ResetTime();
    Object* previousTime = GetGlobalManager(kTimeManagerSlot);
    SetGlobalManager(kTimeManagerSlot, time);

    StartServer();
    const float start = float(time->GetRealtimeSinceStartup());
    Pump(*server);
    EXPECT_FLOAT_EQ(server->GetLastSendTime(), -1.0f) << "nothing is sent while no player is connected";
    ASSERT_TRUE(ConnectClient(*client));
    struct Frame {
        double advance;
        float expected;  // seconds after start
    };
    server->SetSendRate(15);
    // A rate of 15 means an interval of about 0.067 s. Traced: at 0 it sends; at 0.03 it is too
    // early; at 0.07 it sends; at 0.13 only 0.06 has passed; at 0.14, 0.07 has passed and it sends
    // again. The interval counts from the last actual sending, not from a fixed grid.
    const Frame frames[] = {{0.0, 0.0f}, {0.03, 0.0f}, {0.04, 0.07f}, {0.06, 0.07f}, {0.01, 0.14f}};
    for (const Frame& frame : frames) {
        clock.now += frame.advance;
        Pump(*server);
        EXPECT_NEAR(server->GetLastSendTime(), start + frame.expected, 1e-3);
    }
    server->SetSendRate(0);
    clock.now += 1000.0;
    Pump(*server);
    EXPECT_NEAR(server->GetLastSendTime(), start + 0.14f, 1e-3) << "a rate of 0 never sends";

    // The slot is restored before the object is destroyed, so it never points to a dead time
    // manager.
    SetGlobalManager(kTimeManagerSlot, previousTime);
    DestroySingleObject(time);
}

TEST_P(NetworkManagerTest, GroupMasks)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    const netkit::PeerAddress player = Own(*client);
    // With three arguments the call changes one player's mask; with two, as further down, it
    // changes the global mask. The two are kept apart.
    server->SetSendingEnabled(1, 3, false);
    EXPECT_TRUE(log.Contains("Disabling sending group 3 for player 1"));
    EXPECT_FALSE(server->MaySendGroup(player, 3));
    EXPECT_TRUE(server->MaySendGroup(player, 4));
    server->SetSendingEnabled(1, 3, true);
    EXPECT_TRUE(log.Contains("Enabling sending group 3 for player 1"));
    EXPECT_TRUE(server->MaySendGroup(player, 3));

    // The masks have 32 bits, for the groups 0 to 31. A group beyond that is ignored when set, so
    // the global mask keeps all its bits, and it is answered with no when asked.
    server->SetSendingEnabled(1, 40, true);
    server->SetSendingEnabled(40, true);
    EXPECT_FALSE(server->MaySendGroup(player, 40)) << "group 40 has no bit";
    EXPECT_EQ(server->GetGlobalSendingMask(), 0xFFFFFFFFu);
    server->SetSendingEnabled(5, false);
    EXPECT_EQ(server->GetGlobalSendingMask(), ~(1u << 5));

    // Sending and receiving have separate masks per player: closing group 0 for receiving leaves
    // group 1 open.
    server->SetReceivingEnabled(1, 0, false);
    EXPECT_FALSE(server->MayReceiveGroup(player, 0));
    EXPECT_TRUE(server->MayReceiveGroup(player, 1));

    // Player 9 does not exist. The setters log this and change nothing, and an unknown address may
    // not send in any group asked for.
    server->SetSendingEnabled(9, 3, false);
    EXPECT_TRUE(log.Contains("SetSendingEnabled failed because the player is not connected."));
    server->SetReceivingEnabled(9, 3, false);
    EXPECT_TRUE(log.Contains("SetReceivingEnabled failed because the player is not connected."));
    EXPECT_FALSE(server->MaySendGroup(Loopback(1), 0));
    EXPECT_TRUE(log.Contains("NetworkPlayer instance not found for address 127.0.0.1:1, probably not connected"));

    server->SetMaxConnections(-1);
    EXPECT_EQ(server->GetMaxConnections(), 1) << "-1 stands for the players connected now";
}

TEST_P(NetworkManagerTest, NeutralAnswersForUnknownPlayersAndInactivePeers)
{
    EXPECT_EQ(client->GetIPAddress(5), "");
    EXPECT_EQ(client->GetPort(5), 0);
    EXPECT_EQ(client->GetGUID(5), "0");
    EXPECT_EQ(client->GetLastPing(5), -1);
    EXPECT_EQ(client->GetInternalPort(), 0);
    // now starts at 1,000,000 ms and no step has been taken, which gives 1000 seconds.
    EXPECT_DOUBLE_EQ(client->GetTime(), 1000.0) << "the kit's milliseconds in seconds";
    EXPECT_EQ(client->GetPlayerFromAddress(Loopback(5)), -1);
    EXPECT_TRUE(client->GetAddressFromPlayer(5).IsUnassigned());

    client->CloseConnection(5, true);
    EXPECT_TRUE(log.Contains("Couldn't close connection because the player is not connected."));
    StartServer();
    server->InitializeSecurity();
    EXPECT_TRUE(log.Contains("You may not be connected when initializing security layer."));
    EXPECT_EQ(server->GetIPAddress(-2), "") << "without the proxy -2 is no player";

    // Behind the relay the server's own address is the proxy's, and scripts
    // hear of the start only when the relay answers.
    server->Disconnect(0, true);
    // The first start has left its OnServerInitialized in the record; without clearing it the
    // check for silence below would see that one.
    Heard().clear();
    Use(*server);
    server->SetUseProxy(true);
    // Nothing listens on the relay's port, so the server stays in the state between its own start
    // and the relay's answer, which is the state examined here.
    server->SetProxyAddress(Loopback(ClosedPort()));
    StartServer();
    EXPECT_TRUE(HeardBy(server, "OnServerInitialized").empty());
    EXPECT_EQ(server->GetIPAddress(-2), "127.0.0.1");
    EXPECT_EQ(server->GetPort(-2), 0) << "no relayed port yet";
}

TEST_P(NetworkManagerTest, DebugLevelGatesTheManagersLines)
{
    struct Case {
        int level;
        std::size_t lines;  // of one error, one informational and one verbose line
    };
    // Each level adds one kind of line: -1 lets none through, 0 errors, 1 also informational
    // lines, 2 also verbose ones.
    for (const Case c : {Case{-1, 0}, Case{0, 1}, Case{1, 2}, Case{2, 3}}) {
        // A fresh capture per round, so that Count covers just the three calls below.
        LogCapture capture;
        client->SetDebugLevel(c.level);
        client->ErrorLog(__FILE__, __LINE__, "error %d", c.level);
        client->InfoLog(__FILE__, __LINE__, "info %d", c.level);
        client->VerboseLog(__FILE__, __LINE__, "verbose %d", c.level);
        EXPECT_EQ(capture.Count(), c.lines) << "level " << c.level;
    }
}

TEST_P(NetworkManagerTest, DispatchOfHandMadePackets)
{
    const netkit::PeerAddress from = Loopback(4000);
    // Nine bytes: the id 27 and eight more. A packet that begins with 27 is routed by the byte at
    // index 9, which is missing here, so it is reported as message 27 itself and nothing is read
    // past the end.
    netkit::Packet stamped = MakePacket({27, 0, 0, 0, 0, 0, 0, 0, 0}, from);
    client->ProcessPacket(stamped);
    EXPECT_TRUE(log.Contains("Unhandled message 27 from 127.0.0.1:4000"));
    // With a tenth byte there is something to route by. It is 1, and that id is dropped without a
    // word, so the log must not grow.
    netkit::Packet stampedLonger = MakePacket({27, 0, 0, 0, 0, 0, 0, 0, 0, 1}, from);
    const std::size_t before = log.Count();
    client->ProcessPacket(stampedLonger);
    EXPECT_EQ(log.Count(), before) << "routed by byte 9: id 1 is ignored";

    // The client was never started as a server, so this id reaches the branch that only reports
    // the mismatch and admits nobody.
    netkit::Packet incoming = MakePacket({netkit::ID_NEW_INCOMING_CONNECTION}, from);
    client->ProcessPacket(incoming);
    EXPECT_TRUE(log.Contains("New incoming connection but not a server."));

    netkit::Packet tampered = MakePacket({netkit::ID_MODIFIED_PACKET}, from);
    client->ProcessPacket(tampered);
    EXPECT_TRUE(log.Contains("A packet has been tampered with in transit."));
}

TEST_P(NetworkManagerTest, WelcomeAnnouncingMoreBatchesThanItHoldsKeepsThoseRead)
{
    netkit::BitStream welcome;
    welcome.Write(std::uint8_t(kClientWelcomeMessage));
    for (const std::int32_t word : {1, 0, 1, 50})
        welcome.Write(word);
    // The count claims 4,294,967,295 batches while just two numbers follow. Reading has to end
    // with the data: trusting the count would mean a huge allocation or an endless loop.
    welcome.Write(std::uint32_t(0xFFFFFFFFu));
    welcome.Write(std::uint32_t(1));
    welcome.Write(std::uint32_t(2));
    // The braces hold two pointers, so the vector is built from the range between them and copies
    // the stream's bytes.
    netkit::Packet packet = MakePacket({welcome.GetData(), welcome.GetData() + welcome.GetNumberOfBytesUsed()},
                                       Loopback(4000));
    client->ProcessPacket(packet);
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(log.Contains("The welcome from 127.0.0.1:4000 holds 2 of the 4294967295 view ID batches it announces"));
    // The shortfall is logged but does not spoil the welcome: the rest of it takes effect and the
    // manager becomes a client.
    EXPECT_EQ(client->GetPeerType(), kClient);
    EXPECT_EQ(client->GetPlayerID(), 1);

    // A welcome sent to a server changes nothing.
    StartServer();
    // The same packet, now at a manager that runs as a server. If the role were not checked, it
    // would turn into a client.
    server->ProcessPacket(packet);
    EXPECT_EQ(server->GetPeerType(), kServer);
    EXPECT_TRUE(server->GetConnectedPlayers().empty());
}

TEST_P(NetworkManagerTest, RepeatedClientInitDoesNotMakeASecondPlayer)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // Builds the message by which a client asks to join and hands it to the server under the
    // address of a player already listed. The address is what reveals the repetition; without that
    // check one connection would hold two player numbers.
    netkit::BitStream init;
    ClientInit{}.Write(init);
    netkit::Packet again = MakePacket({init.GetData(), init.GetData() + init.GetNumberOfBytesUsed()}, Own(*client));
    server->ProcessPacket(again);
    EXPECT_EQ(server->GetConnectedPlayers(), std::vector<int>{1});
    EXPECT_TRUE(log.Contains("Ignoring a repeated client initialization from " + Own(*client).ToString()));
}

// Any id with any bytes, on a server with a player and on an idle peer.
TEST_P(NetworkManagerTest, HostilePacketsNeitherCrashNorHang)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // A fixed seed, so the bytes are the same in each run and a failure can be reproduced.
    std::mt19937 random(5);
    // managers holds the server and the client in this test, so back() is the client that has just
    // joined, and both roles receive the packets.
    for (NetworkManager* target : {server, managers.back()}) {
        for (int id = 0; id < 256; ++id) {
            // Either one would be taken for the end of the connection, and the closing checks need
            // player 1 still to be there.
            if (id == netkit::ID_DISCONNECTION_NOTIFICATION || id == netkit::ID_CONNECTION_LOST)
                continue;  // genuine kit events, not peer data
            // The lengths 1, 4, 7 and so on up to 22 cut messages off at different points,
            // including right after the id. The first random byte is then overwritten with the id.
            for (std::size_t length = 1; length < 24; length += 3) {
                std::vector<std::uint8_t> bytes(length);
                for (std::uint8_t& byte : bytes)
                    byte = std::uint8_t(random());
                bytes[0] = std::uint8_t(id);
                netkit::Packet packet = MakePacket(bytes, Own(*client));
                target->ProcessPacket(packet);
            }
        }
    }
    // The engine's RPCs with payloads of any length and content, from the
    // player and from a stranger.
    for (NetworkManager* target : {server, managers.back()}) {
        for (const char* name : {kRequestViewIDBatchRPC, kReceiveViewIDBatchRPC, kNetworkDestroyRPC,
                                 kNetworkInstantiateRPC}) {
            // Lengths in bits, from 0 to 75 in steps of 5, so many payloads end inside a byte. The
            // buffer is rounded up: 5 bits need 1 byte and 75 need 10.
            for (std::uint32_t bits = 0; bits < 80; bits += 5) {
                std::vector<std::uint8_t> bytes((bits + 7) / 8);
                for (std::uint8_t& byte : bytes)
                    byte = std::uint8_t(random());
                const netkit::BitStream payload = netkit::BitStream::WithBits(bytes.data(), bits);
                for (const netkit::PeerAddress from : {Own(*client), Loopback(4000)}) {
                    netkit::Packet packet = MakePacket(netkit::EncodeRpc(name, &payload, std::nullopt), from);
                    target->ProcessPacket(packet);
                }
            }
        }
    }
    // Coming this far shows that nothing crashed or hung. The role and the player list must also
    // be untouched, so no random packet added or removed a player.
    EXPECT_EQ(server->GetPeerType(), kServer);
    EXPECT_EQ(server->GetConnectedPlayers(), std::vector<int>{1});
}

TEST_P(NetworkManagerTest, QuitRestoresTheDefaults)
{
    // Carries the quit flag that ApplicationQuit consults, so the test can run the same call first
    // without it and then with it.
    InputManager* input = NewTestObject<InputManager>();
    Object* previousInput = GetGlobalManager(kInputManagerSlot);
    SetGlobalManager(kInputManagerSlot, input);

    StartServer();
    // Each setting is moved away from its default first; otherwise the checks after quitting would
    // prove nothing.
    server->SetMinimumAllocatableViewIDs(300);
    server->SetUseNat(true);
    server->SetFacilitatorAddress(Loopback(1234));
    server->SetProxyAddress(Loopback(1235));
    server->SetTesterAddress(Loopback(1236));
    server->SetProxyPassword("relay");
    server->SetMaxConnections(9);

    server->ApplicationQuit();
    EXPECT_EQ(server->GetPeerType(), kServer) << "without the quit flag nothing happens";

    input->QuitApplication();
    server->ApplicationQuit();
    EXPECT_EQ(server->GetPeerType(), kDisconnected);
    EXPECT_FALSE(server->GetPeer().IsActive());
    EXPECT_EQ(server->GetMinimumAllocatableViewIDs(), 100);
    EXPECT_FALSE(server->GetUseNat());
    // An address part of 0 with the default port: quitting forgets the host that was set but
    // leaves a usable port.
    EXPECT_EQ(server->GetFacilitatorAddress(), (netkit::PeerAddress{0, 50005}));
    EXPECT_EQ(server->GetTesterAddress(), (netkit::PeerAddress{0, 10737}));
    EXPECT_EQ(server->GetProxyAddress(), (netkit::PeerAddress{0, 10746}));
    EXPECT_EQ(server->GetProxyPassword(), "");
    EXPECT_EQ(server->GetTesterStatus(), -1);
    EXPECT_EQ(server->GetConnectionTester(), nullptr) << "the tester goes at quit";
    EXPECT_EQ(server->GetMaxConnections(), 0);
    EXPECT_FALSE(server->GetPingWorker().IsRunning());

    SetGlobalManager(kInputManagerSlot, previousInput);
    DestroySingleObject(input);
}

TEST_P(NetworkManagerTest, ViewIDsComeFromBatchesTheServerDealsOut)
{
    StartServer();
    // Free IDs are counted before one is taken: 1 to 49 are 49. One more batch would make 99,
    // still short of 100, so the server deals itself two and reaches 149.
    EXPECT_EQ(server->AllocateViewID(), NetworkViewID::Allocated(1));
    EXPECT_TRUE(log.Contains("Allocating view ID AllocatedID: 1.\n"));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{0, 0, 0}))
        << "49 free IDs are below the minimum of 100: two more batches";
    ASSERT_TRUE(ConnectClient(*client));
    // The server now owns the batches 0 to 2, so the client is given 3 and 4, which are the IDs
    // 150 to 249.
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<std::uint32_t>{3, 4}));

    Use(*client);
    EXPECT_EQ(client->AllocateViewID(), NetworkViewID::Allocated(150));
    EXPECT_EQ(client->GetViewIDAllocator().GetRequestedBatches(), 0) << "100 free IDs keep the reserve";
    EXPECT_EQ(client->AllocateViewID(), NetworkViewID::Allocated(151));
    EXPECT_EQ(client->GetViewIDAllocator().GetRequestedBatches(), 1) << "99 free do not";
    // The request travels to the server and the batch comes back, which takes steps; the number of
    // batches on order returns to 0 once it has arrived.
    ASSERT_TRUE(StepUntil([&] { return client->GetViewIDAllocator().GetRequestedBatches() == 0; }));
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<std::uint32_t>{3, 4, 5}));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_TRUE(log.Contains("Sent batch 5 of size 50 to 1\n"));
    // 260 divided by 50 is 5, the batch just delivered, and both sides name player 1. ID 7 lies in
    // batch 0, which the client does not own, so it answers with 0, the server.
    EXPECT_EQ(server->GetViewIDAllocator().GetOwner(NetworkViewID::Allocated(260)), 1);
    EXPECT_EQ(client->GetViewIDAllocator().GetOwner(NetworkViewID::Allocated(260)), 1);
    EXPECT_EQ(client->GetViewIDAllocator().GetOwner(NetworkViewID::Allocated(7)), 0);
}

TEST_P(NetworkManagerTest, ClientOutOfIDsBeforeItsBatchesArriveGetsTheUnassignedID)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    Use(*client);
    // Uses up the batches 1 and 2 without a step, so whatever is requested on the way cannot
    // arrive in between.
    for (std::uint32_t id = 50; id < 150; ++id)
        ASSERT_EQ(client->AllocateViewID(), NetworkViewID::Allocated(id));
    EXPECT_TRUE(client->AllocateViewID().IsUnassigned());
    EXPECT_TRUE(log.Contains("Failed to allocate view id because no NetworkView's were available to allocate from. "
                             "You should increase the minimum client NetworkViewID count."));
    // The reserve is short from the second call on, yet only two batches are on order: those
    // already requested count towards the minimum of 100. Otherwise each further call would have
    // asked for one more.
    EXPECT_EQ(client->GetViewIDAllocator().GetRequestedBatches(), 2);
    ASSERT_TRUE(StepUntil([&] { return client->GetViewIDAllocator().GetRequestedBatches() == 0; }));
    EXPECT_FALSE(client->AllocateViewID().IsUnassigned());
}

TEST_P(NetworkManagerTest, BatchRPCsFromTheWrongPeerAreRefused)
{
    StartServer();
    // A request needs no payload; who asks is taken from the packet's address.
    const std::vector<std::uint8_t> request = netkit::EncodeRpc(kRequestViewIDBatchRPC, nullptr, std::nullopt);
    netkit::Packet stranger = MakePacket(request, Loopback(4000));
    server->ProcessPacket(stranger);
    EXPECT_TRUE(log.Contains("Failed to send RPC batch to because he is not in the player list!"));
    // Only batch 0 has been dealt, so no batch is spent on an address that is not a player.
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners().size(), 1u);

    ASSERT_TRUE(ConnectClient(*client));
    netkit::BitStream batch;
    batch.Write(std::uint32_t(9));
    struct Case {
        const char* name;
        netkit::PeerAddress from;
        const netkit::BitStream* payload;
    };
    // Has to live as long as the table, which holds pointers to it.
    const netkit::BitStream empty;
    // Each row breaks one condition and keeps the other: a proper batch number from a sender that
    // is not the server, and the server as sender without a number.
    const Case cases[] = {
        {"not the server", Loopback(4000), &batch},
        {"no batch number", Loopback(server->GetInternalPort()), &empty},
    };
    for (const Case& c : cases) {
        // One capture per row, since both rows expect the same line and the first would otherwise
        // satisfy the second.
        LogCapture capture;
        netkit::Packet packet = MakePacket(netkit::EncodeRpc(kReceiveViewIDBatchRPC, c.payload, std::nullopt), c.from);
        client->ProcessPacket(packet);
        EXPECT_TRUE(capture.Contains("Failed receiving RPC batch index")) << c.name;
        EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<std::uint32_t>{1, 2})) << c.name;
    }
}

TEST_P(NetworkManagerTest, ViewOwnersFollowTheBatches)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    struct Case {
        const char* name;
        NetworkManager* peer;
        NetworkViewID id;
        netkit::PeerAddress owner;
    };
    // With batches of 50, ID 3 lies in batch 0, 60 in batch 1 and 500 in batch 10, which was never
    // dealt. A peer's own views carry its internal address. A client knows only its own batches,
    // so a view of the server's has no owner address there.
    const Case cases[] = {
        {"server: its own batch", server, NetworkViewID::Allocated(3), server->GetPeer().GetInternalAddress()},
        {"server: the client's batch", server, NetworkViewID::Allocated(60), Own(*client)},
        {"server: nobody's batch", server, NetworkViewID::Allocated(500), netkit::PeerAddress::Unassigned()},
        {"server: a scene ID", server, NetworkViewID::Scene(3, 0), server->GetPeer().GetInternalAddress()},
        {"client: its own batch", client, NetworkViewID::Allocated(60), client->GetPeer().GetInternalAddress()},
        {"client: the server's", client, NetworkViewID::Allocated(3), netkit::PeerAddress::Unassigned()},
    };
    NetworkView* clientsOwn = nullptr;
    for (const Case& c : cases) {
        NetworkView& view = MakeView(*c.peer);
        c.peer->SetViewID(view, c.id);
        EXPECT_EQ(view.GetViewID(), c.id) << c.name;
        EXPECT_EQ(view.GetOwnerAddress(), c.owner) << c.name;
        // Picks the client's view of its own batch. It has an owner address now, so the check
        // after the disconnect can show that it was cleared. The pointer stays valid because
        // viewed objects live until TearDown.
        if (c.peer == client && !c.owner.IsUnassigned())
            clientsOwn = &view;
    }
    Use(*client);
    client->Disconnect(0, true);
    ASSERT_NE(clientsOwn, nullptr);
    EXPECT_TRUE(clientsOwn->GetOwnerAddress().IsUnassigned()) << "a disconnect forgets the owners";
}

TEST_P(NetworkManagerTest, DestroyReachesEveryPeer)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    NetworkManager* second = MakeManager();
    ASSERT_TRUE(ConnectClient(*second));
    const NetworkViewID id = NetworkViewID::Allocated(60);
    // Kept as PPtr and not as plain pointers, because the point is to ask about objects that are
    // gone: Resolve then yields null instead of a dangling pointer.
    std::vector<PPtr<GameObject>> copies;
    for (NetworkManager* peer : {server, client, second}) {
        NetworkView& view = MakeView(*peer);
        peer->SetViewID(view, id);
        copies.push_back(view.GetGameObject());
    }
    auto gone = [&] {
        for (const PPtr<GameObject>& copy : copies)
            if (copy.Resolve() != nullptr)
                return false;
        return true;
    };
    Use(*client);
    // Called on a client, so the command has to go to the server and from there to the second
    // client. Only the caller's copy, at index 1, may be gone before a step is taken.
    client->NetworkDestroy(id);
    EXPECT_EQ(copies[1].Resolve(), nullptr) << "at once on the caller";
    ASSERT_TRUE(StepUntil(gone)) << "the server destroys its copy and passes the call on";

    LogCapture capture;
    Use(*server);
    // The server's copy is already gone, so the call ends with a log line. The steps that follow
    // give a message sent by mistake time to arrive, where a client without the view would
    // complain.
    server->NetworkDestroy(id);
    EXPECT_TRUE(capture.Contains("Couldn't destroy object because the associate network view was not found"));
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_FALSE(capture.Contains(
        "Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 60' could not be located."))
        << "nothing was sent";
}

TEST_P(NetworkManagerTest, RemoteDestroyOfAMissingViewAndFromAStranger)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    NetworkView& onServer = MakeView(*server);
    // ID 61 exists on the server only and 62 on the client only. Destroying 62 thus works on the
    // caller, while the server has nothing to destroy and must say so.
    server->SetViewID(onServer, NetworkViewID::Allocated(61));
    Use(*client);
    NetworkView& onClient = MakeView(*client);
    client->SetViewID(onClient, NetworkViewID::Allocated(62));
    client->NetworkDestroy(NetworkViewID::Allocated(62));
    ASSERT_TRUE(StepUntil([&] {
        return log.Contains(
            "Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 62' could not be located.");
    }));

    // A peer that is no player destroys nothing.
    netkit::BitStream payload;
    // Packed by hand: two leading bits and then 61 in 14 bits, to name the view the server was
    // given above. The view exists, so the sender is the only reason left to refuse.
    payload.Write0();
    payload.Write1();
    payload.WriteBits(61, 14);
    netkit::Packet stranger =
        MakePacket(netkit::EncodeRpc(kNetworkDestroyRPC, &payload, std::nullopt), Loopback(4000));
    Use(*server);
    server->ProcessPacket(stranger);
    EXPECT_EQ(server->FindNetworkView(NetworkViewID::Allocated(61)), &onServer);
}

TEST_P(NetworkManagerTest, DestroyPlayerObjects)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    Use(*client);
    // The client is player 1 and asks for player 0. It must refuse by itself and not pass the wish
    // on to the server.
    client->DestroyPlayerObjects(0);
    EXPECT_TRUE(log.Contains("A client can only destroy his own player objects, 0 is a remote player"));

    // Player 1 owns two views of one object and the view of another; the
    // server owns a fourth. Destroying the first object takes both its views.
    Use(*server);
    GameObject& both = CreateGameObject("Both", {"Transform", "NetworkView", "NetworkView"});
    made.push_back(&both);
    std::uint32_t next = 50;
    // The server's list holds just the two views of this object so far. They receive 50 and 51,
    // and the next value of 52 confirms that there were two.
    for (auto* node = server->GetAllViews().front(); node != server->GetAllViews().end(); node = node->GetNext())
        server->SetViewID(*node->GetData(), NetworkViewID::Allocated(next++));
    ASSERT_EQ(next, 52u);
    server->SetViewID(MakeView(*server), NetworkViewID::Allocated(52));
    NetworkView& servers = MakeView(*server);
    server->SetViewID(servers, NetworkViewID::Allocated(2));

    // The views 50 to 52 lie in batch 1 and so belong to player 1. Destroying the first object
    // removes two nodes from the view list at once, so a walk that keeps a pointer to the next
    // node would step onto a dead one. Of four views one remains.
    server->DestroyPlayerObjects(1);
    EXPECT_TRUE(log.Contains("Destroying objects belonging to player 1"));
    EXPECT_EQ(server->GetAllViews().Size(), 1u);
    EXPECT_EQ(server->FindNetworkView(NetworkViewID::Allocated(2)), &servers);
    // Nobody has the number 7, so nothing is deleted and that is logged.
    server->DestroyPlayerObjects(7);
    EXPECT_TRUE(log.Contains("No objects for the given player ID were deleted 7"));
}

// The values of the calls a peer received under one name, in arrival order.
std::vector<std::int32_t>& Received(NetworkManager& peer, const char* name)
{
    // Lives as long as the process. References to values of a std::map stay valid while other
    // entries are added, which lets the registered handler hold one.
    static std::map<std::pair<NetworkManager*, std::string>, std::vector<std::int32_t>> received;
    std::vector<std::int32_t>& values = received[{&peer, name}];
    peer.RegisterRPC(name, [&values](const netkit::RpcCall& call) {
        netkit::BitStream payload = netkit::BitStream::WithBits(call.payload, call.bitLength);
        // Stays 0 if the payload is too short to hold an int, so such a call is still counted and
        // shows up as a wrong value.
        std::int32_t value = 0;
        payload.Read(value);
        values.push_back(value);
    });
    // The key contains a manager's address, which a manager of a later test may get again;
    // clearing keeps the old values out.
    values.clear();
    return values;
}

netkit::BitStream IntPayload(std::int32_t value)
{
    netkit::BitStream payload;
    payload.Write(value);
    return payload;
}

TEST_P(NetworkManagerTest, BufferedCallsReachPlayersWhoJoinLater)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // Two calls of player 1 with one of the server's in between. The payloads 1, 2, 3 number them
    // in the order of buffering, which is the order expected at the far end.
    server->AddToRPCBuffer("Noted", NetworkViewID::Allocated(60), 1, 0, IntPayload(1));
    server->AddToRPCBuffer("Noted", NetworkViewID::Allocated(2), 0, 0, IntPayload(2));
    server->AddToRPCBuffer("Noted", NetworkViewID::Allocated(61), 1, 0, IntPayload(3));
    EXPECT_TRUE(log.Contains("Added RPC 'Noted' to buffer."));
    Use(*client);
    client->Disconnect(200, true);
    ASSERT_TRUE(StepUntil([&] { return server->GetConnectedPlayers().empty(); }));
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().size(), 3u) << "a departed player's calls stay";

    NetworkManager* later = MakeManager();
    // Registered before connecting, because the buffered calls follow the joining by themselves
    // and would find no receiver if this came later.
    std::vector<std::int32_t>& received = Received(*later, "Noted");
    ASSERT_TRUE(ConnectClient(*later));
    ASSERT_TRUE(StepUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_P(NetworkManagerTest, RemovingBufferedCalls)
{
    StartServer();
    ASSERT_TRUE(ConnectClient(*client));
    // Four entries that differ in their player alone: 1, 0, 1 and 2.
    for (const int player : {1, 0, 1, 2})
        server->AddToRPCBuffer("Noted", NetworkViewID::Allocated(60), player, 0, IntPayload(player));

    // The unassigned view ID and the mask with all bits set narrow nothing, so the player alone
    // selects. One entry goes and three stay.
    server->RemoveRPCs(2, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains("RPC Noted with AllocatedID: 60, player ID 2 and group 0, removed from RPC buffer."));
    EXPECT_TRUE(log.Contains("1 RPC function were removed with RemoveRPC"));

    // A peer that is no player cannot ask.
    ::RemoveRPCs everything{-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu};
    netkit::BitStream message;
    ASSERT_TRUE(everything.Write(message));
    // The request itself is complete and well formed; it fails only because its address belongs to
    // no player, and all three entries remain.
    netkit::Packet stranger =
        MakePacket({message.GetData(), message.GetData() + message.GetNumberOfBytesUsed()}, Loopback(4000));
    server->ProcessPacket(stranger);
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().size(), 3u);

    // A client asks the server, which removes any player's calls.
    Use(*client);
    client->RemoveRPCs(1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains("Sent remove RPCs player command to server"));
    // The client holds no buffer to change itself, so the effect shows only after the request has
    // reached the server. It removes the two calls of player 1 and leaves that of player 0.
    ASSERT_TRUE(StepUntil([&] { return server->GetRPCBuffer().GetEntries().size() == 1; }));
    EXPECT_TRUE(log.Contains("2 RPC function were removed with RemoveRPC"));
    EXPECT_EQ(server->GetRPCBuffer().GetEntries()[0].player, 0);

    Use(*server);
    server->Disconnect(0, true);
    EXPECT_TRUE(server->GetRPCBuffer().GetEntries().empty()) << "a disconnect empties the buffer";
}

// Runs each test of the fixture twice, with no loss and with 20 percent of the datagrams dropped.
// The values are compared as literals, so the exact comparison with 0.0 holds, and the names use
// only letters and digits, as test names must.
INSTANTIATE_TEST_SUITE_P(Delivery, NetworkManagerTest, ::testing::Values(0.0, 0.2),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 0.0 ? std::string("Clean") : std::string("Dropping20Percent");
                         });

// Done without the fixture, so no peer factory, clock or debug level is set and the values are
// those of the constructor alone.
TEST(NetworkManagerConstruction, StartsIdleWithTheDefaultPorts)
{
    NetworkManager* manager = NewTestObject<NetworkManager>();
    EXPECT_EQ(manager->GetPeerType(), kDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), -1);
    EXPECT_FLOAT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_TRUE(manager->GetMessageQueueRunning());
    EXPECT_EQ(manager->GetMinimumAllocatableViewIDs(), 100);
    EXPECT_FALSE(manager->GetUseNat());
    EXPECT_EQ(manager->GetFacilitatorAddress().port, 50005);
    EXPECT_EQ(manager->GetTesterAddress().port, 10737);
    EXPECT_EQ(manager->GetProxyAddress().port, 10746);
    EXPECT_EQ(manager->GetMaxConnections(), 0);
    EXPECT_EQ(manager->GetTesterStatus(), -1);
    EXPECT_FLOAT_EQ(manager->GetLastSendTime(), -1.0f);
    DestroySingleObject(manager);
}

}  // namespace

namespace {

TEST(NetworkManagerSerialization, FieldsInTransferOrderRoundTrip)
{
    NetworkManager* written = NewTestObject<NetworkManager>();
    TypeTree tree;
    // The tree lists the fields as the transfer visits them. Names, types and order together
    // describe the stored form, so a renamed or moved field makes this fail before existing data
    // stops loading; that includes the spelling m_Sendrate.
    BuildTypeTree(*written, tree, 0);
    std::vector<std::string> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.push_back(field.m_Name + ":" + field.m_Type);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_DebugLevel:int", "m_Sendrate:float", "m_AssetToPrefab:map"}));

    written->SetDebugLevel(2);
    // 30 and not the default of 15, so the check after reading cannot pass on a value that was
    // never transferred.
    written->SetSendRate(30.0f);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*written);
    NetworkManager* read = NewTestObject<NetworkManager>();
    // The number of bytes read must equal the number written. A field that is written but not
    // read, or the reverse, would shift all that follows it, and shows here first.
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    EXPECT_EQ(read->GetDebugLevel(), 2);
    EXPECT_FLOAT_EQ(read->GetSendRate(), 30.0f);
    DestroySingleObject(read);
    DestroySingleObject(written);
}

}  // namespace
