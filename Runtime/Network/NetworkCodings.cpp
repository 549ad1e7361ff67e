/*
 * Packs a view ID into 16 or 32 bits, taking the shortest form that fits, and unpacks it by the
 * same leading flag bits. Writer and reader must agree on bit order and field widths, as the
 * stream describes neither. A failed write adds nothing, and a failed read leaves the position
 * where it was.
 */
#include "Runtime/Network/NetworkCodings.h"

#include "External/netkit/PacketIds.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// Each limit is the largest value of its field, 10, 4, 14, 15, 14 and 29 bits wide in this order,
// so limits and widths must change together.
constexpr std::uint32_t kShortSceneID = 1023, kShortScenePrefix = 15;
constexpr std::uint32_t kLongSceneID = 16383, kLongScenePrefix = 32767;
constexpr std::uint32_t kShortAllocatedID = 16383, kLongAllocatedID = 536870911;

}  // namespace

bool WriteViewID(netkit::BitStream& stream, const NetworkViewID& viewID)
{
    const std::uint32_t id = viewID.m_ID, prefix = viewID.m_LevelPrefix;
    if (viewID.m_Type == NetworkViewID::kScene) {
        // ID 1023 with prefix 15 takes 2 + 4 + 10 = 16 bits; ID 1024 or prefix 16 needs 3 + 15 +
        // 14 = 32.
        if (id <= kShortSceneID && prefix <= kShortScenePrefix) {
            stream.Write0();
            stream.Write0();
            stream.WriteBits(prefix, 4);
            stream.WriteBits(id, 10);
            return true;
        }
        if (id <= kLongSceneID && prefix <= kLongScenePrefix) {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            stream.WriteBits(prefix, 15);
            stream.WriteBits(id, 14);
            return true;
        }
    } else if (id <= kShortAllocatedID) {
        stream.Write0();
        stream.Write1();
        stream.WriteBits(id, 14);
        return true;
    } else if (id <= kLongAllocatedID) {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        stream.WriteBits(id, 29);
        return true;
    }
    LogConsoleMessageString("Cannot send the view ID " + viewID.ToString() + ": it is outside every codable range", 0,
                            __FILE__, __LINE__, kLogError);
    return false;
}

bool ReadViewID(netkit::BitStream& stream, NetworkViewID& viewID)
{
    viewID = NetworkViewID::Unassigned();
    const std::uint32_t start = stream.GetReadOffset();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false, wideForm = false, allocated = false;
    stream.Read(longForm);
    if (longForm) {
        stream.Read(wideForm);
        // Two flag bits are already read, so 30 more complete the 32-bit form.
        if (stream.GetNumberOfUnreadBits() < (wideForm ? 62u : 30u)) {
            stream.SetReadOffset(start);
            return false;
        }
    }
    stream.Read(allocated);
    NetworkViewID read;
    read.m_Type = allocated ? NetworkViewID::kAllocated : NetworkViewID::kScene;
    if (wideForm) {  // reserved: carries nothing more
        viewID = read;
        return true;
    }
    if (allocated) {
        stream.ReadBits(read.m_ID, longForm ? 29 : 14);
    } else {
        stream.ReadBits(read.m_LevelPrefix, longForm ? 15 : 4);
        stream.ReadBits(read.m_ID, longForm ? 14 : 10);
    }
    viewID = read;
    return true;
}

std::uint8_t RelayedMessageID(const std::uint8_t* data, std::uint32_t length)
{
    if (length <= 7)
        return 0;
    if (data[7] != netkit::ID_TIMESTAMP)
        return data[7];
    // The timestamp id at byte 7 is followed by eight bytes of time, 8 to 15.
    return length > 16 ? data[16] : 0;
}
