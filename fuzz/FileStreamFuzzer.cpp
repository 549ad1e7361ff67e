// Feeds arbitrary bytes to the file streams: the first byte picks the kind
// (LZMA-framed or stored), the second the size of the pieces the data arrives
// in; the rest is the data part. Every recorded file must be readable from
// the blocks.
#include <algorithm>
#include <memory>

#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/UncompressedFileStream.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool compressed = data[0] & 1;
    const int piece = 13 + data[1] * 97;
    const std::uint8_t* bytes = data + 2;
    const int length = static_cast<int>(size - 2);
    std::unique_ptr<FileStream> stream;
    if (compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
        stream = std::make_unique<UncompressedFileStream>(length - (data[0] >> 1));
    for (int at = 0; at < length && !stream->HasError(); at += piece)
        stream->ProcessData(bytes + at, std::min(piece, length - at));
    stream->ReadDirectoryFromFirstBlock(false);
    for (const FileStreamEntry& entry : stream->GetEntries())
    {
        quorva::fuzz::require(entry.startOffset >= 0 && entry.startOffset <= entry.endOffset &&
                                  entry.endOffset <= stream->GetProcessedSize(),
                              "a recorded file has arrived completely");
        for (int offset = entry.startOffset; offset < entry.endOffset; offset += FileStreamBlocks::kBlockSize / 4)
            quorva::fuzz::require(entry.blocks[offset / FileStreamBlocks::kBlockSize] != nullptr,
                                  "a recorded file's blocks exist");
    }
    stream->Finish();
    return 0;
}
