#pragma once

#include <cstdint>

namespace netkit {

// Byte 0 of every datagram the kit sends. Values stay clear of the message
// ids callers put in byte 0 of their messages, which never start a datagram.
enum class DatagramKind : std::uint8_t {
    Hello = 0xA1,           // client: start of a connection attempt
    Cookie = 0xA2,          // server: proof-of-address token, no state kept
    ConnectRequest = 0xA3,  // client: the token, its GUID and clock
    Challenge = 0xA4,       // server: nonce, GUID, clock, security choice
    Response = 0xA5,        // client: password proof, key share
    Accepted = 0xA6,        // server: connection established
    Refused = 0xA7,         // server: why not (a packet id)
    Abort = 0xA8,           // client: gives the attempt up
    Ping = 0xA9,            // unconnected ping
    Pong = 0xAA,            // its answer
    Data = 0xB0,            // messages of an established connection
};

}  // namespace netkit
