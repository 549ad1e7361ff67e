#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"

// One call the server keeps for players who join later.
struct BufferedRPC {
    std::string name;
    NetworkViewID viewID;
    int player = 0;          // who made the call; 0 for the server's own
    std::uint8_t group = 0;  // the view's group
    // A private copy of the whole payload.
    std::vector<std::uint8_t> payload;
    std::uint32_t payloadBits = 0;

    netkit::BitStream Payload() const { return netkit::BitStream::WithBits(payload.data(), payloadBits); }
};

// The server's buffered calls, in arrival order.
class RPCBuffer {
public:
    void Add(const std::string& name, const NetworkViewID& viewID, int player, int group,
             const netkit::BitStream& payload);
    // Removes every entry whose group bit is in the mask, whose view is the
    // given one (any view for the unassigned ID) and whose player is the
    // given one (any player for -1); each goes through removed first.
    // Returns how many went.
    int Remove(int player, const NetworkViewID& viewID, std::uint32_t groupMask,
               const std::function<void(const BufferedRPC&)>& removed);
    void Clear() { m_Entries.clear(); }
    const std::vector<BufferedRPC>& GetEntries() const { return m_Entries; }

private:
    std::vector<BufferedRPC> m_Entries;
};
