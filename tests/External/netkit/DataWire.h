#pragma once
// The kit's data datagrams as a test writes and reads them on the wire
// (connections without security, so no tag).

#include <cstdint>
#include <optional>
#include <vector>

#include "External/netkit/DatagramKind.h"
#include "External/netkit/WireBytes.h"

namespace netkit::test {

struct MessageFields {
    std::uint8_t flags = 2;  // reliable
    std::uint8_t channel = 0;
    std::uint32_t number = 0;
    std::uint32_t orderIndex = 0;
    std::uint32_t splitId = 0, splitIndex = 0, splitCount = 0;
    std::vector<std::uint8_t> payload{200};
    std::int32_t lengthDelta = 0;  // a length field that lies
    std::uint32_t ackBase = 0;     // the acknowledgement header in front
    std::vector<std::uint8_t> ackMask{};
};

inline std::vector<std::uint8_t> AckHeader(std::uint32_t base, const std::vector<std::uint8_t>& mask)
{
    std::vector<std::uint8_t> header;
    PutU32(header, base);
    PutU8(header, std::uint8_t(mask.size()));
    PutBytes(header, mask.data(), mask.size());
    return header;
}

// A data body: the acknowledgement header and one message.
inline std::vector<std::uint8_t> Body(const MessageFields& m)
{
    std::vector<std::uint8_t> body = AckHeader(m.ackBase, m.ackMask);
    PutU8(body, m.flags);
    PutU8(body, m.channel);
    PutU16(body, std::uint16_t(std::int32_t(m.payload.size()) + m.lengthDelta));
    const auto reliability = m.flags & 3;
    const bool split = (m.flags & 4) != 0;
    if (split || reliability >= 2)
        PutU32(body, m.number);
    if (reliability == 1 || reliability == 3)
        PutU32(body, m.orderIndex);
    if (split) {
        PutU32(body, m.splitId);
        PutU32(body, m.splitIndex);
        PutU32(body, m.splitCount);
    }
    PutBytes(body, m.payload.data(), m.payload.size());
    return body;
}

// A whole datagram from a body.
inline std::vector<std::uint8_t> DataDatagram(const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> datagram{std::uint8_t(DatagramKind::Data)};
    datagram.insert(datagram.end(), body.begin(), body.end());
    return datagram;
}

struct ReadDatagram {
    std::uint32_t ackBase = 0;
    std::vector<std::uint8_t> ackMask{};
    std::vector<std::uint32_t> numbers;  // of its numbered messages, in the datagram's order
};

// Nothing for another kind of datagram or a malformed one.
inline std::optional<ReadDatagram> ReadData(const std::vector<std::uint8_t>& datagram)
{
    if (datagram.empty() || datagram[0] != std::uint8_t(DatagramKind::Data))
        return std::nullopt;
    WireReader reader(datagram.data() + 1, datagram.size() - 1);
    ReadDatagram read;
    read.ackBase = reader.U32();
    const std::size_t maskBytes = reader.U8();
    if (const std::uint8_t* mask = reader.Bytes(maskBytes))
        read.ackMask.assign(mask, mask + maskBytes);
    while (reader.Ok() && !reader.AtEnd()) {
        const std::uint8_t flags = reader.U8();
        reader.U8();  // channel
        const std::uint16_t length = reader.U16();
        const auto reliability = flags & 3;
        const bool split = (flags & 4) != 0;
        if (split || reliability >= 2)
            read.numbers.push_back(reader.U32());
        if (reliability == 1 || reliability == 3)
            reader.U32();
        if (split)
            reader.Bytes(12);
        reader.Bytes(length);
    }
    if (!reader.Ok())
        return std::nullopt;
    return read;
}

}  // namespace netkit::test
