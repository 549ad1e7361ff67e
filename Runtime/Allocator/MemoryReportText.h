#pragma once

#include <cstddef>

// Text of the out-of-memory report, in fixed storage: building it must not
// allocate, since the heap that failed may be the one it would come from.
class MemoryReportText
{
public:
    static constexpr std::size_t kCapacity = 30720;
    // Each appended piece is formatted through a buffer of this size; a longer
    // piece is cut to kPieceBufferSize - 1 characters.
    static constexpr std::size_t kPieceBufferSize = 10240;

    void Clear();
    // Text beyond the capacity is cut.
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* c_str() const { return m_Text; }
    std::size_t length() const { return m_Length; }

private:
    char m_Text[kCapacity] = {};
    std::size_t m_Length = 0;
};
