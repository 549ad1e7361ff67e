/*
 * Moves typed values between variables and a bit stream, in either direction, and keeps a byte
 * record of them when a new state is given. In delta mode each call takes its value's bytes from
 * the previous state, lets the comparison decide what travels, and appends the kept value to the
 * new state. Nothing in the stream or the state names a type or a place, so reader and writer must
 * make the same calls in the same order. The ok and changed flags gather over the whole run.
 */
#include "Runtime/Network/StatePacker.h"

#include <cmath>

#include "External/netkit/StringCompressor.h"
#include "Runtime/Network/NetworkCodings.h"

namespace {

// Encoding and decoding are both given this one limit, WriteText included.
constexpr std::uint32_t kStringLimit = netkit::StringCompressor::kDefaultLimit;

}  // namespace

// The field order must match AppendViewID. Each field is bounds-checked on its own, so a state
// that ends inside an ID yields the leading fields and zeros for the rest.
NetworkViewID StatePacker::PreviousViewID()
{
    NetworkViewID value;
    value.m_LevelPrefix = PreviousValue<std::uint32_t>();
    value.m_ID = PreviousValue<std::uint32_t>();
    value.m_Type = PreviousValue<std::uint32_t>();
    return value;
}

std::string StatePacker::PreviousString()
{
    // Taken before the read, which moves the position by 4 even when the bytes are missing. With 2
    // bytes left the length reads as 0 and the position ends 2 past the end, so later values find
    // nothing either.
    const bool lengthFits = m_PreviousPosition + 4 <= m_PreviousSize;
    const std::int32_t length = PreviousValue<std::int32_t>();
    if (!lengthFits)
        return {};
    // Comparing with the bytes left, rather than adding length to the position, keeps a huge
    // length from overflowing. With 6 bytes left, a length of 7 is refused.
    if (length < 0 || length > m_PreviousSize - m_PreviousPosition) {
        m_PreviousPosition = m_PreviousSize;  // the rest of the state cannot be trusted to line up
        return {};
    }
    std::string value(reinterpret_cast<const char*>(m_Previous + m_PreviousPosition), std::size_t(length));
    m_PreviousPosition += length;
    return value;
}

void StatePacker::AppendViewID(const NetworkViewID& value)
{
    Append(value.m_LevelPrefix);
    Append(value.m_ID);
    Append(value.m_Type);
}

void StatePacker::AppendString(const std::string& value)
{
    Append(std::int32_t(value.size()));
    m_NewState->insert(m_NewState->end(), value.begin(), value.end());
}

// The caller has already taken `previous`, so the old state advances whether or not the value
// changed. Only writing sets m_Changed.
template <typename T, typename Same, typename Write, typename Read, typename Store>
void StatePacker::SerializeDelta(T& value, const T& previous, Same same, Write write, Read read, Store store)
{
    if (m_Reading) {
        bool changed = false;
        // The read stands left of && so that it still runs after an earlier failure; swapped, the
        // stream would stop advancing.
        m_Ok = m_Stream.Read(changed) && m_Ok;
        if (changed)
            m_Ok = read(value) && m_Ok;
        else
            value = previous;
        store(value);
        return;
    }
    if (same(value, previous)) {
        m_Stream.Write0();
        // Stores the previous value, not the current one: the reader also keeps the previous value
        // on a 0 bit, so both compare against the same bytes next time.
        store(previous);
        return;
    }
    m_Stream.Write1();
    write(value);
    store(value);
    m_Changed = true;
}

template <typename T, typename Write, typename Read>
void StatePacker::SerializeWhole(T& value, Write write, Read read)
{
    if (m_Reading) {
        m_Ok = read(value) && m_Ok;
    } else {
        write(value);
        m_Changed = true;
    }
}

template <typename T>
void StatePacker::SerializeNumber(T& value)
{
    const auto write = [&](const T& v) { m_Stream.Write(v); };
    const auto read = [&](T& v) { return m_Stream.Read(v); };
    if (!DeltaMode()) {
        SerializeWhole(value, write, read);
        return;
    }
    SerializeDelta(
        value, PreviousValue<T>(), [](const T& a, const T& b) { return a == b; }, write, read,
        [&](const T& v) { Append(v); });
}

