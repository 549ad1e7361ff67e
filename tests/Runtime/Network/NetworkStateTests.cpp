/*
 * Tests how network views carry the state of what they observe from one peer to the other. The
 * fixture joins a client to a server and moves a manual clock before each step, so the send tick
 * runs every time. A test gives each peer a cube whose view has the same ID, changes the sending
 * side and steps until the other side shows it, or counts log lines to prove that nothing was
 * sent. Other tests pass built messages straight to ProcessPacket, to reach refusals that ordinary
 * play does not produce. A derived fixture repeats the exchange through the relay proxy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Keyframe.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Network/NetworkScriptStandIns.h"
#include "tests/Runtime/Network/RelayProxyStandIn.h"
#include "tests/Runtime/Network/ScriptedPeers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace {

// Two peers whose send tick runs every round: a real-time clock moves a tenth
// of a second before each, more than the default send interval.
class NetworkStateTest : public ScriptedPeersTest
{
protected:
    // The time manager goes into its slot before Join, as joining already steps the peers and
    // their send tick depends on the time. The hook is also set before Join, because an override
    // may wrap it. The manager found in the slot is kept so that TearDown can put it back.
    void SetUp() override
    {
        ScriptedPeersTest::SetUp();
        m_Time = NewTestObject<TimeManager>();
        m_Time->SetClock(&m_Clock);
        m_Time->ResetTime();
        m_PreviousTime = GetGlobalManager(kTimeManagerSlot);
        SetGlobalManager(kTimeManagerSlot, m_Time);
        beforeStep = [this] { m_Clock.now += 0.1; };
        Join();
    }

    // How the client becomes the server's player.
    virtual void Join()
    {
        StartServer();
        ASSERT_TRUE(Connect(*client));
    }

    // The peers are torn down while the test's time manager is still in place. The slot then gets
    // its old manager back before the test's one is destroyed, so it never points to a dead
    // object.
    void TearDown() override
    {
        ScriptedPeersTest::TearDown();
        SetGlobalManager(kTimeManagerSlot, m_PreviousTime);
        DestroySingleObject(m_Time);
    }

    // The cube of each peer: a view of the shared scene ID (the server's)
    // observing its transform, with the scripts given.
    NetworkView& Cube(NetworkManager& peer, std::initializer_list<const char*> scripts = {})
    {
        NetworkView& view = MakeView(peer, scripts);
        // With nothing else set, a view observes the transform of its own object. Tests that need
        // another component call SetObserved themselves.
        EXPECT_EQ(view.GetObserved(), view.GetGameObject()->QueryComponent<Transform>());
        return view;
    }

    // Re-enabled, so the view joins the list of its new synchronisation.
    void Resynchronise(NetworkManager& peer, NetworkView& view, int synchronization)
    {
        // The view is put in a list when it is enabled, by the synchronisation it has at that
        // moment. Changing the mode alone would leave it in its old list.
        Use(peer);
        view.SetEnabled(false);
        view.SetStateSynchronization(synchronization);
        view.SetEnabled(true);
    }

    static Transform& TransformOf(NetworkView& view) { return *view.GetGameObject()->QueryComponent<Transform>(); }
    static void MoveTo(NetworkView& view, const Vector3f& position)
    {
        // Rotation and scale are passed back unchanged, so the position is the only part of the
        // state that can differ.
        Transform& transform = TransformOf(view);
        transform.SetLocalTRS(position, transform.GetLocalRotation(), transform.GetLocalScale());
    }
    static Vector3f PositionOf(NetworkView& view) { return TransformOf(view).GetLocalPosition(); }

    std::size_t CountLogged(const std::string& part, std::size_t from = 0) const
    {
        // Looks only at messages from the given index on. With the log's count taken earlier, that
        // means just the lines added since.
        std::size_t count = 0;
        const std::vector<std::string>& messages = log.Messages();
        for (std::size_t i = from; i < messages.size(); ++i)
            count += messages[i].find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    netkit::PeerAddress ServerAddress() const
    {
        return netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(server->GetInternalPort()));
    }
    netkit::PeerAddress ClientAddress() const
    {
        return netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(client->GetInternalPort()));
    }

    // A state message as a peer's kit delivers it, handed to the receiver's
    // dispatch; the state coded against nothing (delta) or plainly.
    void Deliver(NetworkManager& receiver, const netkit::PeerAddress& from, std::uint8_t id, const NetworkViewID& viewID,
                 const std::function<void(StatePacker&)>& state, bool delta = true)
    {
        // The frame is written first and the state follows in the same stream, which is the order
        // the receiver reads them in. In the delta form the packer has no earlier state to compare
        // with and records the new one in newState, which therefore has to outlive it.
        netkit::BitStream message;
        StateMessageFrame frame;
        frame.time = 1500;
        frame.id = id;
        frame.viewID = viewID;
        frame.Write(message);
        std::vector<std::uint8_t> newState;
        StatePacker packer = delta ? StatePacker(message, &newState, nullptr, 0, false) : StatePacker(message, false);
        state(packer);
        netkit::Packet packet;
        packet.bytes.assign(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
        packet.systemAddress = from;
        // The receiver is made the current peer first, so that the dispatch works on its objects
        // and not on those of the peer used last.
        Use(receiver);
        receiver.ProcessPacket(packet);
    }
    static std::function<void(StatePacker&)> TransformState(const Vector3f& position)
    {
        // The fields and their order are those of an observed transform: position, rotation,
        // scale. The values are copied into locals because the packer takes them by reference, as
        // it also reads into them. The position is captured by value, since the function outlives
        // the argument.
        return [position](StatePacker& packer) {
            Vector3f p = position;
            Quaternionf rotation = Quaternionf::identity;
            Vector3f scale(1, 1, 1);
            packer.Serialize(p, 0.00001f);
            packer.Serialize(rotation, 0.0001f);
            packer.Serialize(scale, 0.00001f);
        };
    }

private:
    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
};

TEST_P(NetworkStateTest, ReliableDeltaSendsOnlyChangesAndEndsWhereTheServerLastSent)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    // The sending of an update is logged only at this debug level, and the counts below rely on
    // those lines.
    server->SetDebugLevel(2);
    MoveTo(onServer, {1, 2, 3});
    ASSERT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(1, 2, 3); }));

    // The first settling lets sends that are still due go out, so the count covers only a cube at
    // rest.
    Settle();
    std::size_t from = log.Count();
    Settle();
    EXPECT_EQ(CountLogged("Sending generic state update", from), 0u) << "an unchanged cube sends nothing";

    // The last sent x is 1, and a move of 0.000005 is under the maximum delta of 0.00001.
    MoveTo(onServer, {1.000005f, 2, 3});
    Settle();
    EXPECT_EQ(CountLogged("Sending generic state update", from), 0u) << "below the maximum delta";
    EXPECT_EQ(PositionOf(onClient), Vector3f(1, 2, 3));

    // The comparison is with the last sent value and not the last position: 1.00002 is 0.00002
    // away from 1, so it goes out.
    MoveTo(onServer, {1.00002f, 2, 3});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(1.00002f, 2, 3); }));
    EXPECT_GE(CountLogged("Sending generic state update", from), 1u);

    // A walk, ending with a drift below the maximum delta that is never sent.
    for (int i = 1; i <= 20; ++i) {
        MoveTo(onServer, {float(i), float(-i), 0.5f});
        Step();
    }
    // The loop's last step sent x as 20. This drift of about 0.000004 is a different float but too
    // small to send, so the client has to stay at exactly 20.
    MoveTo(onServer, {20.000004f, -20, 0.5f});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(20, -20, 0.5f); }));
    Settle();
    EXPECT_EQ(PositionOf(onClient), Vector3f(20, -20, 0.5f));
    EXPECT_FALSE(Logged("the sender does not own the view")) << "the client sends no state for the server's cube";
}

// The packer finds |inf - inf| not below any delta, so a coordinate that
// stays infinite travels with every update, as one that is not a number does.
TEST_P(NetworkStateTest, ValuesNoDeltaCanHoldAreSentEveryTime)
{
    NetworkView& onServer = Cube(*server);
    server->SetDebugLevel(2);
    for (const float odd : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        MoveTo(onServer, {odd, 2, 3});
        // The first settling covers the move itself. What is logged during the second can only be
        // repeated sends of a cube that no longer moves.
        Settle();
        const std::size_t from = log.Count();
        Settle();
        EXPECT_GE(CountLogged("Sending generic state update", from), 1u) << odd;
    }
}

// A view ID outside every codable range is refused when the frame is
// written, and the state behind it is not sent at all.
TEST_P(NetworkStateTest, AViewWhoseIDCannotBeCodedSendsNoState)
{
    NetworkView& onServer = Cube(*server);
    Use(*server);
    server->SetViewID(onServer, NetworkViewID::Allocated(536870912));
    server->SetDebugLevel(2);
    const std::size_t from = log.Count();
    MoveTo(onServer, {1, 2, 3});
    Settle();
    // The refusal may be logged at every send, so the count has no upper limit. The absence of any
    // sending line is what shows that the state was held back.
    EXPECT_GE(CountLogged("outside every codable range", from), 1u);
    EXPECT_EQ(CountLogged("Sending generic", from), 0u);
}

TEST_P(NetworkStateTest, UnreliableViewsApplyUpdatesWithoutAnInitialState)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    // Both ends have to agree on the mode, because it decides whether a state is coded plainly or
    // against an earlier one.
    Resynchronise(*server, onServer, NetworkView::kUnreliable);
    Resynchronise(*client, onClient, NetworkView::kUnreliable);
    // Updates alone, as one that overtook the initial state would come.
    Deliver(*client, ServerAddress(), kStateUpdateMessage, kSharedID, TransformState({4, 5, 6}), false);
    EXPECT_EQ(PositionOf(onClient), Vector3f(4, 5, 6));

    MoveTo(onServer, {7, 8, 9});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(7, 8, 9); }));
}

TEST_P(NetworkStateTest, UnreliableStatesNeverGoBackInTime)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    Resynchronise(*server, onServer, NetworkView::kUnreliable);
    Resynchronise(*client, onClient, NetworkView::kUnreliable);
    float applied = 0.0f;
    for (int step = 1; step <= 200; ++step) {
        MoveTo(onServer, {float(step), 0, 0});
        Step();
        // A lost datagram leaves the cube where it was, so equal values are allowed and only a
        // step back fails. Step 7 arriving after step 8, for example, must not be applied.
        ASSERT_GE(PositionOf(onClient).x, applied) << "step " << step;
        applied = PositionOf(onClient).x;
    }
    // Without this check the loop would also pass if nothing had arrived. Under loss the last
    // steps may be missing, so the bound is well below 200.
    EXPECT_GT(applied, 100.0f);
}

TEST_P(NetworkStateTest, AnUpdateBeforeAnyInitialStateIsRefusedUnderDeltaCompression)
{
    NetworkView& onClient = Cube(*client);
    // An update in the delta form is coded against a state both sides hold. This client has none,
    // so the values cannot be trusted and the cube stays at the origin.
    Deliver(*client, ServerAddress(), kStateUpdateMessage, kSharedID, TransformState({4, 5, 6}));
    EXPECT_TRUE(log.Contains("Received state update for view ID SceneID: 7 Level Prefix: 0 but no initial state has "
                             "ever been sent. Ignoring message.\n"));
    EXPECT_EQ(PositionOf(onClient), Vector3f(0, 0, 0));

    // The same state is accepted as an initial one, which shows that the refusal was due to the
    // missing base and not to the content.
    Deliver(*client, ServerAddress(), kInitialStateMessage, kSharedID, TransformState({4, 5, 6}));
    EXPECT_EQ(PositionOf(onClient), Vector3f(4, 5, 6));
}

TEST_P(NetworkStateTest, GroupsAndScopeDecideWhoGetsState)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    // The group is set on each peer's own view; setting it on the server does not change the
    // client's.
    onServer.SetGroup(3);
    onClient.SetGroup(3);
    Use(*server);
    server->SetSendingEnabled(3, false);
    MoveTo(onServer, {1, 1, 1});
    Settle();
    EXPECT_EQ(PositionOf(onClient), Vector3f(0, 0, 0)) << "a group disabled globally is skipped";

    server->SetSendingEnabled(3, true);
    // The group is open again for everyone, but closed for player 1. Both the global switch and
    // the player's mask have to allow it.
    server->SetSendingEnabled(1, 3, false);
    Settle();
    EXPECT_EQ(PositionOf(onClient), Vector3f(0, 0, 0)) << "the player's send mask lacks the group";
    server->SetSendingEnabled(1, 3, true);
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(1, 1, 1); })) << "the initial state once enabled";

    // A view the client owns, which it stops sending once the server is out of its scope.
    Use(*client);
    GameObject& ownObject = MakeGameObject();
    std::string error;
    auto* own = static_cast<NetworkView*>(AddComponentByName(ownObject, "NetworkView", &error));
    // The ID comes from the client's own allocation, which makes the client the owner. The
    // server's view gets the same ID and so becomes the copy that receives.
    const NetworkViewID ownID = client->AllocateViewID();
    client->SetViewID(*own, ownID);
    Use(*server);
    GameObject& mirrorObject = MakeGameObject();
    auto* mirror = static_cast<NetworkView*>(AddComponentByName(mirrorObject, "NetworkView", &error));
    server->SetViewID(*mirror, ownID);
    MoveTo(*own, {2, 2, 2});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(*mirror) == Vector3f(2, 2, 2); }));

    Use(*client);
    // On a client, index 0 is the server. Once it is out of scope nobody is left to send to, and
    // the mirror keeps its last position.
    EXPECT_TRUE(own->SetScope(0, false));
    EXPECT_TRUE(log.Contains("Scope index 0 is now out of scope for AllocatedID: " + std::to_string(ownID.m_ID)));
    MoveTo(*own, {3, 3, 3});
    Settle();
    EXPECT_EQ(PositionOf(*mirror), Vector3f(2, 2, 2));
    // There is no player 2, so the call changes nothing and says so by its result and the log.
    EXPECT_FALSE(own->SetScope(2, false));
    EXPECT_TRUE(log.Contains("Player index 2 not found when setting scope in network view AllocatedID: " +
                             std::to_string(ownID.m_ID)));
}

TEST_P(NetworkStateTest, AViewMovedIntoADisabledGroupIsNoLongerSent)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    Use(*server);
    server->SetSendingEnabled(3, false);
    MoveTo(onServer, {1, 1, 1});
    // The first state has to arrive while the view is still in an enabled group. Otherwise the
    // last check could not tell a stopped view from one that never sent.
    ASSERT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(1, 1, 1); }));
    onServer.SetGroup(3);
    MoveTo(onServer, {2, 2, 2});
    Settle();
    EXPECT_EQ(PositionOf(onClient), Vector3f(1, 1, 1));
}

TEST_P(NetworkStateTest, OnlyOwnersStateIsApplied)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);

    // The client owns none of the server's cube: the server drops what it sends.
    Deliver(*server, ClientAddress(), kInitialStateMessage, kSharedID, TransformState({9, 9, 9}));
    EXPECT_TRUE(log.Contains("State update for view 'SceneID: 7 Level Prefix: 0' from " + ClientAddress().ToString() +
                             " was dropped: the sender does not own the view."));
    EXPECT_EQ(PositionOf(onServer), Vector3f(0, 0, 0));

    // Now the client owns its view, so a state for it must be ignored even when it comes from the
    // server.
    onClient.SetOwnerAddress(ClientAddress());
    Deliver(*client, ServerAddress(), kInitialStateMessage, kSharedID, TransformState({9, 9, 9}));
    EXPECT_TRUE(log.Contains("State update for an object this players owns has been received. Packet was ignored."));
    EXPECT_EQ(PositionOf(onClient), Vector3f(0, 0, 0));
}

TEST_P(NetworkStateTest, AStateMessageFromAnotherPeerThanTheServerIsRefusedByAClient)
{
    NetworkView& onClient = Cube(*client);
    // This address belongs to no connected peer. Handing the packet to ProcessPacket directly is
    // what lets a message from there reach the client.
    const netkit::PeerAddress stranger = netkit::PeerAddress::FromOctets(127, 0, 0, 1, 4000);
    Deliver(*client, stranger, kInitialStateMessage, kSharedID, TransformState({9, 9, 9}));
    EXPECT_TRUE(log.Contains("State update was received from someone else than the server. Packet was ignored. Sender "
                             "was " + stranger.ToString()));
    EXPECT_EQ(PositionOf(onClient), Vector3f(0, 0, 0));
}

TEST_P(NetworkStateTest, SwitchingSynchronisationTakesEffectAtTheNextEnable)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    Resynchronise(*server, onServer, NetworkView::kOff);
    Resynchronise(*client, onClient, NetworkView::kOff);
    // The mode is changed without a re-enable, so both views stay where their last enabling put
    // them.
    onServer.SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
    onClient.SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
    MoveTo(onServer, {1, 1, 1});
    Settle();
    EXPECT_EQ(PositionOf(onClient), Vector3f(0, 0, 0)) << "still in the unsynchronised list";
    // Only the sending side is enabled anew. The client's view is still in its list for
    // unsynchronised views and receives all the same, as the lists matter for sending.
    Resynchronise(*server, onServer, NetworkView::kReliableDeltaCompressed);
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(1, 1, 1); }));

    // Back to off without a re-enable: still sent, plainly.
    onServer.SetStateSynchronization(NetworkView::kOff);
    onClient.SetStateSynchronization(NetworkView::kOff);
    MoveTo(onServer, {2, 2, 2});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(2, 2, 2); }));
}

// A view keeps from one send to the next whom it sends to and what it
// observes; each change that bears on either shows at the very next send.
TEST_P(NetworkStateTest, SendingFollowsEveryChangeBetweenTwoSends)
{
    NetworkView& onServer = Cube(*server);
    Cube(*client);
    Use(*server);
    server->SetDebugLevel(2);
    const int player = server->GetPlayerFromAddress(ClientAddress());
    // This object stands at (8, 8, 8), away from the cube, so observing it changes the state even
    // though nothing has moved.
    GameObject& elsewhere = MakeGameObject();
    Transform& other = *elsewhere.QueryComponent<Transform>();
    other.SetLocalTRS({8, 8, 8}, Quaternionf::identity, Vector3f(1, 1, 1));
    float x = 0.0f;
    // One send with the cube moved or not; whether an update went out.
    const auto sendsUpdate = [&](bool move) {
        if (move)
            MoveTo(onServer, {x += 1.0f, 0, 0});
        const std::size_t from = log.Count();
        onServer.SendState(onServer.GetOwnerAddress(), true);
        return CountLogged("Sending generic state update", from) == 1;
    };
    // One change between two sends, with the way to take it back. The move flag tells whether the
    // cube moves as well, and sends tells whether an update must still go out.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
        bool move;
        bool sends;
    };
    // The first three shut the player out, so the cube is moved and must still not be sent. The
    // last two leave it at rest, so an update can come only from the change itself: another
    // component has another state, and an unreliable view sends even what has not changed.
    const Change changes[] = {
        {"scope", [&] { onServer.SetScope(player, false); }, [&] { onServer.SetScope(player, true); }, true, false},
        {"player's send mask", [&] { server->SetSendingEnabled(player, 0, false); },
         [&] { server->SetSendingEnabled(player, 0, true); }, true, false},
        {"group", [&] { onServer.SetGroup(5); }, [&] { onServer.SetGroup(0); }, true, false},
        {"observed", [&] { onServer.SetObserved(&other); }, [&] { onServer.SetObserved(&TransformOf(onServer)); },
         false, true},
        {"synchronisation", [&] { onServer.SetStateSynchronization(NetworkView::kUnreliable); },
         [&] { onServer.SetStateSynchronization(NetworkView::kReliableDeltaCompressed); }, false, true},
    };
    // Back where it was two sends ago is still a change from the last send,
    // whether the kept observed component still stands (the second send as
    // the first) or not (an object has left the registry, so the send looks
    // it up again): both read the state the other left.
    for (const bool keptAtBoth : {true, false}) {
        const auto sendAgain = [&](bool move) {
            // Destroying a throwaway object is enough to alter the registry, which makes the next
            // send look up its observed component again.
            if (!keptAtBoth)
                DestroyObjectImmediately(&MakeGameObject());
            return sendsUpdate(move);
        };
        sendAgain(true);
        const Vector3f twoSendsAgo = PositionOf(onServer);
        // In the first round x is 1, then 2, then 1 again. The last value must be compared with 2;
        // compared with the state two sends back it would look unchanged and be left out.
        ASSERT_TRUE(sendsUpdate(true));
        MoveTo(onServer, twoSendsAgo);
        EXPECT_TRUE(sendAgain(false)) << "back to a state sent before the last, kept at both " << keptAtBoth;
    }

    // The player may not receive group 5, so moving the view into that group must stop its
    // updates.
    server->SetSendingEnabled(player, 5, false);
    for (const Change& change : changes) {
        // Undoing the previous change can make the next send something other than a plain update,
        // so one send goes ahead unchecked. After it, a moved cube must send and a resting one
        // must not, which gives each change the same starting point.
        sendsUpdate(true);
        ASSERT_EQ(sendsUpdate(true), true) << change.what;
        ASSERT_EQ(sendsUpdate(false), false) << change.what;
        change.make();
        EXPECT_EQ(sendsUpdate(change.move), change.sends) << change.what;
        change.undo();
    }

    // The observed object destroyed: nothing to send, and nothing read of it.
    onServer.SetObserved(&other);
    // This send makes the view keep the other object's transform, so the destruction that follows
    // hits a component the view still remembers.
    sendsUpdate(false);
    DestroyObjectImmediately(&elsewhere);
    EXPECT_FALSE(sendsUpdate(false));
    EXPECT_EQ(onServer.GetObserved(), nullptr);
}

TEST_P(NetworkStateTest, ScriptObserversWriteAndReadTheirOwnState)
{
    NetworkView& onServer = Cube(*server, {"StateWriter"});
    NetworkView& onClient = Cube(*client, {"StateWriter"});
    // Index 2 is the script that Cube added. Observing it lets the script write and read the state
    // instead of the engine.
    onServer.SetObserved(onServer.GetGameObject()->GetComponentAtIndex(2));
    onClient.SetObserved(onClient.GetGameObject()->GetComponentAtIndex(2));
    // The client's script logs the values it has read, so this line shows the whole way from one
    // script to the other.
    EXPECT_TRUE(SawEventually("State(42,42,hello,sender 0,view 7)" + At(onClient)));
    EXPECT_FALSE(Saw(At(onServer))) << "the writing side logs nothing";

    // The method is static, hence the null instance. It uses a stream the script has kept from an
    // earlier callback and returns the name of the exception it catches.
    MonoMethod* useKept =
        mono_class_get_method_from_name(GetTestMonoManager().FindClassInAssemblies("StateWriter", ""), "UseKept", 0);
    MonoObject* result = mono_runtime_invoke(useKept, nullptr, nullptr, nullptr);
    char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    EXPECT_EQ(std::string(text), "NullReferenceException") << "a kept stream has no packer";
    mono_free(text);
}

TEST_P(NetworkStateTest, AThrowingObserverIsLoggedEachTimeAndTheFrameGoesOn)
{
    NetworkView& onServer = Cube(*server, {"StateThrower"});
    Cube(*client);
    onServer.SetObserved(onServer.GetGameObject()->GetComponentAtIndex(2));
    const std::size_t from = log.Count();
    Step();
    Step();
    // Two steps make two sends, so two lines show that the first exception did not take the view
    // out of the tick.
    EXPECT_EQ(CountLogged("thrown while serializing", from), 2u);
}

TEST_P(NetworkStateTest, UnsupportedAndMissingObservedComponents)
{
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    std::string error;
    // A camera has no state the view knows how to pack, so the send ends in a log line and no
    // message goes out.
    onServer.SetObserved(AddComponentByName(*onServer.GetGameObject(), "Camera", &error));
    server->SetDebugLevel(2);
    Step();
    EXPECT_TRUE(log.Contains("Network View synchronization of  Camera is not supported. Pack the state manually "
                             "from a script."));
    EXPECT_FALSE(Logged("Sending generic"));

    // The view is still found by its ID but observes nothing, so the incoming state has nowhere to
    // go.
    onClient.SetObserved(nullptr);
    Deliver(*client, ServerAddress(), kInitialStateMessage, kSharedID, TransformState({9, 9, 9}));
    EXPECT_TRUE(log.Contains("Receiving state for an object whose network view exists but the observed object no "
                             "longer exists"));
}

TEST_P(NetworkStateTest, AnObserverThatDestroysItsViewWhileSendingEndsTheSendingOfThatView)
{
    NetworkView& doomed = Cube(*server, {"StateSelfDestroyer"});
    doomed.SetObserved(doomed.GetGameObject()->GetComponentAtIndex(2));
    // The ID is kept because the object will be gone; looking it up afterwards is valid, while
    // using the reference would not be.
    const int doomedID = doomed.GetInstanceID();
    // The second server view has the same ID, so the client's cube can move only if the tick goes
    // on to this view after the first has been destroyed.
    NetworkView& kept = Cube(*server);
    NetworkView& onClient = Cube(*client);
    MoveTo(kept, {5, 5, 5});
    EXPECT_TRUE(SawEventually("Destroying"));
    EXPECT_EQ(ResolveObjectReference(doomedID), nullptr);
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(5, 5, 5); })) << "the tick went on";
}

// The doomed view comes after its destroyer in the tick's list, the kept one
// before: were the doomed view still sent, its position would land last.
TEST_P(NetworkStateTest, AViewDestroyedByAnotherViewsObserverIsNotSentThatTick)
{
    NetworkView& kept = Cube(*server);
    NetworkView& destroyer = Cube(*server, {"StateNeighbourDestroyer"});
    destroyer.SetObserved(destroyer.GetGameObject()->GetComponentAtIndex(2));
    NetworkView& doomed = Cube(*server);
    const int doomedID = doomed.GetInstanceID();
    NetworkView& onClient = Cube(*client);
    MoveTo(kept, {5, 5, 5});
    // The two positions differ so that the client's cube shows which view was sent last: 5 for the
    // kept one, 7 for the doomed one.
    MoveTo(doomed, {7, 7, 7});
    // Armed only after all views exist and the doomed one has its position, so the destruction
    // falls into a tick that would otherwise send it.
    SetNeighbourToDestroy(doomed.GetGameObject());
    EXPECT_TRUE(SawEventually("Destroying neighbour"));
    SetNeighbourToDestroy(nullptr);
    EXPECT_EQ(ResolveObjectReference(doomedID), nullptr);
    EXPECT_TRUE(StepUntil([&] { return PositionOf(onClient) == Vector3f(5, 5, 5); }));
    // A late state from the doomed view would arrive during these steps and move the cube to 7.
    Settle();
    EXPECT_EQ(PositionOf(onClient), Vector3f(5, 5, 5));
}

TEST_P(NetworkStateTest, AnObserverThatDestroysItsViewWhileReceivingEndsTheReceipt)
{
    // The server needs an observer that really writes a state, as the client's script destroys
    // itself only when a message calls it to read one.
    NetworkView& onServer = Cube(*server, {"StateWriter"});
    NetworkView& doomed = Cube(*client, {"StateSelfDestroyer"});
    onServer.SetObserved(onServer.GetGameObject()->GetComponentAtIndex(2));
    doomed.SetObserved(doomed.GetGameObject()->GetComponentAtIndex(2));
    const int doomedID = doomed.GetInstanceID();
    EXPECT_TRUE(SawEventually("Destroying"));
    EXPECT_EQ(ResolveObjectReference(doomedID), nullptr);
    Settle();
    // The object vanished in the middle of a receipt, and the connection has to survive that.
    EXPECT_TRUE(client->IsClient());
}

// A clip of one second named name, destroyed with the test's objects.
AnimationClip& OneSecondClip(const char* name, std::vector<int>& made)
{
    auto* clip = NewTestObject<AnimationClip>();
    // The caller destroys the clips at the end of its test and finds them by these IDs.
    made.push_back(clip->GetInstanceID());
    clip->SetName(name);
    clip->FinishLoad(0);
    // The length of the clip comes from its last key, at one second.
    const Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    AnimationCurve curve;
    curve.Assign(std::begin(keys), std::end(keys));
    clip->SetCurve("", 23, 0, "m_Enabled", &curve);
    return *clip;
}

// The view's animation component, with the two clips.
Animation& ObservedAnimation(NetworkView& view, AnimationClip& walk, AnimationClip& run)
{
    std::string error;
    // The component is created by name and comes back as a general type, so the cast relies on the
    // name and the type staying in step.
    auto* animation = static_cast<Animation*>(AddComponentByName(*view.GetGameObject(), "Animation", &error));
    animation->AddClip(walk, "Walk");
    animation->AddClip(run, "Run");
    view.SetObserved(animation);
    return *animation;
}

void SetState(Animation& animation, const char* name, bool enabled, float weight, float time)
{
    AnimationState& state = *animation.GetState(name);
    state.SetEnabled(enabled);
    state.SetWeight(weight);
    state.SetTime(time);
}

TEST_P(NetworkStateTest, AnimationStatesTravelInOrder)
{
    std::vector<int> clips;
    AnimationClip& walk = OneSecondClip("Walk", clips);
    AnimationClip& run = OneSecondClip("Run", clips);
    Animation& sent = ObservedAnimation(Cube(*server), walk, run);
    Animation& applied = ObservedAnimation(Cube(*client), walk, run);
    // Values such as 0.25 and 0.125 have an exact binary form, so the checks below can ask for
    // equality.
    SetState(sent, "Walk", true, 0.25f, 0.5f);
    SetState(sent, "Run", false, 0.75f, 0.125f);
    // The receiving state starts enabled, so finding it disabled later proves that the flag was
    // carried over and not just left at its default.
    SetState(applied, "Run", true, 0.0f, 0.0f);

    // The wait is on a weight that the receiving side did not set itself, so it can only have come
    // from the server.
    EXPECT_TRUE(StepUntil([&] { return applied.GetState("Run")->GetWeight() == 0.75f; }));
    const AnimationState& appliedWalk = *applied.GetState("Walk");
    const AnimationState& appliedRun = *applied.GetState("Run");
    EXPECT_TRUE(appliedWalk.GetEnabled());
    EXPECT_EQ(appliedWalk.GetWeight(), 0.25f);
    EXPECT_EQ(appliedWalk.GetTime(), 0.5);
    EXPECT_FALSE(appliedRun.GetEnabled());
    EXPECT_EQ(appliedRun.GetTime(), 0.125);
    // The clips serve both peers' animations, so they go only after the last state has been read.
    for (const int clip : clips)
        DestroySingleObject(LookUpLoadedObject(clip));
}

TEST_P(NetworkStateTest, RigidBodiesTravelWithTheirVelocities)
{
    // The physics manager has to exist before the first body is created.
    ScopedPhysicsManager physics;
    NetworkView& onServer = Cube(*server);
    NetworkView& onClient = Cube(*client);
    std::string error;
    auto* sent = static_cast<Rigidbody*>(AddComponentByName(*onServer.GetGameObject(), "Rigidbody", &error));
    auto* applied = static_cast<Rigidbody*>(AddComponentByName(*onClient.GetGameObject(), "Rigidbody", &error));
    // Gravity would change the velocities, and the exact comparisons below could then fail.
    for (Rigidbody* body : {sent, applied})
        body->SetUseGravity(false);
    onServer.SetObserved(sent);
    onClient.SetObserved(applied);
    sent->SetPosition({1, 2, 3});
    sent->SetVelocity({0, 4, 0});
    sent->SetAngularVelocity({0, 0, 0.5f});
    EXPECT_TRUE(StepUntil([&] { return applied->GetVelocity() == Vector3f(0, 4, 0); }));
    // An exact match is possible because the test runs no simulation that would carry the sender
    // along its velocity.
    EXPECT_EQ(applied->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(applied->GetAngularVelocity(), Vector3f(0, 0, 0.5f));
}

TEST_P(NetworkStateTest, NewPlayersComeIntoScopeAndADisconnectForgetsTheInitialStates)
{
    NetworkView& onServer = Cube(*server);
    Cube(*client);
    // Index 0 is the first player. The wait makes sure there is a sent state for the disconnect to
    // forget.
    ASSERT_TRUE(StepUntil([&] { return onServer.HasSentInitialState(0); }));
    NetworkManager* second = MakeManager();
    ASSERT_TRUE(Connect(*second));
    // The player who joins later gets the next index, 1, in a view that existed before it came.
    EXPECT_TRUE(log.Contains("New scope index 1 is now in scope for SceneID: 7 Level Prefix: 0"));

    Use(*server);
    server->Disconnect(0, true);
    // If the flag survived, a new player at this index would get updates without the initial state
    // they are coded against.
    EXPECT_FALSE(onServer.HasSentInitialState(0));
    EXPECT_TRUE(onServer.GetOwnerAddress().IsUnassigned());
}

// State messages cut short, with hostile values or unknown views, from the
// server and from strangers: an error or a clean drop, nothing read past the end.
TEST_P(NetworkStateTest, HostileStateMessagesAreDroppedCleanly)
{
    Cube(*client);
    // The fixed seed makes each run produce the same messages, so a failing round can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        netkit::BitStream message;
        StateMessageFrame frame;
        frame.id = round % 2 == 0 ? kInitialStateMessage : kStateUpdateMessage;
        // Every third round uses a random ID, most likely one without a view. The others name the
        // client's cube, so the message gets as far as reading its state.
        frame.viewID = round % 3 == 0 ? NetworkViewID::Allocated(std::uint32_t(random())) : kSharedID;
        frame.Write(message);
        const int extra = int(random() % 40);
        for (int i = 0; i < extra; ++i)
            message.Write(std::uint8_t(random()));
        netkit::Packet packet;
        // The cut may fall anywhere from nothing to the whole message, so it can hit the frame as
        // well as the state. At least one byte is kept, since the first one holds the message
        // number.
        const std::size_t cut = random() % (message.GetNumberOfBytesUsed() + 1);
        packet.bytes.assign(message.GetData(), message.GetData() + std::max<std::size_t>(cut, 1));
        if (round % 5 == 0)
            packet.bytes[0] = kStateUpdateMessage;
        // The client's own address stands for a stranger here, because it is not the server's.
        packet.systemAddress = round % 4 == 0 ? ClientAddress() : ServerAddress();
        Use(*client);
        client->ProcessPacket(packet);
    }
    Settle();
    // No reading error may cost the client its connection.
    EXPECT_TRUE(client->IsClient());
}

INSTANTIATE_TEST_SUITE_P(Delivery, NetworkStateTest, testing::Values(0.0, 0.2),
                         [](const testing::TestParamInfo<double>& info) {
                             // The generator supplies the test names, which may hold only letters,
                             // digits and underscores, so the loss rate is put into words.
                             return info.param == 0.0 ? "AllDatagrams" : "TwentyPercentDropped";
                         });

// The same two peers, the client's game relayed by the proxy's stand-in.
class RelayedStateTest : public NetworkStateTest
{
protected:
    // SetUp calls this after the clock hook is in place. The new hook keeps a copy of it and runs
    // it first, so each round moves the time and then steps the relay. Both peers are routed
    // before they start, as the route has to be known when they connect.
    void Join() override
    {
        m_Relay = std::make_unique<RelayProxyStandIn>([this] { return now; }, GetParam());
        beforeStep = [this, tick = beforeStep] {
            tick();
            m_Relay->Step();
        };
        m_Relay->Route(*server);
        m_Relay->Route(*client);
        StartServer();
        ASSERT_TRUE(Connect(*client));
    }

    void TearDown() override
    {
        // The hook steps the relay, so it is cleared before the relay is destroyed and before the
        // peers are torn down.
        beforeStep = nullptr;
        m_Relay.reset();
        NetworkStateTest::TearDown();
    }

private:
    std::unique_ptr<RelayProxyStandIn> m_Relay;
};

TEST_P(RelayedStateTest, StateTravelsBothWaysThroughTheProxy)
{
    server->SetDebugLevel(2);
    NetworkView& serverCube = Cube(*server);
    NetworkView& clientCopy = Cube(*client);
    MoveTo(serverCube, {1, 2, 3});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(clientCopy) == Vector3f(1, 2, 3); }));
    // Moved again: an update, not the initial state, to the relayed client.
    MoveTo(serverCube, {1, 2, 7});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(clientCopy) == Vector3f(1, 2, 7); }));

    // A cube the client owns, at a view ID of its own: the client knows
    // itself by its own address, the server by the one it sees.
    NetworkView& clientCube = Cube(*client);
    NetworkView& serverCopy = Cube(*server);
    // Gives a view on one peer its own scene ID, 8, so it is not mixed up with the first pair of
    // cubes at 7, and records who owns it as that peer sees it.
    const auto own = [](NetworkView& view, NetworkManager& peer, const netkit::PeerAddress& owner) {
        Use(peer);
        peer.SetViewID(view, NetworkViewID::Scene(8, 0));
        view.SetOwnerAddress(owner);
    };
    own(clientCube, *client, client->GetPeer().GetInternalAddress());
    own(serverCopy, *server, ClientAddress());
    MoveTo(clientCube, {4, 5, 6});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(serverCopy) == Vector3f(4, 5, 6); }));
    // The second move has to travel as an update on top of the initial state, now from the client
    // to the server.
    MoveTo(clientCube, {4, 5, 8});
    EXPECT_TRUE(StepUntil([&] { return PositionOf(serverCopy) == Vector3f(4, 5, 8); }));
    // The server names the client's own address as the sender and mentions the proxy only as the
    // way the state came.
    EXPECT_TRUE(log.Contains("State update from client " + ClientAddress().ToString() + ", through proxy"));
}

INSTANTIATE_TEST_SUITE_P(Delivery, RelayedStateTest, testing::Values(0.0, 0.2),
                         [](const testing::TestParamInfo<double>& info) {
                             // The names spell out the loss rate because test names may hold only
                             // letters, digits and underscores.
                             return info.param == 0.0 ? "AllDatagrams" : "TwentyPercentDropped";
                         });

}  // namespace
