/*
 * Stores copies of calls in arrival order and takes them out again by player, view and group.
 */
#include "Runtime/Network/RPCBuffer.h"

#include <algorithm>

#include "Runtime/Network/NetworkPlayerTable.h"

void RPCBuffer::Add(const std::string& name, const NetworkViewID& viewID, int player, int group,
                    const netkit::BitStream& payload)
{
    BufferedRPC entry;
    entry.name = name;
    entry.viewID = viewID;
    entry.player = player;
    entry.group = std::uint8_t(group);
    // Whole bytes are copied and the exact bit count is kept beside them: 13 bits take 2 bytes,
    // and Payload() still ends at bit 13.
    entry.payload.assign(payload.GetData(), payload.GetData() + payload.GetNumberOfBytesUsed());
    entry.payloadBits = payload.GetNumberOfBitsUsed();
    m_Entries.push_back(std::move(entry));
}

int RPCBuffer::Remove(int player, const NetworkViewID& viewID, std::uint32_t groupMask,
                      const std::function<void(const BufferedRPC&)>& removed)
{
    const auto matches = [&](const BufferedRPC& entry) {
        return (GroupBit(entry.group) & groupMask) != 0 && (viewID.IsUnassigned() || entry.viewID == viewID) &&
               (player == -1 || entry.player == player);
    };
    // The stable partition keeps both halves in arrival order. The callback runs while the entries
    // are still in the vector, so it must not change this buffer.
    const auto kept = std::stable_partition(m_Entries.begin(), m_Entries.end(),
                                            [&](const BufferedRPC& entry) { return !matches(entry); });
    for (auto it = kept; it != m_Entries.end(); ++it)
        removed(*it);
    const int count = int(m_Entries.end() - kept);
    m_Entries.erase(kept, m_Entries.end());
    return count;
}
