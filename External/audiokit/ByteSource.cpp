/*
 * Supplies stream bytes from caller callbacks, from memory or from part of a file, behind
 * factories that hide the concrete classes. A source must be opened before it is read, and opening
 * again rewinds it. The memory and file sources return ErrEndOfFile together with the last bytes,
 * so a reader has to use `got` even then, while the callback source passes on whatever result the
 * callback gave.
 */
#include "External/audiokit/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace audiokit {
namespace {

class CallbackSource : public ByteSource {
public:
    CallbackSource(const char* name, const CreateSoundInfo& info) : name_(name ? name : ""), info_(info) {}
    ~CallbackSource() override { close(); }

    Result open() override {
        // Reopening first gives back the previous handle, which would otherwise leak.
        close();
        unsigned size = 0;
        // fileOpen may replace the user data through its pointer, so each open starts again from
        // the caller's value.
        userData_ = info_.userData;
        const Result r = info_.fileOpen(name_.c_str(), 0, &size, &handle_, &userData_);
        if (r != Ok) return r;
        // Set before the seek, so that a failed seek still leaves the handle to be closed later.
        open_ = true;
        size_ = size;
        if (info_.fileOffset && (!info_.fileSeek || info_.fileSeek(handle_, info_.fileOffset, userData_) != Ok))
            return ErrSeekFailed;
        return Ok;
    }

    Result read(std::uint8_t* buffer, unsigned bytes, unsigned* got) override {
        *got = 0;
        // The count reported by the callback is capped at the request, so it can't send the reader
        // past its buffer.
        const Result r = info_.fileRead(handle_, buffer, bytes, got, userData_);
        *got = std::min(*got, bytes);
        return r;
    }

    std::uint64_t size() const override { return size_; }

private:
    void close() {
        // The flag limits fileClose to one call for each successful open.
        if (open_ && info_.fileClose) info_.fileClose(handle_, userData_);
        open_ = false;
    }

    std::string name_;
    CreateSoundInfo info_;
    void* handle_ = nullptr;
    void* userData_ = nullptr;
    bool open_ = false;
    std::uint64_t size_ = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::uint64_t length) : data_(data), length_(length) {}
    Result open() override {
        position_ = 0;
        return Ok;
    }
    Result read(std::uint8_t* buffer, unsigned bytes, unsigned* got) override {
        // position_ never exceeds length_, so this can't wrap. Reading 10 bytes in eights gives 8
        // with Ok, then 2 with ErrEndOfFile.
        const std::uint64_t n = std::min<std::uint64_t>(bytes, length_ - position_);
        std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        *got = static_cast<unsigned>(n);
        return position_ == length_ ? ErrEndOfFile : Ok;
    }
    std::uint64_t size() const override { return length_; }

private:
    const std::uint8_t* data_;
    std::uint64_t length_;
    std::uint64_t position_ = 0;
};

class FileRangeSource : public ByteSource {
public:
    FileRangeSource(std::string path, std::uint64_t offset, std::uint64_t length)
        : path_(std::move(path)), offset_(offset), length_(length) {}
    Result open() override {
        // A fresh stream also drops the end-of-file and error flags left by an earlier pass.
        in_ = std::ifstream(path_, std::ios::binary);
        if (!in_) return ErrFileNotFound;
        in_.seekg(static_cast<std::streamoff>(offset_));
        position_ = 0;
        return in_ ? Ok : ErrSeekFailed;
    }
    Result read(std::uint8_t* buffer, unsigned bytes, unsigned* got) override {
        const std::uint64_t n = std::min<std::uint64_t>(bytes, length_ - position_);
        in_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(n));
        *got = static_cast<unsigned>(in_.gcount());
        position_ += *got;
        if (*got < n) return ErrEndOfFile;  // the file shrank under us
        return position_ == length_ ? ErrEndOfFile : Ok;
    }
    std::uint64_t size() const override { return length_; }

private:
    std::string path_;
    std::uint64_t offset_;
    std::uint64_t length_;
    std::uint64_t position_ = 0;
    std::ifstream in_;
};

}  // namespace

std::unique_ptr<ByteSource> callbackSource(const char* name, const CreateSoundInfo& info) {
    return std::make_unique<CallbackSource>(name, info);
}

std::unique_ptr<ByteSource> memorySource(const std::uint8_t* data, std::uint64_t length) {
    return std::make_unique<MemorySource>(data, length);
}

Result fileSource(const char* path, std::uint64_t offset, std::uint64_t length, std::unique_ptr<ByteSource>& out) {
    // Opened at the end just to measure the file; the source opens its own stream later.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return ErrFileNotFound;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    // Checking the offset first keeps size - offset from wrapping. A length of 0 means the rest of
    // the file: size 100 and offset 40 give 60 bytes, while a length of 61 is refused.
    if (offset > size || (length && length > size - offset)) return ErrInvalidParameter;
    out = std::make_unique<FileRangeSource>(path, offset, length ? length : size - offset);
    return Ok;
}

}  // namespace audiokit
