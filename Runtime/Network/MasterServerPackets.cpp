// What the master server sends, over either peer: connection events, the
// table store's replies and the service's own messages.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/TableStore.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/HostData.h"
#include "Runtime/Network/MasterServerHostList.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

// The message's fields, after its id.
netkit::BitStream BodyOf(const netkit::Packet& packet)
{
    netkit::BitStream body(packet.data(), packet.length());
    body.IgnoreBits(8);
    return body;
}

}  // namespace

// Dispatches on the first byte, the message id. Packets from both peers come through here, so the
// handlers consult the pending flags and IsConnected instead of assuming which peer is meant. The
// packet stays the caller's: nothing here frees it.
void MasterServerInterface::ProcessPacket(const netkit::Packet& packet)
{
    // An empty packet has no id byte. Leaving here also keeps the length minus one in
    // HandleQueryReply from wrapping around, and lets LogMalformed read byte 0.
    if (packet.length() == 0)
        return;
    const std::string sender = packet.systemAddress.ToString();
    const std::uint8_t id = packet.data()[0];
    switch (id) {
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        HandleConnectionAccepted(packet);
        break;
    case netkit::ID_CONNECTION_ATTEMPT_FAILED:
        // Both pending flags are dropped, so a later acceptance resumes neither the registration
        // nor the query: HandleConnectionAccepted acts only on a flag that is set.
        ErrorLog(__FILE__, __LINE__, "Failed to connect to master server at " + sender);
        SendNetworkEvent(kOnFailedToConnectToMasterServer, id);
        m_RegistrationConnectPending = false;
        m_Registered = false;
        // The query peer's attempt has ended too: a later query may try again.
        m_QueryPending = false;
        break;
    case netkit::ID_ALREADY_CONNECTED:
        ErrorLog(__FILE__, __LINE__,
                 "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
                 "disconnection.");
        SendNetworkEvent(kOnFailedToConnectToMasterServer, id);
        m_QueryPending = false;
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
        InfoLog(__FILE__, __LINE__, "Disconnected from master server");
        SendNetworkEvent(kOnDisconnectedFromMasterServer, id);
        m_QueryPending = false;
        break;
    case netkit::ID_CONNECTION_LOST:
        HandleConnectionLost();
        break;
    case netkit::ID_CONNECTION_BANNED:
        ErrorLog(__FILE__, __LINE__, "Temporarily banned from the master server");
        SendNetworkEvent(kOnFailedToConnectToMasterServer, id);
        break;
    case netkit::ID_DATABASE_QUERY_REPLY:
        HandleQueryReply(packet);
        break;
    case netkit::ID_DATABASE_UNKNOWN_TABLE:
        ErrorLog(__FILE__, __LINE__, "Unkown game type");
        break;
    case netkit::ID_DATABASE_INCORRECT_PASSWORD:
        ErrorLog(__FILE__, __LINE__, "Incorrect master server password");
        break;
    case kMasterRowIDMessage:
        HandleRowID(packet);
        break;
    case kMasterRedirectMessage:
        HandleRedirection(packet);
        break;
    case kMasterTextMessage:
        HandleText(packet);
        break;
    default:
        ErrorLog(__FILE__, __LINE__, FormatString("Unknown message from master server (%s) %d", sender.c_str(), id));
        break;
    }
}

void MasterServerInterface::HandleConnectionAccepted(const netkit::Packet& packet)
{
    InfoLog(__FILE__, __LINE__, "Connected to master server at " + packet.systemAddress.ToString());
    // Both peers may be connecting at once: each acceptance resumes only the
    // work waiting for its own peer.
    NetworkManager* manager = GetNetworkManager();
    // The connection is checked against the current master address, not the packet's sender, so an
    // acceptance counts only if this peer has reached the master now in use.
    if (m_RegistrationConnectPending && manager != nullptr && manager->GetPeer().IsConnected(m_MasterAddress)) {
        m_RegistrationConnectPending = false;
        Register();
    }
    if (m_QueryPending && m_QueryPeer->IsConnected(m_MasterAddress)) {
        // Cleared before the call, so that a flag set again while the query runs is not wiped
        // afterwards.
        m_QueryPending = false;
        QueryHostList(m_QueryType);
    }
}

// A server recovers by itself and its scripts are told nothing. Otherwise, or without a network
// manager, the loss is logged as an error and announced to scripts, with no attempt to reconnect.
void MasterServerInterface::HandleConnectionLost()
{
    const NetworkManager* manager = GetNetworkManager();
    if (manager != nullptr && manager->IsServer()) {
        InfoLog(__FILE__, __LINE__, "Lost connection to master server, reconnecting and resending host info");
        // Both flags are dropped before SendHostUpdate, so the update starts from the unregistered
        // state and not from what held on the lost connection.
        m_RegistrationConnectPending = false;
        m_Registered = false;
        SendHostUpdate();
        return;
    }
    ErrorLog(__FILE__, __LINE__, "Connection with master server lost");
    SendNetworkEvent(kOnDisconnectedFromMasterServer, netkit::ID_CONNECTION_LOST);
    m_QueryPending = false;
}

