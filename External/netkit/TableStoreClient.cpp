/*
 * Turns each table request into a single message and hands it to the attached peer. The public
 * calls differ only in the struct they serialize with Write into a fresh buffer; they all end in
 * SendRequest, which fixes the delivery terms. A true result means the peer accepted the message
 * for sending, not that the service carried it out.
 */
#include "External/netkit/TableStoreClient.h"

#include "External/netkit/Peer.h"
#include "External/netkit/Reliability.h"

namespace netkit {

bool TableStoreClient::QueryTable(const TableVersion& version, const std::string& table, const std::string& password,
                                  const PeerAddress& address, bool broadcast)
{
    std::vector<std::uint8_t> request;
    Write(TableQuery{version, table, password}, request);
    return SendRequest(request, address, broadcast);
}

bool TableStoreClient::UpdateRow(const TableVersion& version, const std::string& table, const std::string& password,
                                 RowUpdateMode mode, bool hasRowID, std::uint32_t rowID,
                                 const std::vector<NamedTableCell>& cells, const PeerAddress& address, bool broadcast)
{
    std::vector<std::uint8_t> request;
    Write(TableRowUpdate{version, table, password, mode, hasRowID, rowID, cells}, request);
    return SendRequest(request, address, broadcast);
}

bool TableStoreClient::RemoveRow(const std::string& table, const std::string& password, std::uint32_t rowID,
                                 const PeerAddress& address, bool broadcast)
{
    std::vector<std::uint8_t> request;
    Write(TableRowRemoval{table, password, rowID}, request);
    return SendRequest(request, address, broadcast);
}

bool TableStoreClient::SendRequest(const std::vector<std::uint8_t>& request, const PeerAddress& address,
                                   bool broadcast)
{
    // The null check comes first, so an unattached plug-in yields false. Sharing channel 0 as
    // ReliableOrdered keeps an update ahead of a query sent after it to the same address.
    return GetPeer() != nullptr && GetPeer()->Send(request.data(), request.size(), Priority::High,
                                                   Reliability::ReliableOrdered, 0, address, broadcast);
}

}  // namespace netkit
