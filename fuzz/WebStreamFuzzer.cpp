// Reads arbitrary bytes as a downloaded web stream: the header, then the data
// part through the memory file stream its signature selects, re-reading the
// directory as the reader does while data arrives.
#include <algorithm>
#include <memory>

#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/UncompressedFileStream.h"
#include "Runtime/Streams/WebStreamHeader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MirunWebStreamHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != kWebStreamHeaderComplete)
        return 0;
    // Checked before headerSize is used to move the data pointer and is subtracted from size; a
    // larger value would make the remaining length wrap.
    quorva::fuzz::require(header.headerSize >= 0 && static_cast<std::size_t>(header.headerSize) <= size,
                          "a complete header lies within the bytes");
    quorva::fuzz::require(header.levelsRequired <= static_cast<int>(header.levelEnds.size()),
                          "no more levels are required than exist");
    std::unique_ptr<FileStream> stream;
    if (header.compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
        stream = std::make_unique<UncompressedFileStream>(header.completeFileSize - header.headerSize);
    const std::uint8_t* bytes = data + header.headerSize;
    const int length = static_cast<int>(size - header.headerSize);
    // Data arrives in pieces of at most 4096 bytes: 10000 bytes come as 4096, 4096 and 1808. An
    // error ends the feeding early.
    for (int at = 0; at < length && !stream->HasError(); at += 4096)
    {
        stream->ProcessData(bytes + at, std::min(4096, length - at));
        stream->ReadDirectoryFromFirstBlock(true);
    }
    // The flag is true while more data may follow and false for this last read, which also runs
    // when there was no data and the loop never started.
    stream->ReadDirectoryFromFirstBlock(false);
    for (const FileStreamEntry& entry : stream->GetEntries())
        quorva::fuzz::require(entry.startOffset >= 0 && entry.startOffset <= entry.endOffset &&
                                  entry.endOffset <= stream->GetProcessedSize(),
                              "a recorded file has arrived completely");
    stream->Finish();
    return 0;
}
