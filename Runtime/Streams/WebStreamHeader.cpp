/*
 * Parses the header of a web stream from the bytes a download has so far. Every call starts again
 * at the first byte, so a caller told to wait simply retries with a longer range. The signature is
 * checked first, then the fixed fields, then the level table, whose size is checked before it is
 * allocated. The header's fields are filled in as they are read, so they count just when the
 * result is complete.
 */
#include "Runtime/Streams/WebStreamHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
class HeaderReader
{
public:
    HeaderReader(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}

    bool ReadInt(int& value)
    {
        if (m_End - m_Position < 4)
            return false;
        // Shifting as unsigned keeps a set top bit from overflowing a signed int. Bytes 0, 0, 1, 2
        // give 258.
        value = static_cast<int>(uint32_t(m_Position[0]) << 24 | uint32_t(m_Position[1]) << 16 |
                                 uint32_t(m_Position[2]) << 8 | uint32_t(m_Position[3]));
        m_Position += 4;
        return true;
    }

    bool ReadText(std::string& text)
    {
        // memchr wants a real pointer even for no bytes.
        if (m_Position == m_End)
            return false;
        // Without a NUL in the range the text may still be arriving, so the position stays where
        // it was.
        const void* nul = std::memchr(m_Position, 0, m_End - m_Position);
        if (!nul)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Position), static_cast<const uint8_t*>(nul) - m_Position);
        m_Position = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }

    const uint8_t* Position() const { return m_Position; }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};

// Whether the bytes so far could still begin either signature (its closing
// NUL included). Others rule the stream out at once: a download would
// otherwise scan everything again with each chunk for the end of a text.
bool CouldBeginSignature(const uint8_t* begin, const uint8_t* end)
{
    // Nine is the eight letters plus the NUL. With three bytes "Mir" just those are compared, so
    // the answer is still yes.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(end - begin), 9);
    return std::memcmp(begin, "MirunWeb", length) == 0 || std::memcmp(begin, "MirunRaw", length) == 0;
}
} // namespace

WebStreamHeaderResult ParseWebStreamHeader(MirunWebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (!CouldBeginSignature(begin, end))
        return kWebStreamHeaderInvalid;
    HeaderReader reader(begin, end);
    std::string signature;
    if (!reader.ReadText(signature))
        return kWebStreamHeaderNeedsMoreData;
    if (signature != "MirunWeb" && signature != "MirunRaw")
        return kWebStreamHeaderInvalid;
    header.compressed = signature == "MirunWeb";

    if (!reader.ReadInt(header.version) || !reader.ReadText(header.versionText1) ||
        !reader.ReadText(header.versionText2) || !reader.ReadInt(header.spareValue) ||
        !reader.ReadInt(header.headerSize))
        return kWebStreamHeaderNeedsMoreData;
    if (static_cast<uint32_t>(end - begin) < static_cast<uint32_t>(header.headerSize))
        return kWebStreamHeaderNeedsMoreData;

    int levelCount = 0;
    if (!reader.ReadInt(header.levelsRequired) || !reader.ReadInt(levelCount))
        return kWebStreamHeaderNeedsMoreData;
    // As unsigned, a negative requirement becomes huge and fails against any count of 0 or more.
    if (static_cast<uint32_t>(header.levelsRequired) > static_cast<uint32_t>(levelCount))
        return kWebStreamHeaderInvalid;
    // A claimed count whose table would run past the header is refused before
    // anything is sized from it.
    const int64_t tableEnd = (reader.Position() - begin) + int64_t(levelCount) * 8;
    // Each level takes two 4-byte integers. A table starting at byte 40 with 3 levels ends at 64,
    // so headerSize must be at least 64. The 64-bit product cannot overflow.
    if (levelCount < 0 || tableEnd > header.headerSize)
        return kWebStreamHeaderInvalid;

    header.levelEnds.assign(levelCount, {0, 0});
    for (std::pair<int, int>& level : header.levelEnds)
        if (!reader.ReadInt(level.first) || !reader.ReadInt(level.second))
            return kWebStreamHeaderNeedsMoreData;

    // Older versions lack these fields, so they are zeroed in case the caller reuses a header.
    header.completeFileSize = 0;
    header.directorySize = 0;
    if (header.version >= 2 && !reader.ReadInt(header.completeFileSize))
        return kWebStreamHeaderNeedsMoreData;
    if (header.version >= 3 && !reader.ReadInt(header.directorySize))
        return kWebStreamHeaderNeedsMoreData;

    header.complete = true;
    return kWebStreamHeaderComplete;
}
