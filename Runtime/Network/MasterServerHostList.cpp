#include "Runtime/Network/MasterServerHostList.h"

#include <cstring>
#include <limits>

#include "Runtime/Network/NetworkUtility.h"

namespace {

// The service's own cells come first in every row.
constexpr std::size_t kServiceCellCount = 4;

bool Holds(const netkit::TableCellView& cell, netkit::CellType type)
{
    return cell.isSet && cell.type == type;
}

bool HoldsBytes(const netkit::TableCellView& cell, netkit::CellType type)
{
    return Holds(cell, type) && cell.length > 0;
}

// 0 for a cell without a number, and for one no int32 can hold (NaN too).
// Inlined: a host row reads four of them.
[[gnu::always_inline]] inline int Whole(const netkit::TableCellView& cell)
{
    const double value = Holds(cell, netkit::CellType::Number) ? cell.number : 0.0;
    const bool fits = value >= double(std::numeric_limits<int>::min()) &&
                      value <= double(std::numeric_limits<int>::max());
    return fits ? int(value) : 0;
}

// In place, so a record read again reuses its texts' storage.
void AssignText(const netkit::TableCellView& cell, std::string& text)
{
    if (Holds(cell, netkit::CellType::Text))
        text.assign(reinterpret_cast<const char*>(cell.data), cell.length);
    else
        text.clear();
}

// Each slot holds one address, zero-padded; a full slot has no terminator,
// so no address runs on into the next slot. The first empty slot ends the list.
void ReadAddresses(const netkit::TableCellView& cell, std::vector<std::string>& addresses)
{
    for (std::uint32_t offset = 0; offset < cell.length; offset += kLocalAddressSlotBytes) {
        const char* slot = reinterpret_cast<const char*>(cell.data + offset);
        const std::size_t length = strnlen(slot, kLocalAddressSlotBytes);
        if (length == 0)
            break;
        addresses.emplace_back(slot, length);
    }
}

}  // namespace

HostRowResult ReadHostRow(netkit::TableReplyReader& reader, const std::string& gameType, HostData& host,
                          std::uint32_t& addressBytes)
{
    // The cells are read in their order straight off the reply, each taken
    // into the record as it comes.
    addressBytes = 0;
    netkit::TableCellView cell;
    for (std::size_t i = 0; i < kServiceCellCount; ++i)
        if (!reader.NextCell(cell))
            return HostRowResult::kMalformed;
    if (!reader.NextCell(cell))
        return HostRowResult::kMalformed;
    host.useNat = Whole(cell);
    if (!reader.NextCell(cell) || !HoldsBytes(cell, netkit::CellType::Text))
        return HostRowResult::kMalformed;
    host.gameType = gameType;
    AssignText(cell, host.gameName);
    if (!reader.NextCell(cell))
        return HostRowResult::kMalformed;
    host.connectedPlayers = Whole(cell);
    if (!reader.NextCell(cell))
        return HostRowResult::kMalformed;
    host.playerLimit = Whole(cell);
    if (!reader.NextCell(cell))
        return HostRowResult::kMalformed;
    host.passwordProtected = Holds(cell, netkit::CellType::Number) && cell.number != 0.0;
    netkit::TableCellView addresses;
    if (!reader.NextCell(addresses) || !HoldsBytes(addresses, netkit::CellType::Binary))
        return HostRowResult::kMalformed;
    addressBytes = addresses.length;
    if (!reader.NextCell(cell) || !Holds(cell, netkit::CellType::Number))
        return HostRowResult::kMalformed;
    host.port = Whole(cell);
    if (!reader.NextCell(cell))
        return HostRowResult::kMalformed;
    AssignText(cell, host.comment);
    if (!reader.NextCell(cell) || !HoldsBytes(cell, netkit::CellType::Text))
        return HostRowResult::kMalformed;
    AssignText(cell, host.guid);
    host.ipAddresses.clear();
    if (addresses.length % kLocalAddressSlotBytes != 0)
        return HostRowResult::kAcceptedWithoutAddresses;
    ReadAddresses(addresses, host.ipAddresses);
    return HostRowResult::kAccepted;
}
