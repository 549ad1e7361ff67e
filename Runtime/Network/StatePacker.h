#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/SteadyFloats.h"

// Puts typed values on a bit stream or takes them off it. In plain mode every
// value travels. In delta mode each value is compared with the one at the
// same place of the previous state: an unchanged value costs one 0 bit, a
// changed one a 1 bit and the value; either way the value is appended to the
// new state (native byte order: bool and char 1 byte, short 2, int and float
// 4, view ID 12, string int32 length then bytes) for the next comparison.
// A place beyond the previous state counts as 0, empty or unassigned.
//
// The stream's typed writes put values most significant byte first; the
// packer hands them native values and never swaps on its own.
//
// Reads never stop the packer: a failed read clears ok and leaves 0 (or the
// empty text, or the unassigned ID); callers look at ok at the end.
class StatePacker {
public:
    // Inline, so that where a packer is made the compiler sees its mode and
    // drops the branches of the other modes from every value.
    StatePacker(netkit::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}
    StatePacker(netkit::BitStream& stream, std::vector<std::uint8_t>* newState, const std::uint8_t* previousState,
                int previousSize, bool reading)
        : m_Stream(stream), m_Reading(reading), m_NewState(newState), m_Previous(previousState),
          m_PreviousSize(previousState ? previousSize : 0)
    {
    }

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(std::int16_t& value);
    void Serialize(std::int32_t& value);
    // In delta mode a value less than maxDelta away from the previous one
    // counts as unchanged and the previous value is kept, so drift adds up
    // against the last value sent.
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta) { SerializeFloats(value, maxDelta); }
    void Serialize(Quaternionf& value, float maxDelta) { SerializeFloats(value, maxDelta); }
    // A run of floats, each with its own maximum delta: the same bits and
    // state as the floats one by one, compared and appended in one piece.
    template <std::size_t N>
    void Serialize(float (&values)[N], const float (&maxDeltas)[N]);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    // A text that only goes out, as Serialize would write it; plain mode
    // copies nothing.
    void WriteText(std::string_view value);
    // A byte run whose length the caller sends separately; never compared.
    void Serialize(std::uint8_t* bytes, std::size_t length);

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }

private:
    // A float read in delta mode.
    void SerializeFloatRead(float& value, float maxDelta);
    void SerializeInt32Compared(std::int32_t& value);
    // A vector's floats, each coded on its own, appended to the new state in
    // one piece.
    // The vector itself is passed on, not an array of pointers to its
    // floats, which would be stored before every vector for the out-of-line
    // paths to read.
    template <typename Vector>
    [[gnu::always_inline]] inline void SerializeFloats(Vector& vector, float maxDelta);
    template <typename Vector>
    void SerializeFloatsCompared(Vector& vector, float maxDelta);
    template <std::size_t N>
    void WriteFloatsCompared(const float (&values)[N], const float (&maxDeltas)[N]);
    static constexpr std::size_t FloatCount(const Vector3f&) { return 3; }
    static constexpr std::size_t FloatCount(const Quaternionf&) { return 4; }
    static float& Component(Vector3f& v, std::size_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
    static float& Component(Quaternionf& q, std::size_t i)
    {
        return i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w;
    }
    bool DeltaMode() const { return m_NewState != nullptr; }
    template <typename T>
    T PreviousValue();
    std::string PreviousString();
    NetworkViewID PreviousViewID();
    template <typename T>
    void Append(const T& value)
    {
        AppendBytes(&value, sizeof(T));
    }
    // One size update per value, not one per byte, and the bytes copied
    // straight in rather than over a zero-filled stretch.
    void AppendBytes(const void* bytes, std::size_t length)
    {
        const auto* begin = static_cast<const std::uint8_t*>(bytes);
        m_NewState->insert(m_NewState->end(), begin, begin + length);
    }
    void AppendString(const std::string& value);
    void AppendViewID(const NetworkViewID& value);
    // The shared shape of every compared value: change bit, then the value.
    template <typename T, typename Same, typename Write, typename Read, typename Store>
    void SerializeDelta(T& value, const T& previous, Same same, Write write, Read read, Store store);
    // Without a previous state every value travels whole and counts as a change.
    template <typename T, typename Write, typename Read>
    void SerializeWhole(T& value, Write write, Read read);
    template <typename T>
    void SerializeNumber(T& value);

    netkit::BitStream& m_Stream;
    bool m_Reading;
    std::vector<std::uint8_t>* m_NewState = nullptr;
    const std::uint8_t* m_Previous = nullptr;
    int m_PreviousSize = 0;
    int m_PreviousPosition = 0;
    bool m_Changed = false;
    bool m_Ok = true;
};

template <typename T>
inline T StatePacker::PreviousValue()
{
    T value{};
    if (m_PreviousPosition + int(sizeof(T)) <= m_PreviousSize)
        std::memcpy(&value, m_Previous + m_PreviousPosition, sizeof(T));
    m_PreviousPosition += int(sizeof(T));
    return value;
}

