#pragma once
// Where a stream's bytes come from while it plays: the caller's file
// callbacks, memory the caller keeps (referenced, not copied), or a range of
// a file.

#include "External/audiokit/Types.h"

#include <memory>
#include <string>

namespace audiokit {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // (Re)starts at the beginning of the data.
    virtual Result open() = 0;
    // Ok, ErrNotReady (nothing now, try later) or ErrEndOfFile (after `got` bytes, no more).
    virtual Result read(std::uint8_t* buffer, unsigned bytes, unsigned* got) = 0;
    // Total bytes when known, else 0.
    virtual std::uint64_t size() const = 0;
};

std::unique_ptr<ByteSource> callbackSource(const char* name, const CreateSoundInfo& info);
std::unique_ptr<ByteSource> memorySource(const std::uint8_t* data, std::uint64_t length);
// ErrFileNotFound or ErrInvalidParameter (range outside the file) leave `out` empty.
Result fileSource(const char* path, std::uint64_t offset, std::uint64_t length, std::unique_ptr<ByteSource>& out);

}  // namespace audiokit