// Works in two passes: the rows are read into a local vector, then accepted ones are moved to
// m_HostList with one event each. Of three rows with one malformed, two hosts are listed and two
// events sent.
void MasterServerInterface::HandleQueryReply(const netkit::Packet& packet)
{
    InfoLog(__FILE__, __LINE__, "Incoming host list query response from master server.");
    // Each reply replaces the list, so a flooding master cannot grow it.
    m_HostList.clear();
    // The rows are read in one pass, but nothing is announced before the
    // whole reply has proven readable.
    struct ReadRow {
        // Malformed until ReadHostRow says otherwise.
        HostRowResult result = HostRowResult::kMalformed;
        std::uint32_t addressLength = 0;
        HostData host;
    };
    std::vector<ReadRow> rows;
    // The table starts right after the id byte.
    netkit::TableReplyReader reader(packet.data() + 1, packet.length() - 1);
    while (reader.NextRow()) {
        ReadRow& row = rows.emplace_back();
        // Rows are read for the type last queried, which can differ from the type this machine
        // registers under.
        row.result = ReadHostRow(reader, m_QueryType, row.host, row.addressLength);
    }
    const bool readable = reader.Complete();
    // The list has already been emptied and stays so, yet one event is still sent, so scripts
    // waiting for an answer get one.
    if (!readable) {
        SendNetworkEvent(kOnMasterServerEvent, kHostListReceived);
        return;
    }
    // Walks the local rows, not m_HostList, so a script that clears the host list on receiving the
    // event does not disturb the iteration.
    for (ReadRow& row : rows) {
        if (row.result == HostRowResult::kMalformed) {
            ErrorLog(__FILE__, __LINE__, "Received malformed data in the host list from the master server\n");
            continue;
        }
        // Such a host is still listed; only the error is added. The length is converted because %f
        // takes a double: 12 prints as 12.000000.
        if (row.result == HostRowResult::kAcceptedWithoutAddresses)
            ErrorLog(__FILE__, __LINE__,
                     FormatString("Malformed data inside IP information packet. Size was %f",
                                  double(row.addressLength)));
        m_HostList.push_back(std::move(row.host));
        SendNetworkEvent(kOnMasterServerEvent, kHostListReceived);
    }
}

void MasterServerInterface::HandleRowID(const netkit::Packet& packet)
{
    netkit::BitStream body = BodyOf(packet);
    MasterRowID message;
    // When the fields cannot be read, the stored row ID stays as it was and no success is
    // announced.
    if (!message.Read(body)) {
        LogMalformed(packet);
        return;
    }
    InfoLog(__FILE__, __LINE__, FormatString("Received identifier %u from master server", message.rowID));
    SendNetworkEvent(kOnMasterServerEvent, kRegistrationSucceeded);
    m_RowID = int(message.rowID);
}

// Switches to another master and then repeats the work that was under way: a server sends its host
// data there, while anyone else repeats the last query.
void MasterServerInterface::HandleRedirection(const netkit::Packet& packet)
{
    netkit::BitStream body = BodyOf(packet);
    MasterRedirect redirection;
    if (!redirection.Read(body)) {
        LogMalformed(packet);
        return;
    }
    // Copied before the member is overwritten: the manager is given the old address, and a server
    // closes its connection to it further down.
    const netkit::PeerAddress previous = m_MasterAddress;
    NetworkManager* manager = GetNetworkManager();
    if (manager != nullptr) {
        manager->ChangeFacilitator(redirection.facilitator);
        manager->SetPreviousMasterServerAddress(previous);
    }
    // Set before SendHostUpdate or QueryHostList, which are to reach the new master. From here on
    // RouteToMasterServer also compares senders with the new address.
    m_MasterAddress = redirection.masterServer;
    m_RegistrationConnectPending = false;
    m_Registered = false;
    const std::string master = m_MasterAddress.ToString();
    const std::string facilitator = "Changing facilitator location to " + redirection.facilitator.ToString();
    if (manager != nullptr && manager->IsServer()) {
        // The registration runs over the manager's own peer, so the old connection is closed
        // there, with a notification to the other side.
        manager->GetPeer().CloseConnection(previous, true, 0, netkit::Priority::Low);
        InfoLog(__FILE__, __LINE__, "Redirecting master server host updates to " + master);
        InfoLog(__FILE__, __LINE__, facilitator);
        SendHostUpdate();
        return;
    }
    InfoLog(__FILE__, __LINE__, "Redirecting master server host list queries to " + master);
    InfoLog(__FILE__, __LINE__, facilitator);
    // The query peer was used with the old master, so it is shut down before the query is
    // repeated.
    ShutdownQueryPeer();
    QueryHostList(m_QueryType);
}

void MasterServerInterface::HandleText(const netkit::Packet& packet)
{
    netkit::BitStream body = BodyOf(packet);
    MasterText message;
    if (!message.Read(body)) {
        LogMalformed(packet);
        return;
    }
    // Logged directly instead of through InfoLog, so the text appears whatever the debug level.
    // Empty texts are dropped.
    if (!message.text.empty())
        LogConsoleMessageString("Message from master server: " + message.text, 0, __FILE__, __LINE__, kLogLog);
}

// Reads byte 0 unchecked, so the packet must not be empty; ProcessPacket sees to that for the
// handlers calling this.
void MasterServerInterface::LogMalformed(const netkit::Packet& packet) const
{
    ErrorLog(__FILE__, __LINE__,
             FormatString("Malformed message %d from master server (%s)", packet.data()[0],
                          packet.systemAddress.ToString().c_str()));
}
