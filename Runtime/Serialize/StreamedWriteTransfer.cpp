/*
 * Writes a typeless block's bytes and then padding; an empty block gets neither.
 */
#include "Runtime/Serialize/StreamedWriteTransfer.h"

void StreamedWriteTransfer::TransferTypelessData(std::uint32_t byteSize, const void* data)
{
    if (byteSize == 0)
        return;
    m_Cache.WriteBytes(data, byteSize);
    Align();
}
