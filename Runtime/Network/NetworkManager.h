#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "External/netkit/PeerAddress.h"
#include "External/netkit/PunchThroughClient.h"
#include "External/netkit/Rpc.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkPlayerTable.h"
#include "Runtime/Network/PingWorker.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/IntrusiveList.h"

class NetworkView;
struct NetworkInstantiatePayload;
struct RPCMessageInfo;

inline constexpr char kNetworkInstantiateRPC[] = "__RPCNetworkInstantiate";
inline constexpr char kReceiveViewIDBatchRPC[] = "__RPCReceiveViewIDBatch";
inline constexpr char kRequestViewIDBatchRPC[] = "__RPCRequestViewIDBatch";
inline constexpr char kNetworkDestroyRPC[] = "__RPCNetworkDestroy";
class PingRecord;

// Peer types, as scripts see them.
enum NetworkPeerType { kDisconnected = 0, kServer = 1, kClient = 2 };

// Results of starting and connecting (and the codes "OnFailedToConnect"
// carries): 0, the engine's own negative codes, or the kit's refusal ids.
enum NetworkConnectionError {
    kNoError = 0,
    kCreateSocketOrThreadFailure = -2,
    kIncorrectParameters = -3,
    kEmptyConnectTarget = -4,
    kInternalDirectConnectFailed = -5,
};

struct GUIDLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::lexicographical_compare(a.data, a.data + 4, b.data, b.data + 4);
    }
};

