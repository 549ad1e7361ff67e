/*
 * Runs the game's main network peer. Each NetworkUpdate drains the received packets and then sends
 * the state of the views if the send interval has passed; the other methods manage players, group
 * masks, passwords and addresses. Players are found in m_Players by number or by address, and an
 * unknown one gives a neutral result or a logged error. Disconnect is the common way back to the
 * idle state, used at construction and on quitting as well.
 */
#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <cstdarg>

#include "External/netkit/Clock.h"
#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/PingRecord.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

// A function-local static is built on first use, so a factory can be installed before any manager
// exists. It stays empty until SetPeerFactory fills it.
NetworkManager::PeerFactory& InstalledPeerFactory()
{
    static NetworkManager::PeerFactory factory;
    return factory;
}

constexpr int kQuitDisconnectMs = 100;

void LogWithMode(const char* file, int line, int mode, const char* format, va_list arguments)
{
    LogConsoleMessageString(FormatStringV(format, arguments), 0, file, line, mode);
}

}  // namespace

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // The peer comes first: registering the RPCs and Disconnect both use it. The handlers below
    // capture this, so they must not run once the manager is gone.
    m_Peer = CreatePeer();
    m_Peer->RegisterRPC(kNetworkInstantiateRPC,
                        [this](const netkit::RpcCall& call) { ReceiveNetworkInstantiate(call); });
    m_Peer->RegisterRPC(kReceiveViewIDBatchRPC, [this](const netkit::RpcCall& call) { ReceiveViewIDBatch(call); });
    m_Peer->RegisterRPC(kRequestViewIDBatchRPC, [this](const netkit::RpcCall& call) { RequestViewIDBatch(call); });
    m_Peer->RegisterRPC(kNetworkDestroyRPC, [this](const netkit::RpcCall& call) { ReceiveNetworkDestroy(call); });
    AnswerScriptRPCs();
    // Called for its resets, which bring the members to the idle state. The master server is left
    // alone, because this object is not yet the one GetNetworkManager returns.
    Disconnect(0, true);
    m_FacilitatorAddress.port = kDefaultFacilitatorPort;
    m_TesterAddress.port = kDefaultTesterPort;
    m_ProxyAddress.port = kDefaultProxyPort;
}

// Does not go through Disconnect, so no disconnection event is sent and no host is unregistered.
// The peer is shut down last, without waiting.
NetworkManager::~NetworkManager()
{
    StopAnsweringScriptRPCs();
    m_PingWorker.Shutdown();
    m_Peer->Shutdown(0);
}

std::unique_ptr<netkit::Peer> NetworkManager::CreatePeer()
{
    const PeerFactory& factory = InstalledPeerFactory();
    return factory ? factory() : netkit::Peer::Create();
}

// Affects only peers created afterwards; a manager keeps the peer it has. An empty factory brings
// back the kit's own peer.
void NetworkManager::SetPeerFactory(PeerFactory factory)
{
    InstalledPeerFactory() = std::move(factory);
}

void NetworkManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Passes the member to its own setter to rebuild the reverse map, which has to match the table
    // once loading is done.
    SetAssetToPrefab(m_AssetToPrefab);
}

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& prefabs)
{
    // FinishLoad passes the member itself, and then there is nothing to copy.
    if (&prefabs != &m_AssetToPrefab)
        m_AssetToPrefab = prefabs;
    // Rebuilt from nothing, so prefabs no longer in the table disappear. If two GUIDs share a
    // prefab, the one visited last is kept.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab.GetInstanceID()] = guid;
}

void NetworkManager::ResetIdleState()
{
    m_Players.Clear();
    m_RPCBuffer.Clear();
    m_ServerAddress = netkit::PeerAddress::Unassigned();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_WaitingForInternalConnect = false;
    // Makes the first tick with players send at once: at a rate of 15, 1/15 - 1 is about -0.93,
    // below any running time.
    m_LastSendTime = -1.0f;
    // A queue paused during the last connection would otherwise keep the next one from receiving
    // anything.
    m_MessageQueueRunning = true;
    m_SendingGroupMask = 0;
    m_LevelPrefix = 0;
    m_PeerType = kDisconnected;
    ForgetViewConnectionState();
}

void NetworkManager::UnregisterFromMasterServer()
{
    // Only the manager the interface works with: a manager being made is not yet it.
    MasterServerInterface* master = GetMasterServerInterface();
    if (master == nullptr || GetNetworkManager() != this)
        return;
    master->UnregisterHost();
    master->ShutdownQueryPeer();
}

// True means the packet has been handled here and needs no further processing.
bool NetworkManager::RouteToMasterServer(const netkit::Packet& packet)
{
    MasterServerInterface* master = GetMasterServerInterface();
    if (master == nullptr || packet.systemAddress != master->GetMasterAddress())
        return false;
    master->ProcessPacket(packet);
    return true;
}