void StatePacker::Serialize(bool& value)
{
    if (m_Reading)
        m_Ok = m_Stream.Read(value) && m_Ok;
    else
        m_Stream.Write(value);
    if (!DeltaMode()) {
        m_Changed = m_Changed || !m_Reading;
        return;
    }
    // The value bit is as cheap as a change bit would be, so it always travels.
    const bool previous = PreviousValue<std::uint8_t>() != 0;
    // Only a writer reports a change, while both directions append the byte. Writing false over a
    // previous 1 sends a 0 bit, sets the flag and appends 0.
    m_Changed = m_Changed || (!m_Reading && value != previous);
    Append(std::uint8_t(value ? 1 : 0));
}

void StatePacker::Serialize(char& value)
{
    // Travels as an unsigned value of the same width, so -1 goes out as 255 and comes back as -1.
    std::uint8_t byte = std::uint8_t(value);
    SerializeNumber(byte);
    value = char(byte);
}

void StatePacker::Serialize(std::int16_t& value)
{
    std::uint16_t bits = std::uint16_t(value);
    SerializeNumber(bits);
    value = std::int16_t(bits);
}

void StatePacker::SerializeInt32Compared(std::int32_t& value)
{
    SerializeNumber(value);
}

// Called only when reading, so the comparison and the write passed here never run: the sender's
// change bit decides.
void StatePacker::SerializeFloatRead(float& value, float maxDelta)
{
    SerializeDelta(
        value, PreviousValue<float>(), [maxDelta](float a, float b) { return std::fabs(a - b) < maxDelta; },
        [&](float v) { m_Stream.Write(v); }, [&](float& v) { return m_Stream.Read(v); }, [&](float v) { Append(v); });
}

void StatePacker::Serialize(NetworkViewID& value)
{
    const auto write = [&](const NetworkViewID& v) { WriteViewID(m_Stream, v); };
    const auto read = [&](NetworkViewID& v) { return ReadViewID(m_Stream, v); };
    if (!DeltaMode()) {
        SerializeWhole(value, write, read);
        return;
    }
    SerializeDelta(
        value, PreviousViewID(), [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; }, write, read,
        [&](const NetworkViewID& v) { AppendViewID(v); });
}

void StatePacker::Serialize(std::string& value)
{
    const auto write = [&](const std::string& v) { netkit::StringCompressor::EncodeString(v, kStringLimit, m_Stream); };
    const auto read = [&](std::string& v) {
        const bool ok = netkit::StringCompressor::DecodeString(v, kStringLimit, m_Stream);
        // Texts have always ended at their first zero byte here.
        if (const std::size_t end = v.find('\0'); end != std::string::npos)
            v.resize(end);
        return ok;
    };
    if (!DeltaMode()) {
        SerializeWhole(value, write, read);
        return;
    }
    SerializeDelta(
        value, PreviousString(), [](const std::string& a, const std::string& b) { return a == b; }, write, read,
        [&](const std::string& v) { AppendString(v); });
}

void StatePacker::WriteText(std::string_view value)
{
    // Serialize needs a string it may modify, hence the copy. When reading, the decoded text is
    // dropped, but the stream still moves past it.
    if (m_Reading || DeltaMode()) {
        std::string copy(value);
        Serialize(copy);
        return;
    }
    netkit::StringCompressor::EncodeString(value, kStringLimit, m_Stream);
    m_Changed = true;
}

void StatePacker::Serialize(std::uint8_t* bytes, std::size_t length)
{
    // Neither state is touched, even in delta mode, so any write counts as a change.
    if (m_Reading) {
        m_Ok = m_Stream.ReadBytes(bytes, length) && m_Ok;
    } else {
        m_Stream.WriteBytes(bytes, length);
        m_Changed = true;
    }
}
