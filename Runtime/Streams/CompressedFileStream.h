#pragma once

#include <memory>

#include "Runtime/Streams/FileStream.h"

struct LzmaDecoderState;

// A stream whose data part is LZMA-framed: a 13-byte header (5 property
// bytes, then the uncompressed size as 64-bit little-endian, of which only
// the low 32 bits count) followed by the coded bytes. Decoding runs in passes
// of at most 256 KiB into one reused output buffer.
class CompressedFileStream : public FileStream
{
public:
    static constexpr int kHeaderSize = 13;
    static constexpr int kOutputBufferSize = 262144;

    CompressedFileStream();
    ~CompressedFileStream() override;

    void ProcessData(const uint8_t* bytes, int length) override;
    int GetTotalSize() const override { return m_UncompressedSize; }
    int GetProcessedSize() const override { return m_DecompressedCount; }

protected:
    // Receives each pass's output; decompressed count is still the offset of
    // its first byte. False stops decoding (the error text set).
    virtual bool ProcessDecompressed(const uint8_t* bytes, int length) = 0;
    void FreeDecoder();

private:
    bool ProcessLzmaHeader(const uint8_t*& bytes, int& length);
    void Decompress(const uint8_t* bytes, int length);

    bool m_HeaderRead = false;
    std::unique_ptr<LzmaDecoderState> m_Decoder;
    int m_UncompressedSize = 0;
    int m_DecompressedCount = 0;
    std::unique_ptr<uint8_t[]> m_OutputBuffer;
};

// Keeps the decoded data in 100 KiB memory blocks.
class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, int start, int end) override { AddFileIfArrived(name, start, end); }
    // The blocks stay: packed files are read straight out of them.
    void Finish() override { FreeDecoder(); }
    Kind GetKind() const override { return kCompressedMemory; }

protected:
    bool ProcessDecompressed(const uint8_t* bytes, int length) override;
    const FileStreamBlocks* GetBlocks() const override { return m_Blocks.get(); }

private:
    std::unique_ptr<FileStreamBlocks> m_Blocks;
};
