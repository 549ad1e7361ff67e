/*
 * Checks that a prefab instantiated on one peer appears on the others with the same view
 * identifiers. Some tests call NetworkInstantiate and step until the clone shows up on the other
 * side, and one sends hand-built payloads to see what the receiver refuses. Both peers live in one
 * process, so clones are told apart by looking through each peer's own view lists. The suite runs
 * with and without datagram loss.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/Network/ScriptedPeers.h"

namespace {

// An arbitrary identifier: it only has to match between the peers' asset table and the payloads
// built here.
const GUID kShipAsset{{1, 2, 3, 4}};

// A ship prefab: a view and a script on the root, a view on its turret.
class NetworkInstantiateTest : public ScriptedPeersTest
{
protected:
    void SetUp() override
    {
        ScriptedPeersTest::SetUp();
        GameObject& ship = CreateGameObjectWithHideFlags("Ship", false, 0, {"Transform", "NetworkView"});
        Add(ship, Script("NetworkSpawned"));
        GameObject& turret = CreateGameObjectWithHideFlags("Turret", false, 0, {"Transform", "NetworkView"});
        // The turret becomes part of the ship, so cloning the ship needs two view identifiers, the
        // root's first.
        turret.QueryComponent<Transform>()->SetParent(ship.QueryComponent<Transform>());
        prefab = &ship;
        m_Made.push_back(&ship);
        // Both peers map the same asset to the same prefab, as an arriving call names the asset
        // and not the object.
        for (NetworkManager* peer : {server, client})
            peer->SetAssetToPrefab({{kShipAsset, PPtr<GameObject>(&ship)}});
    }

    // Clones made by arriving calls are known only to their peer's views.
    void TearDown() override
    {
        // The front is read again on each pass, because destroying a ship also takes its turret's
        // view off the list. The loop ends only because destroyed views leave the list.
        for (NetworkManager* peer : {server, client})
            while (!peer->GetAllViews().empty())
                DestroyObjectImmediately(peer->GetAllViews().front()->GetData()->GetGameObject());
        ScriptedPeersTest::TearDown();
    }

    // An instantiation as a peer's kit would deliver it.
    static netkit::BitStream Call(const GUID& asset, std::uint8_t component, const std::vector<NetworkViewID>& ids,
                                  std::optional<std::uint32_t> claimedCount = std::nullopt)
    {
        // Writes the fields in the order the receiver reads them: a zero word, four asset words,
        // the component byte, seven floats, the identifier count and the identifiers.
        netkit::BitStream payload;
        payload.Write(std::uint32_t(0));
        for (const std::uint32_t word : asset.data)
            payload.Write(word);
        payload.Write(component);
        // Three zeros for the position, then the rotation 0, 0, 0, 1, which is the identity.
        for (int i = 0; i < 7; ++i)
            payload.Write(i == 6 ? 1.0f : 0.0f);
        // A claimed count may differ from the identifiers that follow, which is how the malformed
        // cases are built.
        payload.Write(claimedCount.value_or(std::uint32_t(ids.size())));
        for (const NetworkViewID& id : ids)
            WriteViewID(payload, id);
        return payload;
    }

    void SendToServer(const netkit::BitStream& payload)
    {
        // The payload goes straight to the client's peer, past the checks that NetworkInstantiate
        // would make before sending.
        Use(*client);
        client->GetPeer().RPC(kNetworkInstantiateRPC, &payload, netkit::Priority::High,
                              netkit::Reliability::ReliableOrdered, 0,
                              netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(server->GetInternalPort())),
                              false, now);
    }

    // The view's game object, kept for cleaning up; null when the peer has none.
    GameObject* Found(NetworkManager& peer, const NetworkViewID& id)
    {
        // A view is in either the synced or the unsynced list, so both are searched.
        for (IntrusiveList<NetworkView>* list : {&peer.GetSyncedViews(), &peer.GetUnsyncedViews()})
            for (auto* node = list->front(); node != nullptr && node != list->end(); node = node->GetNext())
                if (node->GetData()->GetViewID() == id) {
                    m_Made.push_back(node->GetData()->GetGameObject());
                    return node->GetData()->GetGameObject();
                }
        return nullptr;
    }

    GameObject* prefab = nullptr;
};

TEST_P(NetworkInstantiateTest, ServerCloneAppearsOnClientsWithTheSameIDsAndGoesWithDestroy)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    Use(*server);
    const Vector3f position(1.0f, 2.0f, 3.0f);
    Object* clone = server->NetworkInstantiate(*prefab, position, Quaternionf::identity, 0);
    ASSERT_NE(clone, nullptr);
    // The server hands out identifiers from 1, the root first and then the turret.
    EXPECT_EQ(Found(*server, NetworkViewID::Allocated(1)), clone);
    ASSERT_NE(Found(*server, NetworkViewID::Allocated(2)), nullptr) << "the turret's view";
    EXPECT_TRUE(Saw("Spawned(sender -1,view 0)")) << "the calling peer is not in its own player table";

    // Waits for the turret's view, the last of the clone, after which the root's view must be
    // there too.
    ASSERT_TRUE(StepUntil([&] { return Found(*client, NetworkViewID::Allocated(2)) != nullptr; }));
    GameObject* onClient = Found(*client, NetworkViewID::Allocated(1));
    ASSERT_NE(onClient, nullptr);
    EXPECT_EQ(onClient->QueryComponent<Transform>()->GetPosition(), position);
    EXPECT_TRUE(SawEventually("Spawned(sender 0,view 0)"));

    Use(*server);
    // Naming the root's view removes the whole object, at once here and on the client when the
    // call arrives.
    server->NetworkDestroy(NetworkViewID::Allocated(1));
    EXPECT_EQ(Found(*server, NetworkViewID::Allocated(1)), nullptr);
    EXPECT_TRUE(StepUntil([&] { return Found(*client, NetworkViewID::Allocated(1)) == nullptr; }));
}

TEST_P(NetworkInstantiateTest, ClientCloneIsBufferedUnderItsPlayer)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    Use(*client);
    ASSERT_NE(client->NetworkInstantiate(*prefab, Vector3f::zero, Quaternionf::identity, 0), nullptr);
    // The client draws on a batch that the server gave it, starting at 50, so the two peers'
    // identifiers don't collide.
    EXPECT_NE(Found(*client, NetworkViewID::Allocated(50)), nullptr) << "the client's first batch";
    EXPECT_TRUE(Saw("Spawned(sender -1,view 0)"));
    EXPECT_TRUE(SawEventually("Spawned(sender 1,view 0)"));
    ASSERT_TRUE(StepUntil([&] { return !server->GetRPCBuffer().GetEntries().empty(); }));
    const BufferedRPC& entry = server->GetRPCBuffer().GetEntries()[0];
    EXPECT_EQ(entry.name, kNetworkInstantiateRPC);
    EXPECT_EQ(entry.player, 1);
    // The buffered call belongs to player 1 and to no view, since it is the call that creates the
    // views.
    EXPECT_TRUE(entry.viewID.IsUnassigned());
}

TEST_P(NetworkInstantiateTest, AComponentStandsForItsGameObjectAndItsCopyIsReturned)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    Use(*server);
    // The argument is the prefab's view rather than its game object, so the result must be the
    // matching view on the clone.
    auto* view = DynamicCast<NetworkView>(
        server->NetworkInstantiate(*prefab->QueryComponent<NetworkView>(), Vector3f::zero, Quaternionf::identity, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewID(), NetworkViewID::Allocated(1));
    EXPECT_NE(view->GetGameObject(), prefab);
    ASSERT_TRUE(StepUntil([&] { return Found(*client, NetworkViewID::Allocated(2)) != nullptr; }));
    EXPECT_NE(Found(*client, NetworkViewID::Allocated(1)), nullptr);
}

TEST_P(NetworkInstantiateTest, RefusedInstantiationsGiveNull)
{
    // The server has not been initialised yet, so this call fails for lack of a connection.
    Use(*server);
    EXPECT_EQ(server->NetworkInstantiate(*prefab, Vector3f::zero, Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));

    StartServer();
    Use(*server);
    // An ordinary scene object, not a prefab in the asset table, so the receivers could not look
    // it up.
    GameObject& loose = MakeGameObject();
    EXPECT_EQ(server->NetworkInstantiate(loose, Vector3f::zero, Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("The object Hero must be a prefab in the project view."));
    EXPECT_EQ(server->NetworkInstantiate(*Script("RPCReceiver"), Vector3f::zero, Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(Logged("reference must be a component or game object."));
}

TEST_P(NetworkInstantiateTest, ArrivingInstantiationsAreCheckedBeforeCloning)
{
    StartServer();
    ASSERT_TRUE(Connect(*client));
    struct Case {
        netkit::BitStream payload;
        std::string error;
    };
    // The first two payloads read completely and fail later. The last claims two identifiers:
    // 20000 takes the 32-bit form, as much room as two 16-bit ones, so a check of size alone would
    // let it through.
    const Case cases[] = {
        {Call(kShipAsset, 99, {}), "Network.Instantiate component index is out of bounds."},
        {Call(GUID{{9, 9, 9, 9}}, 255, {}),
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
        {Call(kShipAsset, 255, {NetworkViewID::Allocated(60)}, 0xFFFFFFFFu), "was dropped"},
        // A long-coded ID leaves room for two short ones, but only one is there.
        {Call(kShipAsset, 255, {NetworkViewID::Allocated(20000)}, 2), "was dropped"},
    };
    for (const Case& c : cases) {
        const std::size_t from = log.Count();
        SendToServer(c.payload);
        EXPECT_TRUE(StepUntil([&] { return Logged(c.error, from); })) << c.error;
    }
    // Gives a late clone time to appear before its absence is checked.
    Settle();
    EXPECT_FALSE(Saw("Spawned")) << "nothing was cloned";
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().size(), 2u) << "only the payloads that read are passed on";

    // One identifier for a prefab with two views: the mismatch is logged, but the clone is still
    // made.
    SendToServer(Call(kShipAsset, 255, {NetworkViewID::Allocated(70)}));
    EXPECT_TRUE(StepUntil([&] {
        return log.Contains("Network.Instantiate received non-matching number of view id's as contained in prefab");
    }));
    EXPECT_NE(Found(*server, NetworkViewID::Allocated(70)), nullptr) << "the first view keeps its ID";
    EXPECT_TRUE(SawEventually("Spawned(sender 1,view 0)"));
}

INSTANTIATE_TEST_SUITE_P(Delivery, NetworkInstantiateTest, testing::Values(0.0, 0.1),
                         [](const testing::TestParamInfo<double>& info) {
                             // Test names may hold only letters, digits and underscores, so 0.1
                             // can't be used as it stands.
                             return info.param == 0.0 ? "AllDatagrams" : "TenPercentDropped";
                         });

}  // namespace
