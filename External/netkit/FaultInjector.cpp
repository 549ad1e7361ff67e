/*
 * Imitates a bad network on outgoing datagrams by dropping, duplicating, delaying and reordering
 * them. Until Configure is called, Submit passes datagrams straight to send; afterwards survivors
 * go through m_Waiting and leave from Release. No timer runs here, so the owner must keep calling
 * Release for delayed datagrams to go out when nothing new is submitted.
 */
#include "External/netkit/FaultInjector.h"

#include <algorithm>

namespace netkit {

namespace {
// A held-back datagram also leaves after this long, so reordering never
// stalls a connection that has nothing more to send.
constexpr std::int64_t kMaxHoldMs = 50;
}  // namespace

void FaultInjector::Configure(const FaultSettings& settings)
{
    m_Settings = settings;
    // Reseeding makes a run repeatable: the same seed and the same sequence of calls give the same
    // faults.
    m_Random.seed(settings.seed);
    m_Active = true;
}

bool FaultInjector::Chance(double probability)
{
    // A zero probability returns before drawing, so a disabled fault uses up no random numbers.
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(m_Random) < probability;
}

void FaultInjector::Submit(std::vector<std::uint8_t> datagram, const PeerAddress& to, std::int64_t now, const SendFunction& send)
{
    if (!m_Active) {
        send(datagram, to);
        return;
    }
    if (Chance(m_Settings.dropProbability)) {
        ++m_Counters.dropped;
        return;
    }
    const int copies = Chance(m_Settings.duplicateProbability) ? 2 : 1;
    m_Counters.duplicated += std::uint64_t(copies - 1);
    for (int copy = 0; copy < copies; ++copy) {
        // Each copy is queued separately and makes its own reordering draw, so a duplicate can
        // part from its twin.
        Waiting waiting{datagram, to, now + m_Settings.addedDelayMs};
        if (Chance(m_Settings.reorderProbability)) {
            waiting.laterOnes = std::max(1, m_Settings.reorderWindow);
            waiting.holdLimit = waiting.due + kMaxHoldMs;
            ++m_Counters.reordered;
        }
        if (m_Settings.addedDelayMs > 0)
            ++m_Counters.delayed;
        // Runs before the push, so a datagram does not count itself as a later one.
        for (Waiting& held : m_Waiting)
            if (held.laterOnes > 0)
                --held.laterOnes;
        m_Waiting.push_back(std::move(waiting));
    }
    Release(now, send);
}

void FaultInjector::Release(std::int64_t now, const SendFunction& send)
{
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();) {
        // A held datagram waits for its count to reach zero or its hold limit to pass. With a
        // window of 2 and no added delay, A is held, B overtakes it, and C's arrival frees A just
        // ahead of C.
        const bool ready = it->laterOnes > 0 ? it->holdLimit <= now : it->due <= now;
        if (ready) {
            send(it->datagram, it->to);
            ++m_Counters.passed;
            it = m_Waiting.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace netkit