// The order matters. Unregistering needs the peer still running, since the registration travels
// over it. The event depends on m_PeerType, which ResetIdleState overwrites, so the reset comes
// last. Without resetSecurity, the encryption and the incoming password outlive the connection.
void NetworkManager::Disconnect(int timeoutMs, bool resetSecurity)
{
    UnregisterFromMasterServer();
    // A negative timeout counts as no wait.
    m_Peer->Shutdown(std::max(0, timeoutMs));
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendNetworkEvent(kOnDisconnectedFromServer, netkit::ID_DISCONNECTION_NOTIFICATION);
    if (resetSecurity) {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    ResetIdleState();
}

// Only asks the peer to close the connection; the player's entry in m_Players is not removed here.
void NetworkManager::CloseConnection(int player, bool sendNotification)
{
    const netkit::PeerAddress address = GetAddressFromPlayer(player);
    if (address.IsUnassigned()) {
        ErrorLog(__FILE__, __LINE__, "Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(address, sendNotification, 0, netkit::Priority::Low);
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive()) {
        ErrorLog(__FILE__, __LINE__, "You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitializeSecurity();
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    // An empty password is passed as null with length 0, the same call Disconnect uses to remove
    // it.
    if (password.empty())
        m_Peer->SetIncomingPassword(nullptr, 0);
    else
        m_Peer->SetIncomingPassword(password.data(), int(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const
{
    int length = 0;
    // The first call, without a buffer, obtains the length; the second fills a string of that
    // size.
    m_Peer->GetIncomingPassword(nullptr, &length);
    std::string password(std::size_t(std::max(0, length)), '\0');
    m_Peer->GetIncomingPassword(password.data(), &length);
    return password;
}

void NetworkManager::SetMaxConnections(int connections)
{
    // -1 stands for the number of players present: with three connected, the limit becomes 3.
    if (connections == -1)
        connections = int(m_Players.GetEntries().size());
    m_MaxConnections = connections;
    // The peer takes 16 bits, so 70000 is passed as 65535 and -5 as 0, while m_MaxConnections
    // keeps the number as given.
    m_Peer->SetMaximumIncomingConnections(std::uint16_t(std::clamp(connections, 0, 0xFFFF)));
}

// Changes the manager-wide mask, which ResetIdleState clears. The overload with a player changes
// that player's own mask instead, and MaySendGroup looks only at the latter.
void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    if (enabled)
        m_SendingGroupMask |= GroupBit(group);
    else
        m_SendingGroupMask &= ~GroupBit(group);
}

void NetworkManager::SetSendingEnabled(int player, int group, bool enabled)
{
    NetworkPlayerEntry* entry = m_Players.FindToChange(player);
    if (entry == nullptr) {
        ErrorLog(__FILE__, __LINE__, "SetSendingEnabled failed because the player is not connected.");
        return;
    }
    InfoLog(__FILE__, __LINE__, "%s sending group %d for player %d", enabled ? "Enabling" : "Disabling", group, player);
    if (enabled)
        entry->sendMask |= GroupBit(group);
    else
        entry->sendMask &= ~GroupBit(group);
}

void NetworkManager::SetReceivingEnabled(int player, int group, bool enabled)
{
    NetworkPlayerEntry* entry = m_Players.FindToChange(player);
    if (entry == nullptr) {
        ErrorLog(__FILE__, __LINE__, "SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        entry->receiveMask |= GroupBit(group);
    else
        entry->receiveMask &= ~GroupBit(group);
}

// A sender without a player entry may not send to any group.
bool NetworkManager::MayReceiveGroup(const netkit::PeerAddress& sender, int group) const
{
    const NetworkPlayerEntry* entry = m_Players.Find(sender);
    return entry != nullptr && (entry->receiveMask & GroupBit(group)) != 0;
}

bool NetworkManager::MaySendGroup(const netkit::PeerAddress& receiver, int group) const
{
    const NetworkPlayerEntry* entry = m_Players.Find(receiver);
    if (entry == nullptr) {
        InfoLog(__FILE__, __LINE__, "NetworkPlayer instance not found for address %s, probably not connected",
                receiver.ToString().c_str());
        return false;
    }
    return (entry->sendMask & GroupBit(group)) != 0;
}

std::vector<int> NetworkManager::GetConnectedPlayers() const
{
    std::vector<int> players;
    for (const NetworkPlayerEntry& entry : m_Players.GetEntries())
        players.push_back(entry.playerID);
    return players;
}

int NetworkManager::GetPlayerFromAddress(const netkit::PeerAddress& address) const
{
    const NetworkPlayerEntry* entry = m_Players.Find(address);
    return entry != nullptr ? entry->playerID : -1;
}

netkit::PeerAddress NetworkManager::GetAddressFromPlayer(int player) const
{
    const NetworkPlayerEntry* entry = m_Players.Find(player);
    return entry != nullptr ? entry->address : netkit::PeerAddress::Unassigned();
}

double NetworkManager::GetTime() const
{
    // The peer counts in milliseconds: 1500 becomes 1.5 seconds.
    return double(std::uint64_t(m_Peer->GetTime())) / 1000.0;
}

int NetworkManager::GetLastPing(int player) const
{
    const NetworkPlayerEntry* entry = m_Players.Find(player);
    return entry != nullptr ? m_Peer->GetLastPing(entry->address) : -1;
}

// A server behind the proxy is seen by others at the proxy's address. The getters below test for
// this before searching m_Players, so that they report the relayed address, port and GUID.
bool NetworkManager::IsRelayedServerSelf(int player) const
{
    return player == kRelayedServerPlayer && IsServer() && m_UseProxy;
}

std::string NetworkManager::GetIPAddress(int player) const
{
    if (IsRelayedServerSelf(player))
        return m_ProxyAddress.ToString(false);
    const NetworkPlayerEntry* entry = m_Players.Find(player);
    return entry != nullptr ? entry->address.ToString(false) : std::string();
}

int NetworkManager::GetPort(int player) const
{
    if (IsRelayedServerSelf(player))
        return m_RelayedPort;
    const NetworkPlayerEntry* entry = m_Players.Find(player);
    return entry != nullptr ? entry->address.port : 0;
}

std::string NetworkManager::GetGUID(int player) const
{
    if (IsRelayedServerSelf(player))
        return m_Peer->GetGuidOfAddress(m_ProxyAddress).ToString();
    const NetworkPlayerEntry* entry = m_Players.Find(player);
    // An unknown player gives the text "0", not an empty string as in GetIPAddress.
    return entry != nullptr ? entry->guid : std::string("0");
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalAddress().ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalAddress().port;
}

std::string NetworkManager::GetInternalIP() const
{
    return m_Peer->GetInternalAddress().ToString(false);
}

int NetworkManager::GetInternalPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalAddress().port : 0;
}

std::string NetworkManager::GetOwnGUID() const
{
    // The unassigned address stands for the peer itself here.
    return m_Peer->GetGuidOfAddress(netkit::PeerAddress::Unassigned()).ToString();
}

void NetworkManager::SetMinimumAllocatableViewIDs(int minimum)
{
    // The value is held twice, here and in the allocator, so both have to be set together.
    m_MinimumAllocatableViewIDs = minimum;
    m_ViewIDAllocator.SetMinimumAvailable(minimum);
}

void NetworkManager::RegisterRPC(const std::string& name, netkit::RpcHandler handler)
{
    m_Peer->RegisterRPC(name, std::move(handler));
}

void NetworkManager::StartPing(PingRecord& record)
{
    m_PingWorker.Add(record);
}

// Takes a first packet, runs the timed checks, then works through the rest of the queue. The state
// tick comes after the packets, so what is sent already reflects what they changed.
void NetworkManager::NetworkUpdate()
{
    m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    CheckInternalConnectTimeout();
    if (m_Tester)
        StepConnectionTester();
    m_PingWorker.Update();
    while (m_Packet != nullptr) {
        ProcessPacket(*m_Packet);
        m_Peer->DeallocatePacket(m_Packet);
        // The flag is read again after each packet, because handling one may pause the queue. If
        // the second of three does so, the third stays with the peer until the queue runs again.
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    SendStateTick();
    netkit::Sleep(0);
}

void NetworkManager::SendStateTick()
{
    const TimeManager* time = GetTimeManager();
    if (!m_Peer->IsActive() || m_Players.IsEmpty() || time == nullptr)
        return;
    const float now = float(time->GetRealtimeSinceStartup());
    // A rate of 0 makes the interval infinite: nothing is ever sent.
    if (!(1.0f / m_Sendrate + m_LastSendTime < now))
        return;
    SendStateOfViews();
    // Set to the current time, not advanced by one interval, so a late tick is not followed by
    // extra sends to catch up.
    m_LastSendTime = now;
}

// Acts only when the input manager confirms the quit. Disconnect clears the connection's state;
// the lines after it restore settings that Disconnect leaves alone, with the same default ports
// the constructor sets.
void NetworkManager::ApplicationQuit()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr || !input->ShouldQuit())
        return;
    Disconnect(kQuitDisconnectMs, true);
    SetMinimumAllocatableViewIDs(ViewIDAllocator::kDefaultMinimumAvailable);
    SetUseNat(false);
    m_FacilitatorAddress = {0, kDefaultFacilitatorPort};
    m_TesterAddress = {0, kDefaultTesterPort};
    m_ProxyAddress = {0, kDefaultProxyPort};
    m_ProxyPassword.clear();
    m_Tester.reset();
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    m_PingWorker.Shutdown();
}

void NetworkManager::ErrorLog(const char* file, int line, const char* format, ...) const
{
    if (m_DebugLevel < 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogWithMode(file, line, kLogError, format, arguments);
    va_end(arguments);
}

void NetworkManager::InfoLog(const char* file, int line, const char* format, ...) const
{
    if (m_DebugLevel < 1)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogWithMode(file, line, kLogLog, format, arguments);
    va_end(arguments);
}

// Uses the same log mode as InfoLog, so in the console the two differ only in the level they need.
void NetworkManager::VerboseLog(const char* file, int line, const char* format, ...) const
{
    if (m_DebugLevel < 2)
        return;
    va_list arguments;
    va_start(arguments, format);
    LogWithMode(file, line, kLogLog, format, arguments);
    va_end(arguments);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)