// The engine's part in a multiplayer game: one peer of the networking kit,
// as a server or as one of its clients. Starts and connects the peer,
// dispatches every packet it receives, keeps the table of connected players,
// tells scripts about connection events and times the sending of state.
// Nothing here throws: failures are logged, returned as codes and sent to
// scripts as messages.
class NetworkManager final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 149;
    static constexpr const char* kClassName = "NetworkManager";
    static constexpr bool kIsAbstract = false;

    static constexpr std::uint16_t kDefaultFacilitatorPort = 50005;
    static constexpr std::uint16_t kDefaultTesterPort = 10737;
    static constexpr std::uint16_t kDefaultProxyPort = 10746;

    using PeerFactory = std::function<std::unique_ptr<netkit::Peer>()>;
    using AssetToPrefab = std::map<GUID, PPtr<GameObject>, GUIDLess>;

    NetworkManager(MemLabelId label, ObjectCreationMode mode);
    ~NetworkManager() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void NetworkUpdate() override;
    // The frame's send step: once the send interval has passed, the synced
    // views' states go to the players.
    void SendStateTick();
    void ApplicationQuit() override;

    // The prefabs network instantiation may clone, by asset, as a loaded
    // manager holds them.
    void SetAssetToPrefab(const AssetToPrefab& prefabs);
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }

    // Where managers made from now on get their peer; null is the kit's own.
    static void SetPeerFactory(PeerFactory factory);
    // A peer from the installed factory, for the manager and the services
    // beside it that keep peers of their own.
    static std::unique_ptr<netkit::Peer> CreatePeer();
    // Whole seconds of the system clock, which times the wait for an answer
    // from an address list; null is the system's.
    static void SetWallClock(std::function<std::int64_t()> secondsNow);
    static std::int64_t GetWallClockSeconds();
    // Whether the machine has a public address; the network utility's answer
    // when none is installed.
    static void SetPublicAddressCheck(std::function<bool()> check);

    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& address, int remotePort, int localPort, const std::string& password);
    int ConnectToAddressList(const std::vector<std::string>& addresses, int remotePort, int localPort,
                             const std::string& password);
    void Disconnect(int timeoutMs, bool resetSecurity);
    void CloseConnection(int player, bool sendNotification);
    void InitializeSecurity();

    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    // -1 stands for the number of players connected now.
    void SetMaxConnections(int connections);
    int GetMaxConnections() const { return m_MaxConnections; }

    // Group 32 or more has no bit: enabling it changes nothing, testing it is false.
    void SetSendingEnabled(int group, bool enabled);
    void SetSendingEnabled(int player, int group, bool enabled);
    void SetReceivingEnabled(int player, int group, bool enabled);
    std::uint32_t GetGlobalSendingMask() const { return m_SendingGroupMask; }

    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPlayerID() const { return m_PlayerID; }
    std::vector<int> GetConnectedPlayers() const;
    // Seconds of the kit's clock.
    double GetTime() const;
    int GetLastPing(int player) const;
    // The last ping too: the kit keeps no average.
    int GetAveragePing(int player) const { return GetLastPing(player); }
    // Player -2 on a server behind the relay proxy is the server as its
    // clients reach it: the proxy's address and the port it relays.
    std::string GetIPAddress(int player) const;
    int GetPort(int player) const;
    std::string GetGUID(int player) const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    std::string GetInternalIP() const;
    int GetInternalPort() const;
    std::string GetOwnGUID() const;

    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int minimum);
    bool GetUseNat() const { return m_UseNat; }
    // The punch-through plug-in is attached to the peer exactly while true.
    void SetUseNat(bool useNat);
    const netkit::PunchThroughClient& GetPunchThroughClient() const { return m_PunchThrough; }
    // Through the facilitator to the server with the GUID; a connection error code.
    int ConnectToGuid(netkit::Guid guid, int localPort, const std::string& password);
    // A master-server redirection's new facilitator.
    void ChangeFacilitator(const netkit::PeerAddress& address);
    // After a redirection a server ignores the old master's disconnection notices.
    void SetPreviousMasterServerAddress(const netkit::PeerAddress& address)
    {
        m_PreviousMasterServerAddress = address;
    }
    float GetLastSendTime() const { return m_LastSendTime; }

    const netkit::PeerAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const netkit::PeerAddress& address) { m_FacilitatorAddress = address; }
    const netkit::PeerAddress& GetTesterAddress() const { return m_TesterAddress; }
    // Creates the tester when there is none and forgets its last result.
    void SetTesterAddress(const netkit::PeerAddress& address);
    int GetTesterStatus() const { return m_TesterStatus; }
    // The cached status unless forced or undetermined; else one start of
    // the tester (the NAT test when forceNat).
    int TestConnection(bool force, bool forceNat);
    // Null before the first test.
    ConnectionTester* GetConnectionTester() { return m_Tester.get(); }
    const netkit::PeerAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const netkit::PeerAddress& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    // The outside services' addresses as scripts set them: text setters take
    // a dotted address (the facilitator's optionally with ":port") and
    // return false, changing nothing, for anything else; ports are kept as
    // unsigned 16-bit numbers.
    std::string GetFacilitatorText();  // "address:port", the default host resolved first
    bool SetFacilitatorText(const std::string& text);
    int GetFacilitatorPort() const { return m_FacilitatorAddress.port; }
    void SetFacilitatorPort(int port);
    std::string GetProxyIP() const { return m_ProxyAddress.ToString(false); }
    bool SetProxyIP(const std::string& text);
    int GetProxyPort() const { return m_ProxyAddress.port; }
    void SetProxyPort(int port);
    std::string GetTesterIP() const { return m_TesterAddress.ToString(false); }
    bool SetTesterIP(const std::string& text);
    int GetTesterPort() const { return m_TesterAddress.port; }
    void SetTesterPort(int port);
    const netkit::PeerAddress& GetServerAddress() const { return m_ServerAddress; }

    // -1 when no connected player has the address.
    int GetPlayerFromAddress(const netkit::PeerAddress& address) const;
    // Unassigned when the player is not connected.
    netkit::PeerAddress GetAddressFromPlayer(int player) const;
    const NetworkPlayerEntry* GetPlayerEntry(int player) const { return m_Players.Find(player); }
    const std::vector<NetworkPlayerEntry>& GetPlayers() const { return m_Players.GetEntries(); }
    std::uint64_t GetPlayerTableVersion() const { return m_Players.GetVersion(); }
    bool MayReceiveGroup(const netkit::PeerAddress& sender, int group) const;
    bool MaySendGroup(const netkit::PeerAddress& receiver, int group) const;

    void RegisterRPC(const std::string& name, netkit::RpcHandler handler);
    // The scripting host's hook: a script method marked as a remote procedure
    // is answered by every manager, those made later included.
    static void AddScriptRPCName(const char* name);
    // A script's call on the view's counterparts. Mode: the audience in the
    // low two bits (0 the server, 1 the others, 2 everyone, this peer first),
    // bit 2 keeps it for later players.
    void SendRPC(NetworkView& view, const char* name, int mode, MonoArray* arguments);
    // A script's call on the view's counterpart on one player; a client
    // passes a call for a player it does not know through the server.
    void SendRPCToPlayer(NetworkView& view, const char* name, int target, MonoArray* arguments);
    // The next free view ID, asking for batches first when the reserve runs
    // low: a server gives them to itself, a client requests them from the
    // server. The unassigned ID when none is free.
    NetworkViewID AllocateViewID();

    // Server: keeps a call for the players who join later.
    void AddToRPCBuffer(const std::string& name, const NetworkViewID& viewID, int player, int group,
                        const netkit::BitStream& payload);
    // Drops buffered calls by player (-1 any), view (unassigned any) and
    // group mask; a client asks the server to do it.
    void RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask);
    const RPCBuffer& GetRPCBuffer() const { return m_RPCBuffer; }

    IntrusiveList<NetworkView>& GetAllViews() { return m_AllViews; }
    IntrusiveList<NetworkView>& GetSyncedViews() { return m_SyncedViews; }
    IntrusiveList<NetworkView>& GetUnsyncedViews() { return m_UnsyncedViews; }
    // One above the highest scene ID of all views, prefix 0.
    NetworkViewID NextSceneViewID() const;
    // Whether another view carries the view's scene ID.
    bool IsSceneViewIDTaken(const NetworkView& view) const;
    // Stores the ID and decides the owner: this peer for its own IDs, on a
    // server the owning player, on a client nobody (address 0).
    void SetViewID(NetworkView& view, const NetworkViewID& id);
    // An enabled view with the ID; null (and an error) for none.
    NetworkView* FindNetworkView(const NetworkViewID& id) const;
    // A clone of a registered prefab (a game object, or a component standing
    // for its game object) here and on every other peer, its network views
    // named alike everywhere; null, logged, when it cannot be made.
    Object* NetworkInstantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // Destroys the view's game object here and on every other peer.
    void NetworkDestroy(const NetworkViewID& id);
    // Every view the player owns, through NetworkDestroy; a client may name
    // only itself.
    void DestroyPlayerObjects(int player);
    ViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    netkit::Peer& GetPeer() { return *m_Peer; }

    // A new ping of the scripts: it runs when the worker has finished the
    // ones made before it.
    void StartPing(PingRecord& record);
    PingWorker& GetPingWorker() { return m_PingWorker; }

    // Routes one received packet by its id. Id 1 is ignored here, inline:
    // the receive loop passes over such packets at the cost of one test.
    void ProcessPacket(netkit::Packet& packet)
    {
        if (RouteToMasterServer(packet))
            return;
        const std::uint8_t id = RoutingID(packet.data(), packet.length());
        if (id != netkit::ID_RESERVED)
            DispatchPacket(packet, id);
    }

    // The manager's own log lines, gated by its debug level: errors from
    // level 0, informational lines above 0, verbose lines above 1.
    void ErrorLog(const char* file, int line, const char* format, ...) const __attribute__((format(printf, 4, 5)));
    void InfoLog(const char* file, int line, const char* format, ...) const __attribute__((format(printf, 4, 5)));
    void VerboseLog(const char* file, int line, const char* format, ...) const __attribute__((format(printf, 4, 5)));

