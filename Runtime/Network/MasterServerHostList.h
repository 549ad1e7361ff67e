#pragma once
// A row of the master server's host list as a host record. The row's cells
// 0 to 3 are the service's and are not read; 4 to 11 are the cells a host
// registers, 12 the host's GUID.

#include <cstdint>
#include <string>

#include "External/netkit/TableStore.h"
#include "Runtime/Network/HostData.h"

enum class HostRowResult {
    kAccepted,
    // Accepted without addresses: the address cell was no whole number of slots.
    kAcceptedWithoutAddresses,
    // A required cell (name, addresses, port, GUID) is missing, empty or of
    // another type, or the row is short of cells: no record (`host` may
    // hold some of the row's values).
    kMalformed,
};

// Reads the cells of the row `reader` stands on into `host`; the reader is
// left for its next row. `addressBytes` is the length of the address cell.
HostRowResult ReadHostRow(netkit::TableReplyReader& reader, const std::string& gameType, HostData& host,
                          std::uint32_t& addressBytes);
