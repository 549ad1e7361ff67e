// Starting a server, connecting to one, and the handshake that makes a
// connected peer a player.

#include <algorithm>
#include <ctime>

#include "External/netkit/PacketIds.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkUtility.h"

namespace {

// Opens the peer as server or client and turns a raw connection into a player entry. On a client,
// Connect or ConnectToAddressList starts the connection, and its acceptance makes
// HandleConnectionAccepted send a greeting, or a relay request when a proxy is used. The server
// takes a greeting through HandleClientInit and RegisterClient and answers with a welcome holding
// player and view IDs. HandleClientWelcome then sets m_PeerType to kClient, so a successful return
// from Connect does not yet mean a joined session. The handshake messages share m_BitStream, which
// is reset before each one is written.
constexpr int kDisconnectBeforeStartMs = 200;
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;
constexpr int kThreadSleepMs = 1;
constexpr int kThreadPriority = -99999;
constexpr int kClientPeers = 2;
constexpr std::int64_t kInternalConnectWaitSeconds = 5;
constexpr std::uint32_t kAllGroups = 0xFFFFFFFFu;

// Holds the replaceable clock in a function-local static, built on first use, so it works however
// early another static initializer asks for the time. The reference lets SetWallClock assign to
// it.
std::function<std::int64_t()>& InstalledWallClock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

// Falls back to the system time while no clock is installed.
std::int64_t WallClockSeconds()
{
    const auto& clock = InstalledWallClock();
    return clock ? clock() : std::int64_t(std::time(nullptr));
}

// Clamps instead of casting straight away, because a bare cast would wrap: 70000 would become port
// 4464, while here it becomes 65535. Negative ports become 0.
std::uint16_t ToPort(int port)
{
    return std::uint16_t(std::clamp(port, 0, 0xFFFF));
}

bool ResolveProxy(netkit::PeerAddress& proxy)
{
    return ResolveServiceAddress(proxy, ServiceHostName(foundation::DeploymentSettings::kRelayProxy), "",
                                 "Cannot resolve proxy address, make sure you are connected to the internet before "
                                 "connecting to a server.");
}

}  // namespace

// The clock is shared by the whole process, not kept per manager. Passing an empty function brings
// back the system time.
void NetworkManager::SetWallClock(std::function<std::int64_t()> secondsNow)
{
    InstalledWallClock() = std::move(secondsNow);
}

std::int64_t NetworkManager::GetWallClockSeconds()
{
    return WallClockSeconds();
}

bool NetworkManager::StartPeer(int maxPeers, int localPort)
{
    return m_Peer->Startup(std::uint16_t(std::clamp(maxPeers, 0, 0xFFFF)), kThreadSleepMs, ToPort(localPort),
                           kThreadPriority);
}

// Ends the current session, opens the listening socket and makes this peer player 0. The
// facilitator and proxy connections are merely requested here; their answers come later as packets
// and go through HandleConnectionAccepted.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    Disconnect(kDisconnectBeforeStartMs, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // Two slots more than the incoming limit set below, which leaves room for the connections this
    // server opens itself, to the facilitator and the proxy. With 32 connections the peer starts
    // with 34.
    if (!StartPeer(connections + 2, listenPort)) {
        ErrorLog(__FILE__, __LINE__, "Failed to initialize network interface. Is the listen port already in use?");
        return kCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaximumIncomingConnections(std::uint16_t(std::clamp(connections, 0, 0xFFFF)));
    m_PlayerID = 0;
    m_SendingGroupMask = kAllGroups;
    // RegisterClient increments before use, so the first client becomes player 1 and 0 stays the
    // server's.
    m_HighestPlayerID = 0;
    // The allocator is emptied before the server hands itself a first batch as player 0. The other
    // way round, the reset would discard that batch.
    m_ViewIDAllocator.Reset(ViewIDAllocator::kDefaultBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    if (const auto batch = m_ViewIDAllocator.GiveNextBatch(0))
        m_ViewIDAllocator.AddBatch(*batch);
    // Set before the facilitator and proxy are dialled and before the event goes out, since the
    // packet handlers and event handlers may ask IsServer().
    m_PeerType = kServer;
    InfoLog(__FILE__, __LINE__, "Running as server. Player ID is 0.");

    if (m_UseNat)
        ConnectToFacilitator();
    if (!m_UseProxy) {
        SendNetworkEvent(kOnServerInitialized, 0);
        return kNoError;
    }
    // "OnServerInitialized" follows the relay's answer.
    if (!ResolveProxy(m_ProxyAddress) ||
        !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword.data(),
                         int(m_ProxyPassword.size()), kConnectAttempts, kConnectIntervalMs))
        ErrorLog(__FILE__, __LINE__, "Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str());
    return kNoError;
}

bool NetworkManager::ResolveFacilitator()
{
    return ResolveServiceAddress(
        m_FacilitatorAddress, ServiceHostName(foundation::DeploymentSettings::kNatFacilitator), "",
        "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a "
        "server with NAT punchthrough enabled");
}

void NetworkManager::ConnectToFacilitator()
{
    // Tests the address from an earlier resolve, so a link that is still up is kept and no second
    // lookup is made.
    if (m_Peer->IsConnected(m_FacilitatorAddress))
        return;
    if (!ResolveFacilitator() || !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, nullptr, 0,
                                      kConnectAttempts, kConnectIntervalMs))
        ErrorLog(__FILE__, __LINE__, "Failed to connect to NAT facilitator\n");
}

