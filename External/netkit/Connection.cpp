/*
 * Turns queued messages into numbered, acknowledged datagrams, and received datagram bodies back
 * into messages. Queue cuts a message into m_Waiting entries; Flush writes them out and moves
 * numbered ones to m_InFlight, where they stay until an acknowledgement removes them, being sent
 * again whenever their timer runs out. Receive parses a whole body first, then applies its
 * acknowledgements and passes numbered messages through Accepts and MarkReceived before Take and
 * Deliver; unnumbered ones go straight to Take. The two directions meet in the acknowledgement
 * header: what MarkReceived records goes out at the front of the datagrams the next Flush builds.
 */
#include "External/netkit/Connection.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "External/netkit/DatagramKind.h"
#include "External/netkit/WireBytes.h"

namespace netkit {

namespace {

constexpr std::uint8_t kDataKind = std::uint8_t(DatagramKind::Data);
constexpr std::uint8_t kFlagSplit = 0x04;
constexpr std::uint8_t kFlagSystem = 0x08;
// One bit per number in the window: 1024 / 8 = 128 bytes, which still fits the one-byte count that
// precedes the mask on the wire.
constexpr std::size_t kMaxMaskBytes = Connection::kWindow / 8;
constexpr std::size_t kAckHeaderMaxBytes = 4 + 1 + kMaxMaskBytes;
constexpr std::size_t kMessageHeaderMaxBytes = 4 + 4 + 4 + 12;
constexpr std::size_t kTagMaxBytes = 32;
// Payload left after the worst case of everything else: 1 kind byte, 133 of acknowledgement
// header, 24 of message header and 32 of tag, 190 bytes in all. A fragment of this size therefore
// fits a datagram of its own however full the mask is.
constexpr std::size_t kFragmentBytes = kMaxDatagramBytes - 1 - kAckHeaderMaxBytes - kMessageHeaderMaxBytes - kTagMaxBytes;
constexpr std::uint32_t kMaxFragments = (kMaxMessageBytes + kFragmentBytes - 1) / kFragmentBytes;
constexpr std::size_t kMaxReassemblies = 64;
constexpr std::size_t kMaxReassemblyBytes = 2 * kMaxMessageBytes;
constexpr std::size_t kMaxHeldBackBytes = 2 * kMaxMessageBytes;
constexpr std::uint32_t kMaxOrderLead = 1u << 16;
constexpr std::int64_t kInitialTimeoutMs = 300;
constexpr std::int64_t kMinTimeoutMs = 100;
constexpr std::int64_t kMaxTimeoutMs = 3000;

// A fragment is numbered even when its message is unreliable, because the whole can only be
// rebuilt if each piece arrives. The sender and the parser both use this test, so they agree on
// whether the number field is present.
bool Numbered(Reliability reliability, bool split)
{
    return split || reliability == Reliability::Reliable || reliability == Reliability::ReliableOrdered;
}

bool Indexed(Reliability reliability)
{
    return reliability == Reliability::UnreliableSequenced || reliability == Reliability::ReliableOrdered;
}

}  // namespace

DeliveredMessage DeliveredMessage::View(const std::uint8_t* data, std::size_t length, bool system)
{
    DeliveredMessage message;
    message.m_Data = data;
    message.m_Length = length;
    message.m_System = system;
    return message;
}

// m_Data is taken only after the bytes have moved into m_Owned. Moving the message later hands
// over the vector's buffer without relocating it, so the pointer stays good.
DeliveredMessage DeliveredMessage::Owning(std::vector<std::uint8_t> bytes, bool system)
{
    DeliveredMessage message;
    message.m_Owned = std::move(bytes);
    message.m_Data = message.m_Owned.data();
    message.m_Length = message.m_Owned.size();
    message.m_System = system;
    return message;
}

// Does nothing when the message already has storage, so it can be called on a view or an owning
// message alike.
void DeliveredMessage::Own()
{
    if (!m_Owned.empty())
        return;
    m_Owned.assign(m_Data, m_Data + m_Length);
    m_Data = m_Owned.data();
}

bool Connection::Outgoing::HasNumber() const
{
    return Numbered(reliability, split);
}

bool Connection::Queue(const std::uint8_t* data, std::size_t length, Reliability reliability, std::uint8_t channel, bool system)
{
    if (length == 0 || length > kMaxMessageBytes || channel >= kOrderingChannels ||
        std::uint8_t(reliability) > std::uint8_t(Reliability::ReliableOrdered))
        return false;
    Outgoing message;
    auto payload = std::make_shared_for_overwrite<std::uint8_t[]>(length);
    std::memcpy(payload.get(), data, length);
    message.payload = std::move(payload);
    message.reliability = reliability;
    message.channel = channel;
    message.system = system;
    // The index is drawn once, before any splitting, so all fragments of a message carry the same
    // one. The ordered and sequenced counters are separate, and each channel has its own pair.
    if (reliability == Reliability::ReliableOrdered)
        message.orderIndex = m_Channels[channel].nextOrderIndex++;
    else if (reliability == Reliability::UnreliableSequenced)
        message.orderIndex = m_Channels[channel].nextSequenceIndex++;
    if (length <= kFragmentBytes) {
        message.end = std::uint32_t(length);
        // Only numbered messages count here, because Acknowledge is what subtracts the bytes again
        // and an unnumbered message never reaches it.
        if (message.HasNumber())
            m_UnackedBytes += length;
        m_Waiting.push_back(std::move(message));
        return true;
    }
    message.split = true;
    message.splitId = m_NextSplitId++;
    // Rounds up: a message of 2 * kFragmentBytes + 1 bytes gives 3 fragments, the last holding a
    // single byte. Each fragment copies the shared payload pointer, not the bytes.
    message.splitCount = std::uint32_t((length + kFragmentBytes - 1) / kFragmentBytes);
    for (std::uint32_t index = 0; index < message.splitCount; ++index) {
        Outgoing fragment = message;
        fragment.splitIndex = index;
        fragment.begin = std::uint32_t(index * kFragmentBytes);
        fragment.end = std::uint32_t(std::min(length, (index + 1) * kFragmentBytes));
        m_Waiting.push_back(std::move(fragment));
    }
    m_UnackedBytes += length;
    return true;
}

// Must agree with the fields WriteMessage emits, since Flush uses it to decide whether a message
// still fits: 4 fixed bytes, then 4 for a number, 4 for an index and 12 for the split fields.
std::size_t Connection::HeaderBytes(const Outgoing& message)
{
    return 4 + (message.HasNumber() ? 4 : 0) + (Indexed(message.reliability) ? 4 : 0) + (message.split ? 12 : 0);
}

void Connection::WriteAckHeader(std::vector<std::uint8_t>& datagram) const
{
    PutU8(datagram, kDataKind);
    PutU32(datagram, m_ReceiveBase);
    if (m_ReceivedAhead.empty()) {
        PutU8(datagram, 0);
        return;
    }
    // Distance from the base to the newest number held. The base itself is missing by definition
    // and gets no bit, so bit 0 stands for base + 1. With base 10 and 11 and 14 received, bits is
    // 4, the mask takes one byte and its value is 0b1001.
    const std::uint32_t bits = *m_ReceivedAhead.rbegin() - m_ReceiveBase;
    const std::size_t maskBytes = (bits + 7) / 8;
    PutU8(datagram, std::uint8_t(maskBytes));
    const std::size_t maskStart = datagram.size();
    datagram.resize(maskStart + maskBytes, 0);
    for (std::uint32_t number : m_ReceivedAhead) {
        const std::uint32_t bit = number - m_ReceiveBase - 1;
        datagram[maskStart + bit / 8] |= std::uint8_t(1u << (bit % 8));
    }
}

void Connection::WriteMessage(const Outgoing& message, std::vector<std::uint8_t>& datagram) const
{
    PutU8(datagram, std::uint8_t(std::uint8_t(message.reliability) | (message.split ? kFlagSplit : 0) | (message.system ? kFlagSystem : 0)));
    PutU8(datagram, message.channel);
    PutU16(datagram, std::uint16_t(message.PayloadBytes()));
    if (message.HasNumber())
        PutU32(datagram, message.number);
    if (Indexed(message.reliability))
        PutU32(datagram, message.orderIndex);
    if (message.split) {
        PutU32(datagram, message.splitId);
        PutU32(datagram, message.splitIndex);
        PutU32(datagram, message.splitCount);
    }
    PutBytes(datagram, message.payload.get() + message.begin, message.PayloadBytes());
}

// Smoothed round trip plus four times its variance, kept between 100 and 3000 ms. A steady 10 ms
// link would still wait 100 ms.
std::int64_t Connection::RetransmitTimeout() const
{
    if (m_SmoothedRoundTrip < 0)
        return kInitialTimeoutMs;
    return std::clamp(std::int64_t(m_SmoothedRoundTrip + 4 * m_RoundTripVariance), kMinTimeoutMs, kMaxTimeoutMs);
}

void Connection::Flush(std::int64_t now, std::size_t tagBytes, std::vector<std::vector<std::uint8_t>>& datagrams)
{
    const std::size_t budget = kMaxDatagramBytes - tagBytes;
    std::vector<std::uint8_t> datagram;
    bool produced = false;
    const auto add = [&](Outgoing& message) {
        // Closes the current datagram when the next message would overrun the budget. An empty
        // datagram takes the message unchecked, which fragment sizing makes sound for tags of up
        // to 32 bytes.
        if (!datagram.empty() && datagram.size() + HeaderBytes(message) + message.PayloadBytes() > budget) {
            datagrams.push_back(std::move(datagram));
            // A moved-from vector has unspecified contents; clearing it makes the empty test below
            // reliable.
            datagram.clear();
            produced = true;
        }
        if (datagram.empty()) {
            // Room for the whole datagram and its tag at once: grown a field
            // at a time it would be reallocated a dozen times.
            datagram.reserve(kMaxDatagramBytes);
            WriteAckHeader(datagram);
        }
        WriteMessage(message, datagram);
        message.sentTime = now;
        ++message.sendCount;
        // The wait doubles with each sending and is then capped: from 300 ms it runs 300, 600,
        // 1200, 2400 and then 3000. sendCount has already been raised, hence the minus one.
        message.resendTime = now + std::min(RetransmitTimeout() << std::min(message.sendCount - 1, 4), kMaxTimeoutMs);
    };

    // Messages due again go out ahead of new ones and keep their number, which is how the receiver
    // recognises a copy it already has.
    m_InFlight.ForEach([&](Outgoing& message) {
        if (message.resendTime <= now)
            add(message);
    });
    while (!m_Waiting.empty()) {
        Outgoing& next = m_Waiting.front();
        if (next.HasNumber()) {
            // The span of numbers is limited as well as the count, since later messages may be
            // acknowledged while the oldest is not. With 5 still in flight, 1028 may be sent but
            // 1029 may not, matching the range Accepts takes.
            const bool windowFull = !m_InFlight.empty() && (m_InFlight.size() >= kWindow ||
                                                            m_NextNumber - m_InFlight.OldestNumber() >= kWindow);
            // Everything behind the blocked message waits too, unnumbered messages included, so
            // m_Waiting is sent strictly in queue order.
            if (windowFull)
                break;
            next.number = m_NextNumber++;
            add(next);
            m_InFlight.Add(next.number, std::move(next));
        } else {
            add(next);
        }
        m_Waiting.pop_front();
    }
    if (!datagram.empty()) {
        datagrams.push_back(std::move(datagram));
        produced = true;
    } else if (m_AckDue && !produced) {
        // With no messages to carry it, a pending acknowledgement gets a datagram of its own.
        // Otherwise it travels in the header that starts each datagram.
        std::vector<std::uint8_t> ackOnly;
        WriteAckHeader(ackOnly);
        datagrams.push_back(std::move(ackOnly));
        produced = true;
    }
    if (produced)
        m_AckDue = false;
}

// Reads one message and moves the cursor past it only on success. The data pointer refers into the
// body, so the result must not be used once that buffer is gone.
bool Connection::ParseMessage(const std::uint8_t*& cursor, const std::uint8_t* end, Incoming& message) const
{
    WireReader reader(cursor, std::size_t(end - cursor));
    const std::uint8_t flags = reader.U8();
    message.channel = reader.U8();
    message.length = reader.U16();
    // Unknown flag bits are refused. So is an empty payload, because Reassembly uses an empty part
    // to mean a fragment that has not arrived.
    if (!reader.Ok() || (flags & ~(3 | kFlagSplit | kFlagSystem)) != 0 || message.channel >= kOrderingChannels ||
        message.length == 0)
        return false;
    message.reliability = Reliability(flags & 3);
    message.split = (flags & kFlagSplit) != 0;
    message.system = (flags & kFlagSystem) != 0;
    if (Numbered(message.reliability, message.split))
        message.number = reader.U32();
    if (Indexed(message.reliability))
        message.orderIndex = reader.U32();
    if (message.split) {
        message.splitId = reader.U32();
        message.splitIndex = reader.U32();
        message.splitCount = reader.U32();
        // A split message has at least two pieces, as Queue sends anything shorter whole. The
        // upper bound on the count also limits how many parts Take allocates.
        if (message.splitCount < 2 || message.splitCount > kMaxFragments || message.splitIndex >= message.splitCount ||
            message.length > kFragmentBytes)
            return false;
    }
    message.data = reader.Bytes(message.length);
    if (!reader.Ok())
        return false;
    cursor = reader.Cursor();
    return true;
}

bool Connection::Receive(const std::uint8_t* body, std::size_t length, std::int64_t now, std::vector<DeliveredMessage>& out)
{
    WireReader reader(body, length);
    const std::uint32_t ackBase = reader.U32();
    const std::size_t maskBytes = reader.U8();
    // An oversized mask leaves the pointer null, which fails the check below.
    const std::uint8_t* mask = maskBytes <= kMaxMaskBytes ? reader.Bytes(maskBytes) : nullptr;
    std::vector<Incoming>& messages = m_Parsed;
    messages.clear();
    bool wellFormed = reader.Ok() && (maskBytes == 0 || mask != nullptr);
    const std::uint8_t* cursor = reader.Cursor();
    const std::uint8_t* const end = body + length;
    // Each parsed message uses up at least five bytes, so the loop ends. A read past the end fails
    // the parse and stops it.
    while (wellFormed && cursor != end) {
        Incoming message;
        wellFormed = ParseMessage(cursor, end, message);
        messages.push_back(message);
    }
    // Everything is checked before anything is applied, so one bad message rejects the entire
    // datagram, and neither its acknowledgements nor its earlier messages take effect.
    if (!wellFormed || !AcknowledgesOnlySent(ackBase, mask, maskBytes)) {
        ++m_Counters.malformed;
        return false;
    }

    m_LastReceiveTime = now;
    ApplyAcks(ackBase, mask, maskBytes, now);
    for (const Incoming& message : messages) {
        if (Numbered(message.reliability, message.split)) {
            if (!Accepts(message))
                continue;
            // Marked only once accepted; a refused message is left unacknowledged and the rest of
            // the datagram still gets processed.
            MarkReceived(message.number);
        }
        Take(message, out);
    }
    return true;
}

bool Connection::Accepts(const Incoming& message)
{
    if (Before(message.number, m_ReceiveBase) || m_ReceivedAhead.count(message.number) != 0) {
        // Our acknowledgement was lost; send it again.
        ++m_Counters.duplicates;
        m_AckDue = true;
        return false;
    }
    // Unsigned subtraction gives the distance across the wrap: from base 0xFFFFFFFE, number 1 is 3
    // ahead. The earlier test has already dealt with numbers behind the base.
    if (message.number - m_ReceiveBase >= kWindow) {
        ++m_Counters.malformed;
        return false;
    }
    if (!message.split)
        return true;
    const auto found = m_Reassemblies.find(message.splitId);
    // Refused fragments stay unacknowledged: a genuine sender sends them again
    // once the reassemblies in progress have finished.
    if (m_ReassemblyBytes + message.length > kMaxReassemblyBytes)
        return false;
    if (found == m_Reassemblies.end())
        return m_Reassemblies.size() < kMaxReassemblies;
    const Reassembly& reassembly = found->second;
    // The first fragment fixed the part count. A later one must agree with it, fill an empty slot
    // and keep the total within the largest message.
    if (reassembly.parts.size() != message.splitCount || !reassembly.parts[message.splitIndex].empty() ||
        reassembly.bytes + message.length > kMaxMessageBytes) {
        ++m_Counters.malformed;
        return false;
    }
    return true;
}

// Records a number and advances the base over any run it completes. With base 10 and 11, 12 and 14
// held, receiving 10 moves the base to 13 and leaves 14 held.
void Connection::MarkReceived(std::uint32_t number)
{
    m_AckDue = true;
    if (number != m_ReceiveBase) {
        m_ReceivedAhead.insert(number);
        return;
    }
    ++m_ReceiveBase;
    while (!m_ReceivedAhead.empty() && *m_ReceivedAhead.begin() == m_ReceiveBase) {
        m_ReceivedAhead.erase(m_ReceivedAhead.begin());
        ++m_ReceiveBase;
    }
}

void Connection::Take(const Incoming& message, std::vector<DeliveredMessage>& out)
{
    if (!message.split) {
        Deliver(message.reliability, message.channel, message.orderIndex,
                DeliveredMessage::View(message.data, message.length, message.system), out);
        return;
    }
    // Creates the entry on the first fragment. Accepts has already bounded the number of entries
    // and checked the index, so the access to parts below stays in range.
    Reassembly& reassembly = m_Reassemblies[message.splitId];
    if (reassembly.parts.empty())
        reassembly.parts.resize(message.splitCount);
    reassembly.parts[message.splitIndex].assign(message.data, message.data + message.length);
    reassembly.bytes += message.length;
    m_ReassemblyBytes += message.length;
    // Fragments may arrive in any order; counting them suffices because Accepts lets no slot be
    // filled twice.
    if (++reassembly.received < reassembly.parts.size())
        return;
    std::vector<std::uint8_t> whole;
    whole.reserve(reassembly.bytes);
    for (const auto& part : reassembly.parts)
        whole.insert(whole.end(), part.begin(), part.end());
    // The total must be reduced before the erase, which destroys the entry that reassembly refers
    // to.
    m_ReassemblyBytes -= reassembly.bytes;
    m_Reassemblies.erase(message.splitId);
    Deliver(message.reliability, message.channel, message.orderIndex, DeliveredMessage::Owning(std::move(whole), message.system),
            out);
}

void Connection::Deliver(Reliability reliability, std::uint8_t channel, std::uint32_t orderIndex, DeliveredMessage message,
                         std::vector<DeliveredMessage>& out)
{
    Channel& state = m_Channels[channel];
    switch (reliability) {
    case Reliability::Unreliable:
    case Reliability::Reliable:
        out.push_back(std::move(message));
        return;
    case Reliability::UnreliableSequenced:
        // Only an index newer than the last delivered one passes, and gaps are not waited for:
        // after 7, an 8 or a 10 is delivered while 7 and 5 are dropped. The signed 64-bit field
        // lets -1 mean none yet, distinct from index 0.
        if (state.newestSequenceIndex >= 0 && !Before(std::uint32_t(state.newestSequenceIndex), orderIndex)) {
            ++m_Counters.stale;
            return;
        }
        state.newestSequenceIndex = orderIndex;
        out.push_back(std::move(message));
        return;
    case Reliability::ReliableOrdered:
        if (orderIndex != state.expectedOrderIndex) {
            const bool plausible = !Before(orderIndex, state.expectedOrderIndex) &&
                                   orderIndex - state.expectedOrderIndex < kMaxOrderLead &&
                                   m_HeldBackBytes + message.Bytes().size() <= kMaxHeldBackBytes;
            if (!plausible) {
                ++m_Counters.malformed;
                return;
            }
            m_HeldBackBytes += message.Bytes().size();
            // A view would dangle once the caller's datagram body is gone, and this message
            // outlives the call.
            message.Own();
            state.heldBack.emplace(orderIndex, std::move(message));
            return;
        }
        out.push_back(std::move(message));
        ++state.expectedOrderIndex;
        // The arrival may close a gap, so successors follow at once: with 4, 5 and 7 held, index 3
        // releases 3, 4 and 5, then 7 waits for 6.
        for (auto next = state.heldBack.find(state.expectedOrderIndex); next != state.heldBack.end();
             next = state.heldBack.find(state.expectedOrderIndex)) {
            m_HeldBackBytes -= next->second.Bytes().size();
            out.push_back(std::move(next->second));
            state.heldBack.erase(next);
            ++state.expectedOrderIndex;
        }
        return;
    }
}

bool Connection::AcknowledgesOnlySent(std::uint32_t base, const std::uint8_t* mask, std::size_t maskBytes) const
{
    // The base says every number before it arrived, so it may reach the next
    // number but not pass it.
    if (Before(m_NextNumber, base))
        return false;
    // Scans from the top so that the first nonzero byte holds the newest number named; if that one
    // was sent, the older ones were too.
    for (std::size_t byte = maskBytes; byte-- > 0;) {
        if (mask[byte] == 0)
            continue;
        // With base 15 and the next number 20, a mask of 0x04 has newest bit 2 and names 18, which
        // passes; 0x10 names 20, which was never sent.
        const auto newestBit = std::uint32_t(byte * 8 + std::size_t(std::bit_width(mask[byte])) - 1);
        return Before(base + 1 + newestBit, m_NextNumber);
    }
    return true;
}

void Connection::ApplyAcks(std::uint32_t base, const std::uint8_t* mask, std::size_t maskBytes, std::int64_t now)
{
    std::int64_t newestSample = -1;
    // The base covers everything before it, and each pass removes the oldest entry, so the loop
    // advances until the base is reached.
    while (!m_InFlight.empty() && Before(m_InFlight.OldestNumber(), base))
        Acknowledge(m_InFlight.OldestNumber(), now, newestSample);
    for (std::size_t bit = 0; bit < maskBytes * 8; ++bit)
        if ((mask[bit / 8] >> (bit % 8)) & 1)
            Acknowledge(base + 1 + std::uint32_t(bit), now, newestSample);
    if (newestSample >= 0)
        NoteRoundTrip(newestSample);
}

// A number no longer in flight is ignored, which is routine: the peer repeats its base and mask in
// each datagram it sends.
void Connection::Acknowledge(std::uint32_t number, std::int64_t now, std::int64_t& newestSample)
{
    const Outgoing* found = m_InFlight.Find(number);
    if (found == nullptr)
        return;
    // Only a message sent once gives an unambiguous round trip.
    if (found->sendCount == 1) {
        const std::int64_t sample = std::max<std::int64_t>(0, now - found->sentTime);
        // The smallest sample belongs to the message sent last, so one header yields a single,
        // most recent measurement however many messages it acknowledges.
        newestSample = newestSample < 0 ? sample : std::min(newestSample, sample);
    }
    // Read before Remove, since found points at the entry being removed.
    m_UnackedBytes -= found->PayloadBytes();
    m_InFlight.Remove(number);
}

// Keeps running averages, moving the round trip by 1/8 of the error and the variance by 1/4. A
// first sample of 100 gives 100 and 50, a time-out of 300; a second of 180 gives 110 and 57.5, a
// time-out of 340.
void Connection::NoteRoundTrip(std::int64_t sample)
{
    m_LastRoundTrip = int(std::min<std::int64_t>(sample, 1 << 30));
    if (m_SmoothedRoundTrip < 0) {
        m_SmoothedRoundTrip = double(sample);
        m_RoundTripVariance = double(sample) / 2;
        return;
    }
    const double error = double(sample) - m_SmoothedRoundTrip;
    m_SmoothedRoundTrip += error / 8;
    m_RoundTripVariance += ((error < 0 ? -error : error) - m_RoundTripVariance) / 4;
}

}  // namespace netkit