// Plain ints are inline: every int and player an RPC carries goes this way.
inline void StatePacker::Serialize(std::int32_t& value)
{
    if (DeltaMode()) {
        SerializeInt32Compared(value);
        return;
    }
    if (m_Reading) {
        m_Ok = m_Stream.Read(value) && m_Ok;
        return;
    }
    m_Stream.Write(value);
    m_Changed = true;
}

// Writing floats is the bulk of every state update, so that path is inline.
inline void StatePacker::Serialize(float& value, float maxDelta)
{
    if (m_NewState == nullptr && !m_Reading) {
        m_Stream.Write(value);
        m_Changed = true;
        return;
    }
    if (m_Reading) {
        if (DeltaMode())
            SerializeFloatRead(value, maxDelta);
        else
            m_Ok = m_Stream.Read(value) && m_Ok;
        return;
    }
    const float previous = PreviousValue<float>();
    if (std::fabs(value - previous) < maxDelta) {
        m_Stream.Write0();
        Append(previous);
        return;
    }
    m_Stream.Write1();
    m_Stream.Write(value);
    Append(value);
    m_Changed = true;
}

// Plain writes and reads of a vector are always inline: a transform is three
// of them.
template <typename Vector>
inline void StatePacker::SerializeFloats(Vector& vector, float maxDelta)
{
    constexpr std::size_t N = FloatCount(Vector{});
    if (DeltaMode()) {
        SerializeFloatsCompared(vector, maxDelta);
        return;
    }
    if (m_Reading) {
        for (std::size_t i = 0; i < N; ++i)
            m_Ok = m_Stream.Read(Component(vector, i)) && m_Ok;
        return;
    }
    float run[N];
    for (std::size_t i = 0; i < N; ++i)
        run[i] = Component(vector, i);
    m_Stream.Write(run);
    m_Changed = true;
}

// Appending to the new state is a load and a store of the buffer's size that
// the next append waits for (its bytes may alias anything), so a vector's
// floats go in as one block. The previous floats are copied out first:
// appended straight from the previous state, which might overlap the new
// one, they would go through memmove.
template <typename Vector>
inline void StatePacker::SerializeFloatsCompared(Vector& vector, float maxDelta)
{
    constexpr std::size_t N = FloatCount(Vector{});
    if (m_Reading) {
        for (std::size_t i = 0; i < N; ++i)
            SerializeFloatRead(Component(vector, i), maxDelta);
        return;
    }
    float sent[N];
    unsigned changedMask = 0;
    if (m_PreviousPosition + int(sizeof sent) <= m_PreviousSize) {
        const std::uint8_t* previous = m_Previous + m_PreviousPosition;
        m_PreviousPosition += int(sizeof sent);
        changedMask = UnsteadyFloats(vector, previous, maxDelta);
        std::memcpy(sent, previous, sizeof sent);
    } else {
        for (std::size_t i = 0; i < N; ++i) {
            sent[i] = PreviousValue<float>();
            if (!(std::fabs(Component(vector, i) - sent[i]) < maxDelta))
                changedMask |= 1u << i;
        }
    }
    if (changedMask == 0) {
        m_Stream.WriteBits(0, int(N));  // a 0 bit for each
    } else {
        float values[N];
        for (std::size_t i = 0; i < N; ++i) {
            values[i] = Component(vector, i);
            if ((changedMask >> i) & 1)
                sent[i] = values[i];
        }
        m_Stream.WriteFlagged(values, changedMask);
        m_Changed = true;
    }
    AppendBytes(sent, sizeof sent);
}

template <std::size_t N>
inline void StatePacker::Serialize(float (&values)[N], const float (&maxDeltas)[N])
{
    if (m_Reading) {
        for (std::size_t i = 0; i < N; ++i) {
            if (DeltaMode())
                SerializeFloatRead(values[i], maxDeltas[i]);
            else
                m_Ok = m_Stream.Read(values[i]) && m_Ok;
        }
        return;
    }
    if (DeltaMode()) {
        WriteFloatsCompared(values, maxDeltas);
        return;
    }
    m_Stream.Write(values);
    m_Changed = true;
}

template <std::size_t N>
inline void StatePacker::WriteFloatsCompared(const float (&values)[N], const float (&maxDeltas)[N])
{
    float sent[N];
    if (m_PreviousPosition + int(sizeof sent) <= m_PreviousSize) {
        std::memcpy(sent, m_Previous + m_PreviousPosition, sizeof sent);
        m_PreviousPosition += int(sizeof sent);
    } else {
        for (float& previous : sent)
            previous = PreviousValue<float>();
    }
    const unsigned changedMask = TakeUnsteadyFloats(values, sent, maxDeltas);
    m_Changed = m_Changed || changedMask != 0;
    m_Stream.WriteFlagged(values, changedMask);
    AppendBytes(sent, sizeof sent);
}