// Starts a direct or proxied client connection. kNoError means the request went out; refusal,
// timeout or success is reported later through DispatchPacket.
int NetworkManager::Connect(const std::string& address, int remotePort, int localPort, const std::string& password)
{
    Disconnect(kDisconnectBeforeStartMs, true);
    if (!StartPeer(kClientPeers, localPort)) {
        ErrorLog(__FILE__, __LINE__, "Failed to initialize network connection before connecting.");
        return kCreateSocketOrThreadFailure;
    }
    SetUseNat(false);
    const int result = ConnectToServer(address, remotePort, password);
    if (result != kNoError)
        return result;
    InfoLog(__FILE__, __LINE__, "Running as client. No player ID set yet.");
    return kNoError;
}

// Dials the server itself, or the proxy when one is in use. The peer must already be started, as
// Connect and ConnectToAddressList see to. HandlePong also comes through here once an address has
// answered.
int NetworkManager::ConnectToServer(const std::string& address, int remotePort, const std::string& password)
{
    if (!m_UseProxy) {
        if (!m_Peer->Connect(address, ToPort(remotePort), password.data(), int(password.size()), kConnectAttempts,
                             kConnectIntervalMs)) {
            ErrorLog(__FILE__, __LINE__,
                     "Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
            return kIncorrectParameters;
        }
        return kNoError;
    }
    if (!ResolveProxy(m_ProxyAddress) ||
        !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword.data(),
                         int(m_ProxyPassword.size()), kConnectAttempts, kConnectIntervalMs)) {
        ErrorLog(__FILE__, __LINE__, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
        return kCreateSocketOrThreadFailure;
    }
    InfoLog(__FILE__, __LINE__, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
    // The proxy is told where to go in the handshake.
    m_ServerAddress = netkit::LookupHost(address, ToPort(remotePort)).value_or(netkit::PeerAddress::Unassigned());
    if (!password.empty())
        m_ServerPassword = password;
    return kNoError;
}

// Finds out which of several addresses of one host can be reached. A single address is dialled at
// once; otherwise each non-empty one is pinged, and the first pong picks the address in
// HandlePong.
int NetworkManager::ConnectToAddressList(const std::vector<std::string>& addresses, int remotePort, int localPort,
                                         const std::string& password)
{
    if (addresses.size() == 1)
        return Connect(addresses.front(), remotePort, localPort, password);
    if (addresses.empty()) {
        ErrorLog(__FILE__, __LINE__, "Empty host IP list given in Connect\n");
        return kEmptyConnectTarget;
    }
    // Kept in a member because the connection is made later, in HandlePong, where this argument is
    // no longer at hand.
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& address : addresses) {
        if (address.empty())
            continue;
        // The peer is started at the first usable address and stays active for the rest of the
        // loop.
        if (!m_Peer->IsActive() && !StartPeer(kClientPeers, localPort)) {
            ErrorLog(__FILE__, __LINE__, "Failed to initialize network connection before connecting.");
            return kCreateSocketOrThreadFailure;
        }
        m_Peer->Ping(address, ToPort(remotePort), false);
        m_WaitingForInternalConnect = true;
        // Restarted with each ping, so the timeout counts from the last one sent.
        m_InternalConnectStart = WallClockSeconds();
    }
    return kNoError;
}

// Gives up once more than five whole seconds have passed: a wait begun at 100 still holds at 105
// and fails at 106. Clearing the flag makes the failure event go out once per wait and makes
// HandlePong ignore a late answer.
void NetworkManager::CheckInternalConnectTimeout()
{
    if (!m_WaitingForInternalConnect || WallClockSeconds() - m_InternalConnectStart <= kInternalConnectWaitSeconds)
        return;
    m_WaitingForInternalConnect = false;
    ErrorLog(__FILE__, __LINE__, "Unable to connect internally to NAT target(s), no response.");
    SendNetworkEvent(kOnFailedToConnect, kInternalDirectConnectFailed);
}

// The first pong wins. The flag is cleared before connecting, so answers from the other pinged
// addresses do not open further connections.
void NetworkManager::HandlePong(const netkit::Packet& packet)
{
    if (!m_WaitingForInternalConnect)
        return;
    m_WaitingForInternalConnect = false;
    ConnectToServer(packet.systemAddress.ToString(false), packet.systemAddress.port, m_ServerPassword);
}

// Sorts an accepted connection by who accepted it: the facilitator, the proxy of a server, or else
// the peer through which this client joins. The last case sends the first handshake message.
void NetworkManager::HandleConnectionAccepted(const netkit::Packet& packet)
{
    const netkit::PeerAddress& sender = packet.systemAddress;
    if (sender == m_FacilitatorAddress) {
        HandleNatPacket(packet, netkit::ID_CONNECTION_REQUEST_ACCEPTED);
        return;
    }
    if (sender == m_ProxyAddress && IsServer()) {
        if (!m_UseProxy)
            ErrorLog(__FILE__, __LINE__, "Connected to proxy server but proxy support not enabled.");
        else
            HandleProxyConnected(packet);
        return;
    }
    m_BitStream.Reset();
    bool sent;
    if (!m_UseProxy) {
        // The address that really answered replaces any earlier one, which matters after
        // ConnectToAddressList, where the target was not known beforehand.
        m_ServerAddress = sender;
        ClientInit{}.Write(m_BitStream);
        sent = m_Peer->Send(m_BitStream, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, sender, false);
    } else {
        ProxyConnect request;
        // The proxy receives the final target that ConnectToServer stored, since the connection
        // itself ends at the proxy.
        request.server = m_ServerAddress;
        if (!m_ServerPassword.empty())
            request.password = m_ServerPassword;
        request.useNat = m_UseNat;
        request.Write(m_BitStream);
        sent = m_Peer->Send(m_BitStream, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                            m_ProxyAddress, false);
    }
    if (!sent)
        ErrorLog(__FILE__, __LINE__, "Failed to send client init to server.");
    InfoLog(__FILE__, __LINE__, "Connected to %s\n", sender.ToString().c_str());
}

void NetworkManager::HandleClientInit(const netkit::Packet& packet)
{
    if (!IsServer())
        return;
    ClientInit init;
    // The version must be read before RegisterClient runs, because ReadBody returns the shared
    // m_BitStream and RegisterClient resets it to write the welcome.
    init.Read(ReadBody(packet), false);
    RegisterClient(packet.systemAddress, packet.guid.ToString(), init.version, false);
}

void NetworkManager::RegisterClient(const netkit::PeerAddress& address, const std::string& guid, int version,
                                    bool relayed)
{
    // A peer is a player once: a repeated greeting must not make it two.
    if (m_Players.Find(address) != nullptr) {
        InfoLog(__FILE__, __LINE__, "Ignoring a repeated client initialization from %s", address.ToString().c_str());
        return;
    }
    VerboseLog(__FILE__, __LINE__, "Network protocol version %d connected", version);

    NetworkPlayerEntry entry;
    // Numbers count upwards and are not handed out again after a player leaves, so an old ID
    // cannot come to mean a newer player until the server is initialized again.
    entry.playerID = ++m_HighestPlayerID;
    entry.scopeIndex = m_Players.TakeScopeIndex();
    // PlayerLeft gives scope indexes back, so this one may have belonged to an earlier player.
    // What the views recorded under it must be cleared before the new player uses it.
    ResetScopeIndexInViews(entry.scopeIndex);
    entry.guid = guid;
    entry.address = address;
    entry.relayed = relayed;
    if (relayed)
        InfoLog(__FILE__, __LINE__, "Registering new proxied client %s", address.ToString().c_str());
    // A copy, so the sends and the event below do not depend on the table entry staying where it
    // is.
    const NetworkPlayerEntry player = m_Players.Add(entry);

    ClientWelcome welcome;
    welcome.serverPlayer = m_PlayerID;
    welcome.clientPlayer = player.playerID;
    welcome.batchSize = std::uint32_t(m_ViewIDAllocator.GetBatchSize());
    // Rounds up to whole batches: a minimum of 100 with batches of 50 gives 99 / 50 + 1 = 2, and a
    // minimum of 101 gives 3.
    const int batches = (m_MinimumAllocatableViewIDs - 1) / m_ViewIDAllocator.GetBatchSize() + 1;
    for (int i = 0; i < batches; ++i)
        if (const auto batch = m_ViewIDAllocator.GiveNextBatch(player.playerID))
            welcome.batches.push_back(*batch);
    VerboseLog(__FILE__, __LINE__, "Allocated %d batches of size %d for player %d", int(welcome.batches.size()),
               m_ViewIDAllocator.GetBatchSize(), player.playerID);
    m_BitStream.Reset();
    welcome.Write(m_BitStream);
    if (SendToPlayer(m_BitStream, player))
        InfoLog(__FILE__, __LINE__, "Sent initalization to player %d", player.playerID);
    else
        ErrorLog(__FILE__, __LINE__, "Failed to send initialization message to new client");
    // Sent after the welcome, so the client's player ID and view ID batches go out ahead of the
    // buffered calls. The event comes last, when the player is already in the table.
    SendBufferedRPCs(player);
    SendNetworkEvent(kOnPlayerConnected, player.playerID);
}

// Completes the join on the client: takes over the IDs, records the server as a player and becomes
// kClient. Nothing is changed until all the fixed fields have been read.
void NetworkManager::HandleClientWelcome(const netkit::Packet& packet)
{
    if (IsServer())
        return;
    netkit::BitStream& stream = ReadBody(packet);
    std::int32_t version = 0, serverPlayer = 0, clientPlayer = 0;
    std::uint32_t batchSize = 0, batchCount = 0;
    if (!(stream.Read(version) && stream.Read(serverPlayer) && stream.Read(clientPlayer) && stream.Read(batchSize) &&
          stream.Read(batchCount))) {
        ErrorLog(__FILE__, __LINE__, "Received an incomplete welcome from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    // The size is limited to the largest int first, as a bigger unsigned value would not fit the
    // cast.
    m_ViewIDAllocator.Reset(int(std::min<std::uint32_t>(batchSize, 0x7FFFFFFF)), m_MinimumAllocatableViewIDs,
                            serverPlayer, clientPlayer);
    // The count is the sender's word; only the batches actually present count.
    for (std::uint32_t i = 0; i < batchCount; ++i) {
        std::uint32_t batch = 0;
        // If five batches are announced and two are present, the third read fails with i at 2. The
        // two already added are kept and the join goes on.
        if (!stream.Read(batch)) {
            ErrorLog(__FILE__, __LINE__, "The welcome from %s holds %u of the %u view ID batches it announces",
                     packet.systemAddress.ToString().c_str(), i, batchCount);
            break;
        }
        m_ViewIDAllocator.AddReceivedBatch(batch);
    }
    m_PlayerID = clientPlayer;
    NetworkPlayerEntry server;
    server.playerID = serverPlayer;
    server.scopeIndex = 0;
    server.address = packet.systemAddress;
    server.guid = packet.guid.ToString();
    m_Players.Add(server);
    m_PeerType = kClient;
    m_SendingGroupMask = kAllGroups;
    // Until now m_ServerAddress held the final target for the proxy request. From here on it names
    // the proxy, the peer this client is really connected to.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Raised last, so handlers find the player ID, the server entry and the peer type already set.
    SendNetworkEvent(kOnConnectedToServer);
    InfoLog(__FILE__, __LINE__, "Set player ID to %d\n", clientPlayer);
}
