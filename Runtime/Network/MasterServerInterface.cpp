/*
 * Lists this game on the master server and asks it for the hosts of a game type, over two separate
 * connections. Registration uses the network manager's peer, queries a peer owned here, and each
 * has its own table client plugin. Unless already connected, a call just starts the connection and
 * sets a pending flag; the row or query has to wait until the connection stands, so the arguments
 * are kept in members. NetworkUpdate drives the rest: it refreshes the host's row, stops an idle
 * query peer and handles that peer's packets.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include <utility>

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

constexpr netkit::TableVersion kTableVersion = {2, 0, 0};
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;
constexpr std::uint16_t kQueryPeers = 1;
constexpr int kQueryPeerSleepMs = 30;
constexpr std::int64_t kRegisterGuardSeconds = 2;
constexpr std::int64_t kQueryIdleSeconds = 20;
constexpr int kIdleShutdownMs = 50;
constexpr int kQuitShutdownMs = 100;
// Sent with the failure event, so the receiver can tell the three cases apart.
constexpr int kManagerRefusedConnect = -5;
constexpr int kQueryPeerStartFailed = -2;
constexpr int kQueryPeerRefusedConnect = -3;

// Positions among the eight registration cells.
enum RegistrationCell : std::size_t { kConnectedPlayersCell = 2, kPlayerLimitCell = 3, kPasswordCell = 4 };

// A function static, so it exists whenever the first caller comes, even during static set-up.
// While it is empty, LocalAddresses falls back to GetLocalAddresses.
MasterServerInterface::LocalAddressSource& InstalledLocalAddresses()
{
    static MasterServerInterface::LocalAddressSource source;
    return source;
}

int LocalAddresses(char (&buffer)[kMaxLocalAddresses * kLocalAddressSlotBytes])
{
    const MasterServerInterface::LocalAddressSource& source = InstalledLocalAddresses();
    return source ? source(buffer) : GetLocalAddresses(buffer);
}

std::int64_t Now()
{
    return NetworkManager::GetWallClockSeconds();
}

}  // namespace

void MasterServerInterface::SetLocalAddressSource(LocalAddressSource source)
{
    InstalledLocalAddresses() = std::move(source);
}

MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QueryPeer(NetworkManager::CreatePeer())
{
}

MasterServerInterface::~MasterServerInterface()
{
    m_QueryPeer->Shutdown(0);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    // Only a peer known to be alive: the manager's, when it holds the client.
    NetworkManager* manager = GetNetworkManager();
    if (manager != nullptr && m_RegistrationClient.IsAttachedTo(manager->GetPeer()))
        manager->GetPeer().DetachPlugin(&m_RegistrationClient);
}

bool MasterServerInterface::ResolveMasterAddress()
{
    return ResolveServiceAddress(m_MasterAddress,
                                 ServiceHostName(foundation::DeploymentSettings::kMasterServer), "",
                                 "Cannot resolve master server address, you must be connected to the internet before "
                                 "using it or set the address to something accessible to you.");
}

std::string MasterServerInterface::GetAddressText()
{
    ResolveMasterAddress();
    return m_MasterAddress.ToString(false);
}

bool MasterServerInterface::SetAddressText(const std::string& text)
{
    // The port in use carries over, and a name that cannot be looked up leaves the old address in
    // place.
    const auto address = netkit::LookupHost(text, m_MasterAddress.port);
    if (address)
        m_MasterAddress = *address;
    return address.has_value();
}

// True means the row can be sent now. False covers both a failure and a connection just begun; in
// the second case the pending flag is set, which holds back further RegisterHost calls and timed
// updates.
bool MasterServerInterface::ConnectForRegistration(NetworkManager& manager)
{
    netkit::Peer& peer = manager.GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterAddress))
        return true;
    if (!ResolveMasterAddress())
        return false;
    if (!peer.Connect(m_MasterAddress.ToString(false), m_MasterAddress.port, nullptr, 0, kConnectAttempts,
                      kConnectIntervalMs)) {
        // No acceptance will come to clear a pending flag: none is set.
        ErrorLog(__FILE__, __LINE__, "Internal error while attempting to connect to master server\n");
        SendNetworkEvent(kOnFailedToConnectToMasterServer, kManagerRefusedConnect);
        return false;
    }
    InfoLog(__FILE__, __LINE__,
            FormatString("Attempting to connect to master server at %s:%d", m_MasterAddress.ToString(false).c_str(),
                         m_MasterAddress.port));
    m_RegistrationConnectPending = true;
    return false;
}

// Checks the details and keeps them, then hands over to Register. An empty name or a missing
// server is reported by an event, but a call that comes too early is dropped without one.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // With the last update at second 100, a call at 101 is dropped and one at 102 goes through.
    if (m_RegistrationConnectPending || Now() - m_LastUpdateTime < kRegisterGuardSeconds)
        return;
    if (gameType.empty()) {
        ErrorLog(__FILE__, __LINE__, "Empty game type given during host registration, aborting");
        SendNetworkEvent(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty()) {
        ErrorLog(__FILE__, __LINE__, "Empty game name given during host registration, aborting");
        SendNetworkEvent(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    const NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr || manager->GetInternalPort() == 0) {
        ErrorLog(__FILE__, __LINE__, "It's not possible to register a host until it is running.");
        SendNetworkEvent(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored before Register, since the connection may still have to be made and the row is filled
    // from these members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    Register();
}

void MasterServerInterface::Register()
{
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr)
        return;
    manager->GetPeer().AttachPlugin(&m_RegistrationClient);
    if (!ConnectForRegistration(*manager))
        return;
    // The result is ignored: a registration sends its row even when no cell has changed.
    FillCells(*manager);
    m_LastUpdateTime = Now();
    SendRowUpdate(false);
    VerboseLog(__FILE__, __LINE__,
               FormatString("Sent host registration to master server, registering a %sNAT assisted game as",
                            manager->GetUseNat() ? "" : "non-"));
    VerboseLog(__FILE__, __LINE__,
               FormatString(" \"%s\", %d, %d, %s, \"%s\"", m_GameName.c_str(),
                            int(m_Cells[kConnectedPlayersCell].cell.number), int(m_Cells[kPlayerLimitCell].cell.number),
                            m_Cells[kPasswordCell].cell.number != 0 ? "password protected" : "not password protected",
                            m_Comment.c_str()));
    // Set on sending, not on an answer; from here on UpdateHostIfDue may refresh the row.
    m_Registered = true;
}

// Builds the row afresh and compares it with the one kept, returning whether anything changed. As
// the new row is stored at that moment, a caller that gets true must send it, or the change is
// lost to later comparisons.
bool MasterServerInterface::FillCells(NetworkManager& manager)
{
    char addresses[kMaxLocalAddresses * kLocalAddressSlotBytes];
    const int addressCount = LocalAddresses(addresses);
    if (addressCount == 0)
        ErrorLog(__FILE__, __LINE__, "Could not retrieve internal IP address. Host registration failed.");
    // The host counts itself, unless it only serves.
    const int self = m_DedicatedServer ? 0 : 1;
    // The order is fixed: RegistrationCell indexes into it, and ReadHostRow reads the same eight
    // after the service's four, so "NAT" is cell 4 there. With 3 players and a limit of 8, a host
    // that also plays reports 4 and 9.
    std::vector<netkit::NamedTableCell> cells = {
        {"NAT", netkit::TableCell::Number(manager.GetUseNat() ? 1 : 0)},
        {"Game name", netkit::TableCell::Text(m_GameName)},
        {"Connected players", netkit::TableCell::Number(int(manager.GetPlayers().size()) + self)},
        {"Player limit", netkit::TableCell::Number(manager.GetMaxConnections() + self)},
        {"Password protected", netkit::TableCell::Number(manager.GetIncomingPassword().empty() ? 0 : 1)},
        {"IP address", netkit::TableCell::Binary(addresses, std::size_t(addressCount) * kLocalAddressSlotBytes)},
        {"Port", netkit::TableCell::Number(manager.GetInternalPort())},
        {"Comment", netkit::TableCell::Text(m_Comment)},
    };
    if (cells == m_Cells)
        return false;
    m_Cells = std::move(cells);
    return true;
}

void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    m_RegistrationClient.UpdateRow(kTableVersion, m_GameType, "", netkit::RowUpdateMode::UpdateOrAdd, withRowID,
                                   std::uint32_t(m_RowID), m_Cells, m_MasterAddress, false);
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = GetNetworkManager();
    // FillCells must come last: run before the connection stands, it would store the change unsent
    // and the next call would see nothing new.
    if (manager == nullptr || !ConnectForRegistration(*manager) || !FillCells(*manager))
        return;
    // Not reached for an unchanged row, so once the interval is over the cells are compared at
    // every NetworkUpdate and the next change goes out without delay.
    m_LastUpdateTime = Now();
    const bool withRowID = m_RowID != -1;
    SendRowUpdate(withRowID);
    if (withRowID)
        InfoLog(__FILE__, __LINE__, FormatString("Sent host update to master server with identifier %d", m_RowID));
    else
        InfoLog(__FILE__, __LINE__, "Sent new host update to master server");
}

// A rate of 0 or less switches the updates off. With a rate of 60, a row sent at second 100 is due
// from 161 on.
void MasterServerInterface::UpdateHostIfDue()
{
    // A name of one character never updates itself.
    if (m_UpdateRate > 0 && m_Registered && Now() - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_RegistrationConnectPending)
        SendHostUpdate();
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = GetNetworkManager();
    if (manager != nullptr && manager->GetPeer().IsConnected(m_MasterAddress)) {
        // Has to precede ResetRegistration, which clears the game type and row ID used here.
        // Without a connection no removal is sent, and just the local state is cleared.
        m_RegistrationClient.RemoveRow(m_GameType, "", std::uint32_t(m_RowID), m_MasterAddress, false);
        if (manager->IsServer())
            manager->GetPeer().DetachPlugin(&m_RegistrationClient);
    }
    ResetRegistration();
}

// m_LastUpdateTime is kept, so RegisterHost's two-second guard still applies right after
// unregistering.
void MasterServerInterface::ResetRegistration()
{
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Stamped even when the call goes no further, so repeated calls keep the query peer from being
    // stopped as idle.
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty()) {
        ErrorLog(__FILE__, __LINE__, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_QueryType = gameType;
    if (!ResolveMasterAddress())
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterAddress)) {
        m_QueryClient.QueryTable(kTableVersion, m_QueryType, "", m_MasterAddress, false);
        return;
    }
    ConnectQueryPeer();
}

void MasterServerInterface::ConnectQueryPeer()
{
    // A peer still running (its master lost) keeps running: only a stopped one
    // is started, so a start that fails is a real failure.
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(kQueryPeers, kQueryPeerSleepMs, 0, 0))
        SendNetworkEvent(kOnFailedToConnectToMasterServer, kQueryPeerStartFailed);
    m_QueryPeer->AttachPlugin(&m_QueryClient);
    if (m_QueryPeer->Connect(m_MasterAddress.ToString(false), m_MasterAddress.port, nullptr, 0, kConnectAttempts,
                             kConnectIntervalMs)) {
        m_QueryPending = true;
        return;
    }
    // No acceptance will come to clear a pending flag: none is set.
    if (m_QueryPeer->NumberOfConnections() >= m_QueryPeer->GetMaximumNumberOfPeers()) {
        // This case is logged without an event, unlike the refusal below.
        ErrorLog(__FILE__, __LINE__, "Internal error while connecting to master server. Too many connected peers.");
        return;
    }
    ErrorLog(__FILE__, __LINE__, "Internal error while attempting to connect to master server.");
    SendNetworkEvent(kOnFailedToConnectToMasterServer, kQueryPeerRefusedConnect);
}

void MasterServerInterface::ShutdownQueryPeer(int blockMs)
{
    m_QueryPeer->Shutdown(blockMs);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::NetworkUpdate()
{
    if (!m_QueryPeer)
        return;
    UpdateHostIfDue();
    // The query peer stops once more than 20 seconds have passed since the last QueryHostList, but
    // not while a host is registered or waiting to be.
    if (m_QueryPeer->IsActive() && !m_Registered && !m_RegistrationConnectPending &&
        Now() - m_LastQueryTime > kQueryIdleSeconds)
        m_QueryPeer->Shutdown(kIdleShutdownMs, 0, netkit::Priority::Low);
    while (netkit::Packet* packet = m_QueryPeer->Receive()) {
        ProcessPacket(*packet);
        // The packet belongs to the peer and goes back to it once handled.
        m_QueryPeer->DeallocatePacket(packet);
    }
}

// Stops the query peer and drops the registration locally, without sending a removal to the master
// server; the port and update rate go back to their defaults.
void MasterServerInterface::ApplicationQuit()
{
    ShutdownQueryPeer(kQuitShutdownMs);
    m_HostList.clear();
    m_MasterAddress = {0, kDefaultPort};
    ResetRegistration();
    m_QueryType.clear();
    m_Cells.clear();
    m_RegistrationConnectPending = false;
    m_QueryPending = false;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}

// Errors still reach the console when there is no manager, while the two levels below are then
// dropped. The "%s" keeps a percent sign in the text from being read as a format.
void MasterServerInterface::ErrorLog(const char* file, int line, const std::string& text) const
{
    if (const NetworkManager* manager = GetNetworkManager())
        manager->ErrorLog(file, line, "%s", text.c_str());
    else
        LogConsoleMessageString(text, 0, file, line, kLogError);
}

void MasterServerInterface::InfoLog(const char* file, int line, const std::string& text) const
{
    if (const NetworkManager* manager = GetNetworkManager())
        manager->InfoLog(file, line, "%s", text.c_str());
}

void MasterServerInterface::VerboseLog(const char* file, int line, const std::string& text) const
{
    if (const NetworkManager* manager = GetNetworkManager())
        manager->VerboseLog(file, line, "%s", text.c_str());
}

MasterServerInterface* GetMasterServerInterface()
{
    return static_cast<MasterServerInterface*>(GetGlobalManager(kMasterServerInterfaceSlot));
}
