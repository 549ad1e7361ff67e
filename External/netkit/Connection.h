#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "External/netkit/NumberedRing.h"
#include "External/netkit/Reliability.h"
#include "External/netkit/SerialNumbers.h"

namespace netkit {

// A message the connection handed up, whole and in its channel's order. One
// handed up as it arrived is a view into the datagram body given to Receive,
// good while that body is: copying every message only for the peer to copy
// it again into its packet would cost an allocation each. One held back or
// reassembled owns its bytes. Moves keep the view; copies are not allowed.
class DeliveredMessage {
public:
    static DeliveredMessage View(const std::uint8_t* data, std::size_t length, bool system);
    static DeliveredMessage Owning(std::vector<std::uint8_t> bytes, bool system);
    DeliveredMessage(DeliveredMessage&&) = default;
    DeliveredMessage& operator=(DeliveredMessage&&) = default;

    std::span<const std::uint8_t> Bytes() const { return {m_Data, m_Length}; }
    bool IsSystem() const { return m_System; }  // the kit's own (close notice, keep-alive)
    // Copies viewed bytes into the message's own storage.
    void Own();

private:
    DeliveredMessage() = default;

    const std::uint8_t* m_Data = nullptr;
    std::size_t m_Length = 0;
    bool m_System = false;
    std::vector<std::uint8_t> m_Owned;
};

// Counts of what a connection refused from its peer.
struct ReceiveCounters {
    std::uint64_t malformed = 0;
    std::uint64_t duplicates = 0;
    std::uint64_t stale = 0;  // sequenced messages older than one delivered
};

// Reliability and ordering of one connection, without sockets or clocks of
// its own: the peer feeds it datagram bodies and the time, and sends what
// Flush produces. Reliable messages carry numbers acknowledged cumulatively
// with a bit mask for those past the first gap; unacknowledged ones are sent
// again after a time-out from the measured round trip. Messages larger than
// a datagram travel as numbered fragments.
//
// Each side numbers its messages from a random start it tells the other in
// the handshake, so someone who cannot see the wire can guess neither the
// numbers the connection acknowledges nor those it takes. Every comparison
// of numbers is in wrap order, since a start may lie just before 2^32.
class Connection {
public:
    static constexpr std::uint32_t kWindow = 1024;

    // firstSent numbers our first reliable message; firstReceived is the
    // peer's first.
    Connection(std::int64_t now, std::uint32_t firstSent, std::uint32_t firstReceived)
        : m_NextNumber(firstSent), m_ReceiveBase(firstReceived), m_LastReceiveTime(now)
    {
    }

    // Queues one message; false for an empty or oversized message or a bad
    // channel or reliability.
    bool Queue(const std::uint8_t* data, std::size_t length, Reliability reliability, std::uint8_t channel, bool system);
    // Takes one data datagram's body (the bytes after its kind byte, without
    // any authentication tag). Messages that become deliverable are appended
    // to out; those taken as they arrived view body. False when the body is
    // malformed (including an acknowledgement of a number never sent);
    // nothing is changed then.
    bool Receive(const std::uint8_t* body, std::size_t length, std::int64_t now, std::vector<DeliveredMessage>& out);
    // Appends the datagrams to send now; each begins with its kind byte and
    // leaves room for a tag of tagBytes.
    void Flush(std::int64_t now, std::size_t tagBytes, std::vector<std::vector<std::uint8_t>>& datagrams);

    // Round trip in ms, -1 before the first measurement.
    int LastRoundTrip() const { return m_LastRoundTrip; }
    void NoteRoundTrip(std::int64_t sample);
    std::int64_t LastReceiveTime() const { return m_LastReceiveTime; }
    std::size_t UnackedBytes() const { return m_UnackedBytes; }
    bool HasUnackedMessages() const { return !m_InFlight.empty() || !m_Waiting.empty(); }
    const ReceiveCounters& Counters() const { return m_Counters; }

private:
    struct Outgoing {
        std::shared_ptr<const std::uint8_t[]> payload;  // one allocation, shared by a message's fragments
        std::uint32_t begin = 0, end = 0;  // this fragment's bytes
        Reliability reliability = Reliability::Reliable;
        std::uint8_t channel = 0;
        bool system = false;
        bool split = false;
        std::uint32_t number = 0;  // reliable number (fragments always have one)
        std::uint32_t orderIndex = 0;
        std::uint32_t splitId = 0, splitIndex = 0, splitCount = 0;
        std::int64_t sentTime = 0;
        std::int64_t resendTime = 0;
        int sendCount = 0;

