#pragma once
// The field codings shared by the engine's messages, on top of the kit's bit
// stream (which already writes ids, int32/uint32/float, uint16, int64 times,
// bits, byte runs and n-bit fields, and the inverted 48-bit address).

#include <cstdint>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "Runtime/Network/NetworkViewID.h"

// The view-ID coding: 16 bits for a scene ID below 1024 with a prefix up to
// 15 and for an allocated ID up to 16383, 32 bits for scene IDs up to 16383
// with prefixes up to 32767 and allocated IDs up to 536870911. Another ID
// cannot be written: nothing is written, an error naming it is logged and
// the result is false, so the message must not be sent.
bool WriteViewID(netkit::BitStream& stream, const NetworkViewID& viewID);
// False with the unassigned ID (and the read position unchanged) when the
// stream holds too few bits for the form its first bits announce.
bool ReadViewID(netkit::BitStream& stream, NetworkViewID& viewID);

// The id a packet is routed by: byte 9 behind a timestamp prefix (byte 0 is
// 27 and the packet is longer than 9 bytes), else byte 0; 0 for no bytes.
// Inline: the network manager's receive loop asks it of every packet.
inline std::uint8_t RoutingID(const std::uint8_t* data, std::uint32_t length)
{
    if (length == 0)
        return 0;
    return data[0] == netkit::ID_TIMESTAMP && length > 9 ? data[9] : data[0];
}
// The id of the client message inside a relayed message (135): byte 7, or
// byte 16 when byte 7 is 27; 0 when the packet is too short for it.
std::uint8_t RelayedMessageID(const std::uint8_t* data, std::uint32_t length);
