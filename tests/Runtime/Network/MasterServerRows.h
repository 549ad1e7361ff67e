#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "External/netkit/TableStore.h"
#include "tools/fakeservices/FakeMasterServer.h"

// Rows of the stand-in master server's host tables, as tests fill them.

// One 16-byte address slot of a host's address cell.
inline std::string AddressSlot(const std::string& address)
{
    return address + std::string(16 - address.size(), '\0');
}

inline netkit::StoredTableCell Stored(netkit::TableCell value)
{
    return {true, std::move(value)};
}

// A row as a registered host leaves it in the stand-in's table.
inline netkit::StoredTableRow HostRow(std::uint32_t id, const std::string& name, const std::string& addresses,
                                      int port)
{
    using quorva::fakeservices::FakeMasterServer;
    netkit::StoredTableRow row{id, std::vector<netkit::StoredTableCell>(FakeMasterServer::Columns().size())};
    row.cells[4] = Stored(netkit::TableCell::Number(0));
    row.cells[5] = Stored(netkit::TableCell::Text(name));
    row.cells[6] = Stored(netkit::TableCell::Number(1));
    row.cells[7] = Stored(netkit::TableCell::Number(4));
    row.cells[8] = Stored(netkit::TableCell::Number(0));
    row.cells[9] = Stored(netkit::TableCell::Binary(addresses.data(), addresses.size()));
    row.cells[10] = Stored(netkit::TableCell::Number(port));
    row.cells[11] = Stored(netkit::TableCell::Text("hi"));
    row.cells[12] = Stored(netkit::TableCell::Text(std::to_string(1000 + id)));
    return row;
}
