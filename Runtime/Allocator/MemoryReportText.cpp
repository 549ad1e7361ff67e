/*
 * Formats each piece on the stack, then appends what fits to the terminated report text.
 */
#include "Runtime/Allocator/MemoryReportText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void MemoryReportText::Clear()
{
    m_Length = 0;
    m_Text[0] = '\0';
}

void MemoryReportText::AppendFormat(const char* format, ...)
{
    char piece[kPieceBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int formatted = std::vsnprintf(piece, sizeof(piece), format, arguments);
    va_end(arguments);
    if (formatted <= 0)
        return;
    // vsnprintf returns the uncut length: 12000 becomes the 10239 characters piece really holds.
    const std::size_t pieceLength = std::min<std::size_t>(static_cast<std::size_t>(formatted), sizeof(piece) - 1);
    // Leaves a byte for the terminator; at length 30719 nothing more is copied.
    const std::size_t copied = std::min(pieceLength, kCapacity - 1 - m_Length);
    std::memcpy(m_Text + m_Length, piece, copied);
    m_Length += copied;
    m_Text[m_Length] = '\0';
}
