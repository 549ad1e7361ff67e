/*
 * Builds and parses the RPC message and the inverted address coding. EncodeRpc and ParseRpc must
 * keep the same field order, as must WriteAddress and ReadAddress.
 */
#include "External/netkit/Rpc.h"

#include "External/netkit/PacketIds.h"
#include "External/netkit/StringCompressor.h"

namespace netkit {

std::vector<std::uint8_t> EncodeRpc(const std::string& name, const BitStream* payload, std::optional<std::int64_t> timestamp)
{
    BitStream out;
    if (timestamp) {
        out.Write(std::uint8_t(ID_TIMESTAMP));
        out.Write(*timestamp);
    }
    out.Write(std::uint8_t(ID_RPC));
    StringCompressor::EncodeString(name, StringCompressor::kDefaultLimit, out);
    const std::uint32_t bits = payload ? payload->GetNumberOfBitsUsed() : 0;
    out.Write(bits);
    if (bits > 0)
        out.WriteBytes(payload->GetData(), payload->GetNumberOfBytesUsed());
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}

// The payload points into data, so the result must not outlive those bytes; the name is copied.
std::optional<ParsedRpc> ParseRpc(const std::uint8_t* data, std::uint32_t length)
{
    BitStream in(data, length);
    ParsedRpc rpc;
    std::uint8_t id = 0;
    in.Read(id);
    if (id == ID_TIMESTAMP) {
        std::int64_t time = 0;
        if (!in.Read(time))
            return std::nullopt;
        rpc.timestamp = time;
        in.Read(id);
    }
    if (id != ID_RPC)
        return std::nullopt;
    char name[StringCompressor::kDefaultLimit];
    // The bit length is checked against what is left before a payload pointer is handed out.
    if (!StringCompressor::DecodeString(name, sizeof name, in) || !in.Read(rpc.bitLength) ||
        in.GetNumberOfUnreadBits() < rpc.bitLength)
        return std::nullopt;
    rpc.name = name;
    // The division is exact because the fields before the payload are whole bytes: without a
    // timestamp, the name "Go" gives 1 + 2 + 2 + 4 = 9, so the payload starts at data + 9.
    rpc.payload = data + in.GetReadOffset() / 8;
    return rpc;
}

void WriteAddress(BitStream& out, const PeerAddress& address)
{
    // An ip of 0x7F000001 travels as 0x80FFFFFE.
    out.Write(std::uint32_t(~address.ip));
    out.Write(address.port);
}

bool ReadAddress(BitStream& in, PeerAddress& address)
{
    std::uint32_t inverted = 0;
    std::uint16_t port = 0;
    // Checks the 32 + 16 bits together, so a short stream leaves address unchanged.
    if (in.GetNumberOfUnreadBits() < 48)
        return false;
    in.Read(inverted);
    in.Read(port);
    address = PeerAddress{~inverted, port};
    return true;
}

}  // namespace netkit
