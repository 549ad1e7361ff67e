#include "Runtime/Network/MasterServerHostList.h"

#include <cstring>
#include <limits>

#include "Runtime/Network/NetworkUtility.h"

namespace {

enum HostCell : std::size_t {
    kNatCell = 4,
    kNameCell,
    kConnectedCell,
    kLimitCell,
    kPasswordCell,
    kAddressCell,
    kPortCell,
    kCommentCell,
    kGuidCell,
    kCellCount
};
static_assert(kAddressCell == kHostAddressCell);

bool Holds(const netkit::TableCellView& cell, netkit::CellType type)
{
    return cell.isSet && cell.type == type;
}

bool HoldsBytes(const netkit::TableCellView& cell, netkit::CellType type)
{
    return Holds(cell, type) && cell.length > 0;
}

// 0 for a cell without a number, and for one no int32 can hold.
int Whole(const netkit::TableCellView& cell)
{
    if (!Holds(cell, netkit::CellType::Number))
        return 0;
    const double value = cell.number;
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

HostRowResult ReadHostRow(std::span<const netkit::TableCellView> row, const std::string& gameType, HostData& host)
{
    if (row.size() < kCellCount || !HoldsBytes(row[kNameCell], netkit::CellType::Text) ||
        !HoldsBytes(row[kAddressCell], netkit::CellType::Binary) || !Holds(row[kPortCell], netkit::CellType::Number) ||
        !HoldsBytes(row[kGuidCell], netkit::CellType::Text))
        return HostRowResult::kMalformed;
    host.useNat = Whole(row[kNatCell]);
    host.gameType = gameType;
    AssignText(row[kNameCell], host.gameName);
    host.connectedPlayers = Whole(row[kConnectedCell]);
    host.playerLimit = Whole(row[kLimitCell]);
    host.passwordProtected = Holds(row[kPasswordCell], netkit::CellType::Number) && row[kPasswordCell].number != 0.0;
    host.port = Whole(row[kPortCell]);
    AssignText(row[kCommentCell], host.comment);
    AssignText(row[kGuidCell], host.guid);
    host.ipAddresses.clear();
    if (row[kAddressCell].length % kLocalAddressSlotBytes != 0)
        return HostRowResult::kAcceptedWithoutAddresses;
    ReadAddresses(row[kAddressCell], host.ipAddresses);
    return HostRowResult::kAccepted;
}
