#pragma once

#include <cstdint>
#include <vector>

#include "External/netkit/Guid.h"
#include "External/netkit/PeerAddress.h"

namespace netkit {

// One received message or connection event: the id in byte 0, then its
// bytes. Handed out by Peer::Receive, returned with Peer::DeallocatePacket.
struct Packet {
    PeerAddress systemAddress;
    Guid guid;
    std::vector<std::uint8_t> bytes;

    const std::uint8_t* data() const { return bytes.data(); }
    std::uint8_t* data() { return bytes.data(); }
    std::uint32_t length() const { return std::uint32_t(bytes.size()); }
    std::uint32_t bitSize() const { return std::uint32_t(bytes.size() * 8); }
};

}  // namespace netkit