        bool HasNumber() const;
        std::size_t PayloadBytes() const { return end - begin; }
    };
    struct Incoming {
        Reliability reliability = Reliability::Unreliable;
        std::uint8_t channel = 0;
        bool system = false;
        bool split = false;
        std::uint32_t number = 0, orderIndex = 0;
        std::uint32_t splitId = 0, splitIndex = 0, splitCount = 0;
        const std::uint8_t* data = nullptr;
        std::size_t length = 0;
    };
    struct Reassembly {
        std::uint32_t received = 0;
        std::size_t bytes = 0;
        // One entry per fragment; empty until it arrives (fragments are never empty).
        std::vector<std::vector<std::uint8_t>> parts;
    };
    struct Channel {
        std::uint32_t nextOrderIndex = 0;      // sending, ordered
        std::uint32_t nextSequenceIndex = 0;   // sending, sequenced
        std::uint32_t expectedOrderIndex = 0;  // receiving, ordered
        std::int64_t newestSequenceIndex = -1;
        std::map<std::uint32_t, DeliveredMessage> heldBack;
    };

    static std::size_t HeaderBytes(const Outgoing& message);
    bool ParseMessage(const std::uint8_t*& cursor, const std::uint8_t* end, Incoming& message) const;
    // Whether a numbered message can be taken now (not a duplicate, within
    // the window, and within the reassembly bounds).
    bool Accepts(const Incoming& message);
    void Take(const Incoming& message, std::vector<DeliveredMessage>& out);
    void Deliver(Reliability reliability, std::uint8_t channel, std::uint32_t orderIndex, DeliveredMessage message,
                 std::vector<DeliveredMessage>& out);
    void MarkReceived(std::uint32_t number);
    // Whether an acknowledgement names only numbers already sent: one that
    // names a later number is forged, and applied it would drop messages
    // the peer never received.
    bool AcknowledgesOnlySent(std::uint32_t base, const std::uint8_t* mask, std::size_t maskBytes) const;
    void ApplyAcks(std::uint32_t base, const std::uint8_t* mask, std::size_t maskBytes, std::int64_t now);
    void Acknowledge(std::uint32_t number, std::int64_t now, std::int64_t& newestSample);
    std::int64_t RetransmitTimeout() const;
    void WriteAckHeader(std::vector<std::uint8_t>& datagram) const;
    void WriteMessage(const Outgoing& message, std::vector<std::uint8_t>& datagram) const;

    // Sending.
    std::uint32_t m_NextNumber;
    std::uint32_t m_NextSplitId = 0;
    std::deque<Outgoing> m_Waiting;             // not sent yet
    NumberedRing<Outgoing> m_InFlight;  // numbered, sent, not acknowledged
    std::size_t m_UnackedBytes = 0;
    Channel m_Channels[kOrderingChannels];

    // Receiving.
    std::uint32_t m_ReceiveBase;                         // first number not yet received
    std::set<std::uint32_t, WrapOrder> m_ReceivedAhead;  // received numbers past the first gap, oldest first
    bool m_AckDue = false;
    std::map<std::uint32_t, Reassembly> m_Reassemblies;
    std::size_t m_ReassemblyBytes = 0;
    std::size_t m_HeldBackBytes = 0;
    std::int64_t m_LastReceiveTime;
    ReceiveCounters m_Counters;
    std::vector<Incoming> m_Parsed;  // one datagram's messages, kept to reuse its storage

    // Round trip.
    int m_LastRoundTrip = -1;
    double m_SmoothedRoundTrip = -1;
    double m_RoundTripVariance = 0;
};

}  // namespace netkit
