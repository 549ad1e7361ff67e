#pragma once

#include <cstddef>
#include <cstdint>

namespace netkit {

// How a message travels. Unreliable is the kit's own (keep-alives); callers
// choose one of the other three.
enum class Reliability : std::uint8_t {
    Unreliable = 0,
    UnreliableSequenced = 1,  // an older message arriving after a newer one on its channel is dropped
    Reliable = 2,             // arrives once, in any order
    ReliableOrdered = 3,      // arrives once, in the order sent on its channel
};

enum class Priority : std::uint8_t { Immediate = 0, High = 1, Medium = 2, Low = 3 };

constexpr std::uint8_t kOrderingChannels = 32;
// Largest datagram the kit sends, small enough to pass any path unfragmented.
constexpr std::size_t kMaxDatagramBytes = 1200;
// Largest message, and so the largest reassembled one.
constexpr std::size_t kMaxMessageBytes = 4u << 20;
// Reliable bytes waiting for an acknowledgement; a peer that leaves more
// unacknowledged has stopped listening, and its connection is dropped.
constexpr std::size_t kMaxUnackedBytes = 8u << 20;
// A connection with no datagram for this long is lost.
constexpr std::int64_t kConnectionTimeoutMs = 10000;

}  // namespace netkit
