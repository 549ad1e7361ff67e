/*
 * Moves an object's serialized fields into a byte array and back by running its virtual transfer
 * over a memory cache. Copying joins the two through a temporary array and then finishes the
 * target. Bytes have to be read with the reference flag they were written with, or file indices
 * would be taken for instance IDs.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kTransferUtilitySource = "Runtime/Serialize/TransferUtility";
// The awake mode of objects whose state was copied from another object.
constexpr int kCopiedStateAwakeMode = 4;
} // namespace

void WriteObjectToBuffer(Object& object, dynamic_array<std::uint8_t>& buffer, std::uint32_t transferFlags)
{
    buffer.clear();
    MemoryCacheWriter cache(buffer);
    StreamedWriteTransfer transfer(transferFlags);
    transfer.GetCachedWriter().InitWrite(cache);
    object.VirtualTransfer(transfer);
    // Taken while the writer is still open; the array's size is compared with it only after
    // FinishWriting, which the condition runs first.
    const std::size_t position = transfer.GetCachedWriter().GetPosition();
    if (!transfer.GetCachedWriter().FinishWriting() || position != buffer.size())
        LogConsoleMessage("Error while writing serialized data.", 0, kTransferUtilitySource, __LINE__, kLogError);
}

void ReadObjectFromBuffer(Object& object, dynamic_array<std::uint8_t>& buffer, std::uint32_t transferFlags)
{
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer(transferFlags);
    transfer.GetCachedReader().InitRead(cache, 0, buffer.size());
    object.VirtualTransfer(transfer);
    if (transfer.GetCachedReader().End() > buffer.size())
        LogConsoleMessage("Error while reading serialized data.", 0, kTransferUtilitySource, __LINE__, kLogError);
}

void CopySerializedState(Object& source, Object& target)
{
    dynamic_array<std::uint8_t> buffer(kMemSerializationTemp);
    // With flags of 0, references travel as instance IDs, so the target refers to the same objects
    // as the source.
    WriteObjectToBuffer(source, buffer, 0);
    ReadObjectFromBuffer(target, buffer, 0);
    target.ClearCopiedLinks();
    target.FinishLoad(kCopiedStateAwakeMode);
}
