#pragma once

#include <cstdint>

namespace netkit {

// Byte 0 of the packets the kit hands up; callers use the ids from 127 up for
// their own messages.
enum PacketId : std::uint8_t {
    ID_RESERVED = 1,  // never delivered as data
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_SECURITY_MISMATCH = 21,  // this side asked for security, the server offers none
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,  // a datagram failed authentication
    ID_TIMESTAMP = 27,        // 27, int64 ms, then the real id
    ID_PONG = 28,             // 28, int64 the ping's send time in our clock
    // Punch-through (PunchThroughClient): the request to the facilitator, then
    // the results it hands up.
    ID_NAT_PUNCHTHROUGH_REQUEST = 68,       // 68, uint64 target GUID
    ID_NAT_TARGET_NOT_CONNECTED = 69,       // 69, uint64 target GUID
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,  // 71, uint64 target GUID
    ID_NAT_PUNCHTHROUGH_FAILED = 73,        // 73, bit: this side started
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,     // 74, byte: non-zero when this side asked
    // Table store (TableStoreClient): the requests to the service and its
    // replies; TableStore.h has their coding.
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,       // nothing after the id
    ID_DATABASE_INCORRECT_PASSWORD = 80,  // nothing after the id
    // NAT-type detection (NatTypeClient): the request to the tester, which
    // answers with its own message.
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_RELAY_TO_SERVER = 133,
    ID_RELAY_TO_CLIENT = 134,
};

}  // namespace netkit
