#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "External/netkit/PeerAddress.h"

namespace netkit {

struct FaultSettings {
    std::uint32_t seed = 1;
    double dropProbability = 0;
    double duplicateProbability = 0;
    double reorderProbability = 0;
    int reorderWindow = 4;   // a held-back datagram goes out after this many later ones
    int addedDelayMs = 0;    // every datagram waits this long
};

struct FaultCounters {
    std::uint64_t passed = 0;
    std::uint64_t dropped = 0;
    std::uint64_t duplicated = 0;
    std::uint64_t reordered = 0;
    std::uint64_t delayed = 0;
};

// Spoils a peer's outgoing datagrams on purpose, reproducibly from its seed.
// Inactive (every datagram straight through) until settings are given.
class FaultInjector {
public:
    using SendFunction = std::function<void(const std::vector<std::uint8_t>&, const PeerAddress&)>;

    void Configure(const FaultSettings& settings);
    // Sends now, later or never, as the settings decide.
    void Submit(std::vector<std::uint8_t> datagram, const PeerAddress& to, std::int64_t now, const SendFunction& send);
    // Sends what has waited long enough.
    void Release(std::int64_t now, const SendFunction& send);
    const FaultCounters& Counters() const { return m_Counters; }

private:
    struct Waiting {
        std::vector<std::uint8_t> datagram;
        PeerAddress to;
        std::int64_t due = 0;        // the added delay is over
        int laterOnes = 0;           // held back for reordering while above 0
        std::int64_t holdLimit = 0;  // ... or until then
    };
    bool Chance(double probability);

    bool m_Active = false;
    FaultSettings m_Settings;
    std::mt19937 m_Random;
    std::deque<Waiting> m_Waiting;
    FaultCounters m_Counters;
};

}  // namespace netkit
