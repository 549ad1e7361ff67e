#pragma once

#include "Runtime/Streams/FileStream.h"

// Advances the processed count of a stored stream by length and tells
// whether those bytes fit (offset receives where they start). A negative
// expected size is an error; an overrun logs and keeps the count advanced, so
// the web stream later reports the length mismatch.
bool AcceptStoredPiece(FileStream& stream, int& processedCount, int expectedSize, int length, int& offset);

// A stream whose data part is stored as it arrives, in memory blocks.
class UncompressedFileStream : public FileStream
{
public:
    // expectedSize is the complete file size minus the header size.
    explicit UncompressedFileStream(int expectedSize) : m_ExpectedSize(expectedSize) {}

    void AddFile(const std::string& name, int start, int end) override { AddFileIfArrived(name, start, end); }
    void Finish() override {}
    void ProcessData(const uint8_t* bytes, int length) override;
    Kind GetKind() const override { return kUncompressedMemory; }
    int GetTotalSize() const override { return m_ExpectedSize; }
    int GetProcessedSize() const override { return m_ProcessedCount; }

protected:
    const FileStreamBlocks* GetBlocks() const override { return m_Blocks.get(); }

private:
    int m_ExpectedSize;
    int m_ProcessedCount = 0;
    std::unique_ptr<FileStreamBlocks> m_Blocks;
};
