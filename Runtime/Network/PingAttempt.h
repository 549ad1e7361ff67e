#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class IcmpSocketCalls;
class PingRecord;

constexpr int kEchoRequestBytes = 64;

// The Internet checksum (RFC 1071) of bytes taken as big-endian 16-bit words.
std::uint16_t InternetChecksum(const std::uint8_t* bytes, std::size_t length);
// The echo request: type 8, code 0, checksum, identifier 0, sequence 0,
// bytes 8 to 62 'X', byte 63 zero.
std::array<std::uint8_t, kEchoRequestBytes> EchoRequest();

// One ping of the record's address, on the worker thread, with a 1 s receive
// time-out. Every ending marks the record done, with time -1 when nothing
// was measured; then the worker's reference is released.
void RunPingAttempt(PingRecord& record, IcmpSocketCalls& socket);
