#include "Runtime/Streams/UncompressedFileStream.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

void UncompressedFileStream::ProcessData(const uint8_t* bytes, int length)
{
    if (HasError() || length <= 0)
        return;
    if (m_ExpectedSize < 0)
    {
        SetError(FormatString("Invalid Mirun Web File (Bad data size %d).", m_ExpectedSize));
        return;
    }
    if (!m_Blocks)
    {
        m_Blocks = FileStreamBlocks::Create(m_ExpectedSize);
        if (!m_Blocks)
        {
            SetError("Invalid Mirun Web File (Out of memory).");
            return;
        }
    }
    const int offset = m_ProcessedCount;
    // The count stays advanced past the expected size, so the web stream
    // later reports the length mismatch.
    m_ProcessedCount = static_cast<int>(std::min<int64_t>(int64_t(m_ProcessedCount) + length, INT32_MAX));
    if (int64_t(offset) + length > m_ExpectedSize)
    {
        LogConsoleMessageString(FormatString("Processing more than expected, %d < %d", m_ProcessedCount, m_ExpectedSize), 0,
                                __FILE__, __LINE__, kLogError);
        return;
    }
    if (!m_Blocks->Write(offset, bytes, length))
        SetError("Invalid Mirun Web File (Out of memory).");
}
