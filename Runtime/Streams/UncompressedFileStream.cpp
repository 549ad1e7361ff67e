/*
 * Stores an uncompressed data part: AcceptStoredPiece does the counting and bounds check, then
 * ProcessData copies the piece into blocks.
 */
#include "Runtime/Streams/UncompressedFileStream.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

bool AcceptStoredPiece(FileStream& stream, int& processedCount, int expectedSize, int length, int& offset)
{
    if (stream.HasError() || length <= 0)
        return false;
    if (expectedSize < 0)
    {
        stream.SetError(FormatString("Invalid Mirun Web File (Bad data size %d).", expectedSize));
        return false;
    }
    offset = processedCount;
    // Saturates at INT32_MAX instead of wrapping.
    processedCount = static_cast<int>(std::min<int64_t>(int64_t(processedCount) + length, INT32_MAX));
    // With 90 of 100 expected bytes in, a piece of 20 leaves the count at 110 and none of it is
    // stored.
    if (int64_t(offset) + length > expectedSize)
    {
        LogConsoleMessageString(FormatString("Processing more than expected, %d < %d", processedCount, expectedSize), 0,
                                __FILE__, __LINE__, kLogError);
        return false;
    }
    return true;
}

void UncompressedFileStream::ProcessData(const uint8_t* bytes, int length)
{
    int offset = 0;
    if (!AcceptStoredPiece(*this, m_ProcessedCount, m_ExpectedSize, length, offset))
        return;
    // Created only after AcceptStoredPiece has ruled out a negative size, which Create does not
    // allow.
    if (!m_Blocks)
        m_Blocks = FileStreamBlocks::Create(m_ExpectedSize);
    if (!m_Blocks || !m_Blocks->Write(offset, bytes, length))
        SetError("Invalid Mirun Web File (Out of memory).");
}
