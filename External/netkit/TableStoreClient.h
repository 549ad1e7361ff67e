#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/PeerAddress.h"
#include "External/netkit/Plugin.h"
#include "External/netkit/TableStore.h"

namespace netkit {

// Asks a table store service through the peer it is attached to: queries a
// table, updates or adds a row, removes a row. The service's answers arrive
// as ordinary packets (78 with the table, read with ReadQueryReply; 79 for an
// unknown table; 80 for a wrong password). Each call is false when the
// plug-in is not attached or the message cannot be sent.
class TableStoreClient : public Plugin {
public:
    bool IsAttached() const { return GetPeer() != nullptr; }
    bool IsAttachedTo(const Peer& peer) const { return GetPeer() == &peer; }

    bool QueryTable(const TableVersion& version, const std::string& table, const std::string& password,
                    const PeerAddress& address, bool broadcast);
    bool UpdateRow(const TableVersion& version, const std::string& table, const std::string& password,
                   RowUpdateMode mode, bool hasRowID, std::uint32_t rowID, const std::vector<NamedTableCell>& cells,
                   const PeerAddress& address, bool broadcast);
    bool RemoveRow(const std::string& table, const std::string& password, std::uint32_t rowID,
                   const PeerAddress& address, bool broadcast);

private:
    bool SendRequest(const std::vector<std::uint8_t>& request, const PeerAddress& address, bool broadcast);
};

}  // namespace netkit
