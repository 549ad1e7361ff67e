#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Guid.h"
#include "External/netkit/PeerAddress.h"

namespace netkit {

// What an RPC handler receives.
struct RpcCall {
    const std::uint8_t* payload = nullptr;
    std::uint32_t bitLength = 0;
    PeerAddress sender;
    Guid senderGuid;
    std::int64_t timestamp = 0;  // the sender's time in our clock; 0 when none was sent
};

using RpcHandler = std::function<void(const RpcCall&)>;

// The RPC message: optionally 27 and an int64 time, then 11, the name in the
// string coding, the payload's bit length as uint32 and its bytes.
std::vector<std::uint8_t> EncodeRpc(const std::string& name, const BitStream* payload, std::optional<std::int64_t> timestamp);

struct ParsedRpc {
    std::string name;
    std::optional<std::int64_t> timestamp;
    const std::uint8_t* payload = nullptr;
    std::uint32_t bitLength = 0;
};
std::optional<ParsedRpc> ParseRpc(const std::uint8_t* data, std::uint32_t length);

// The 48-bit address coding: the IPv4 address with every bit inverted, then
// the port, both most significant byte first.
void WriteAddress(BitStream& out, const PeerAddress& address);
bool ReadAddress(BitStream& in, PeerAddress& address);

}  // namespace netkit
