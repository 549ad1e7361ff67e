#pragma once
// A row of the master server's host list as a host record. The row's cells
// 0 to 3 are the service's and are not read; 4 to 11 are the cells a host
// registers, 12 the host's GUID.

#include <span>
#include <string>

#include "External/netkit/TableStore.h"
#include "Runtime/Network/HostData.h"

enum class HostRowResult {
    kAccepted,
    // Accepted without addresses: the address cell was no whole number of slots.
    kAcceptedWithoutAddresses,
    // A required cell (name, addresses, port, GUID) is missing, empty or of
    // another type: no record.
    kMalformed,
};

inline constexpr std::size_t kHostAddressCell = 9;

HostRowResult ReadHostRow(std::span<const netkit::TableCellView> row, const std::string& gameType, HostData& host);
