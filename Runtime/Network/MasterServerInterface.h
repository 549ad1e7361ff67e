#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "External/netkit/PeerAddress.h"
#include "External/netkit/TableStore.h"
#include "External/netkit/TableStoreClient.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Network/HostData.h"
#include "Runtime/Network/NetworkUtility.h"

class NetworkManager;

// Master-server events, as "OnMasterServerEvent" carries them.
enum MasterServerEvent {
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

// A server's advertisement on the master server, a lobby service holding one
// table per game type and one row per host, and any peer's queries for the
// hosts of a type. The registration travels over the network manager's peer,
// the queries over a peer of the interface's own, started on demand and shut
// down when idle. The service's redirections to another master or NAT
// facilitator are followed. Failures are logged and sent to scripts as
// messages; nothing throws.
class MasterServerInterface final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 155;
    static constexpr const char* kClassName = "MasterServerInterface";
    static constexpr bool kIsAbstract = false;

    static constexpr std::uint16_t kDefaultPort = 23466;
    static constexpr int kDefaultUpdateRate = 10;

    // Fills the slots with this machine's addresses and returns how many
    // (GetLocalAddresses when none is installed).
    using LocalAddressSource = std::function<int(char (&)[kMaxLocalAddresses * kLocalAddressSlotBytes])>;
    static void SetLocalAddressSource(LocalAddressSource source);

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    int GetClassID() const override { return kClassID; }
    void NetworkUpdate() override;
    void ApplicationQuit() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    std::vector<HostData> PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }

    // The address as set, the default host resolved first when unset.
    std::string GetAddressText();
    // False, changing nothing, when the text names no host.
    bool SetAddressText(const std::string& text);
    const netkit::PeerAddress& GetMasterAddress() const { return m_MasterAddress; }
    int GetPort() const { return m_MasterAddress.port; }
    void SetPort(int port) { m_MasterAddress.port = std::uint16_t(port); }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }

    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    netkit::Peer& GetQueryPeer() { return *m_QueryPeer; }

    // Every packet from the master's address, whichever peer received it.
    void ProcessPacket(const netkit::Packet& packet);
    // Shuts the query peer down and detaches the query client from it.
    void ShutdownQueryPeer(int blockMs = 200);

private:
    bool ResolveMasterAddress();
    // True when the manager's peer is connected to the master; otherwise
    // starts connecting it (and the registration follows the acceptance).
    bool ConnectForRegistration(NetworkManager& manager);
    // Sends the row update of a first registration; the stored texts must be valid.
    void Register();
    // Reconnects and sends the cells when they changed.
    void SendHostUpdate();
    void UpdateHostIfDue();
    // Whether any of the eight cells changed; only then are they replaced.
    bool FillCells(NetworkManager& manager);
    void SendRowUpdate(bool withRowID);
    void ConnectQueryPeer();

    void HandleConnectionAccepted(const netkit::Packet& packet);
    void HandleConnectionLost();
    void HandleQueryReply(const netkit::Packet& packet);
    void HandleRowID(const netkit::Packet& packet);
    void HandleRedirection(const netkit::Packet& packet);
    void HandleText(const netkit::Packet& packet);
    void LogMalformed(const netkit::Packet& packet) const;
    void ResetRegistration();

    // Gated as the network manager's own lines are; errors only without one.
    void ErrorLog(const char* file, int line, const std::string& text) const;
    void InfoLog(const char* file, int line, const std::string& text) const;
    void VerboseLog(const char* file, int line, const std::string& text) const;

    // Before the peer, which holds it while attached.
    netkit::TableStoreClient m_QueryClient;
    std::unique_ptr<netkit::Peer> m_QueryPeer;
    netkit::TableStoreClient m_RegistrationClient;
    netkit::PeerAddress m_MasterAddress{0, kDefaultPort};
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    // The type of the last query: a server asking for other hosts keeps
    // advertising, and unregistering, under its own type.
    std::string m_QueryType;
    int m_RowID = -1;
    bool m_Registered = false;
    bool m_RegistrationConnectPending = false;
    bool m_QueryPending = false;
    std::int64_t m_LastUpdateTime = 0;
    std::int64_t m_LastQueryTime = 0;
    int m_UpdateRate = kDefaultUpdateRate;
    bool m_DedicatedServer = false;
    std::vector<HostData> m_HostList;
    std::vector<netkit::NamedTableCell> m_Cells;
};

// Null until the interface is loaded or made.
MasterServerInterface* GetMasterServerInterface();