private:
    static constexpr int kRelayedServerPlayer = -2;
    bool IsRelayedServerSelf(int player) const;
    void ResetIdleState();
    bool StartPeer(int maxPeers, int localPort);
    // The connect step shared by a direct connect and an answered address list.
    int ConnectToServer(const std::string& address, int remotePort, const std::string& password);
    void ConnectToFacilitator();
    // Resolves the facilitator's default host name when no address is set.
    bool ResolveFacilitator();
    void CheckInternalConnectTimeout();

    // From construction to destruction the manager hears of every name.
    void AnswerScriptRPCs();
    void StopAnsweringScriptRPCs();
    void RegisterScriptRPC(const std::string& name);
    bool MaySendRPC(const NetworkView& view, const char* name) const;
    void SendRPCToServer(const char* name, const netkit::BitStream& payload, int group);
    void ReceiveRPC(const std::string& name, const netkit::RpcCall& call);
    void LogUnreadableRPC(const std::string& name, const netkit::RpcCall& call) const;
    void RelayRPCToPlayer(const std::string& name, netkit::BitStream& received, const NetworkViewID& viewID, int mode);

    void ReceiveNetworkInstantiate(const netkit::RpcCall& call);
    Object* InstantiateFromPayload(const NetworkInstantiatePayload& instantiation, const netkit::PeerAddress& sender,
                                   std::int64_t timestamp);
    void SendOnNetworkInstantiate(GameObject& clone, const RPCMessageInfo& info);

    void RequestViewIDBatch(const netkit::RpcCall& call);
    void ReceiveNetworkDestroy(const netkit::RpcCall& call);
    NetworkView* FindViewQuietly(const NetworkViewID& id) const;
    // An RPC to every player in table order but the excluded address, the
    // disconnecting ones and those whose send mask lacks the group.
    void SendRPCToAll(const char* name, const netkit::BitStream& payload, int group,
                      const netkit::PeerAddress& excluded, std::int64_t timestamp);
    // An RPC to one entry, when its send mask has the group.
    void SendRPCToEntry(const char* name, const netkit::BitStream& payload, int group,
                        const NetworkPlayerEntry& entry, std::int64_t timestamp);
    void ReceiveViewIDBatch(const netkit::RpcCall& call);

    void DispatchPacket(netkit::Packet& packet, std::uint8_t id);
    void ReportFailedConnection(const netkit::Packet& packet, std::uint8_t id);
    void HandleConnectionAccepted(const netkit::Packet& packet);
    void HandleNewIncomingConnection(const netkit::Packet& packet);
    void HandlePong(const netkit::Packet& packet);
    void HandleClientInit(const netkit::Packet& packet);
    // Makes the peer at the address a player and welcomes it (through the
    // proxy when relayed).
    void RegisterClient(const netkit::PeerAddress& address, const std::string& guid, int version, bool relayed);
    // A complete message to a player, wrapped in 134 for the proxy when the
    // player is relayed; sent reliably ordered.
    bool SendToPlayer(const netkit::BitStream& message, const NetworkPlayerEntry& player);
    void HandleClientWelcome(const netkit::Packet& packet);
    void HandleRemoveRPCs(const netkit::Packet& packet);
    void RemoveBufferedRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask);
    void HandleDisconnection(const netkit::Packet& packet, std::uint8_t id);
    void PlayerLeft(const netkit::PeerAddress& address);
    // The scratch stream holding the packet's bytes, read from after its id.
    netkit::BitStream& ReadBody(const netkit::Packet& packet);

    // Filled by the later parts of the multiplayer layer: state sending,
    // buffered RPCs, views' scope bits, the master server and NAT paths.
    void SendStateOfViews();
    void SendBufferedRPCs(const NetworkPlayerEntry& player);
    void ResetScopeIndexInViews(int scopeIndex);
    void ForgetViewConnectionState();
    bool RouteToMasterServer(const netkit::Packet& packet);
    void UnregisterFromMasterServer();
    void HandleNatPacket(const netkit::Packet& packet, std::uint8_t id);
    void HandleFacilitatorConnected();
    void HandlePunchThroughSucceeded(const netkit::Packet& packet);
    void HandleRelayPacket(const netkit::Packet& packet, std::uint8_t id);
    void HandleRelayAnswer(const netkit::Packet& packet);
    void HandleRelayedMessage(const netkit::Packet& packet);
    void HandleProxyConnected(const netkit::Packet& packet);
    void HandleTesterConnected();
    void StepConnectionTester();
    void HandleStateMessage(const netkit::Packet& packet, std::uint8_t id);
    // Whether a state message for the view from the sender may be applied here.
    bool MayApplyState(const NetworkView& view, const netkit::PeerAddress& sender) const;

    // Serialized.
    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    AssetToPrefab m_AssetToPrefab;

    // Before the peer, which holds it while attached.
    netkit::PunchThroughClient m_PunchThrough;
    std::unique_ptr<netkit::Peer> m_Peer;
    bool m_MessageQueueRunning = true;
    float m_LastSendTime = -1.0f;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = ViewIDAllocator::kDefaultMinimumAvailable;
    int m_LevelPrefix = 0;
    netkit::Packet* m_Packet = nullptr;
    netkit::BitStream m_BitStream;
    netkit::PeerAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::uint64_t m_TargetGuid = 0;
    std::uint16_t m_TargetPort = 0;
    IntrusiveList<NetworkView> m_SyncedViews;
    // The views a send tick is to send, taken before any is sent, and what
    // they were taken under: while the lists, the groups and the sending
    // mask stay and no object leaves the registry, a walk finds the same.
    struct ViewToSend {
        NetworkView* view;
        int instanceID;
    };
    struct ViewsToSend {
        std::vector<ViewToSend> views;
        std::uint64_t listChanges = 0;
        std::uint64_t unregistrations = 0;
        std::uint32_t groupMask = 0;
        bool taken = false;
    };
    ViewsToSend m_ViewsToSend;
    IntrusiveList<NetworkView> m_UnsyncedViews;
    IntrusiveList<NetworkView> m_AllViews;
    NetworkPlayerTable m_Players;
    RPCBuffer m_RPCBuffer;
    ViewIDAllocator m_ViewIDAllocator;
    std::uint32_t m_SendingGroupMask = 0;
    bool m_UseNat = false;
    netkit::PeerAddress m_FacilitatorAddress;
    netkit::PeerAddress m_PreviousMasterServerAddress;
    netkit::PeerAddress m_PreviousFacilitatorAddress;
    netkit::Guid m_GuidTarget;
    bool m_WaitingForInternalConnect = false;
    std::int64_t m_InternalConnectStart = 0;
    std::unique_ptr<ConnectionTester> m_Tester;
    int m_TesterStatus = -1;
    netkit::PeerAddress m_TesterAddress;
    int m_MaxConnections = 0;
    PingWorker m_PingWorker;
    bool m_UseProxy = false;
    netkit::PeerAddress m_ProxyAddress;
    std::string m_ProxyPassword;
    std::uint16_t m_RelayedPort = 0;
    std::unordered_map<int, GUID> m_PrefabToAsset;
};

// Null until the manager is loaded or made. Inline: every view's send
// looks it up.
inline NetworkManager* GetNetworkManager()
{
    return static_cast<NetworkManager*>(GetGlobalManagerTable().managers[kNetworkManagerSlot]);
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}
