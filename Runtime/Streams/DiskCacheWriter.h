#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/Streams/FileStream.h"

// Writes a stream's decoded data into the disk cache, one file per directory
// entry, in a temporary folder that holds "__lock" while writing; Finish
// moves the folder into place as the entry for (URL, version). A writer that
// never finishes removes its temporary folder.
class DiskCacheWriter
{
public:
    DiskCacheWriter(const std::string& url, int version);
    ~DiskCacheWriter();
    DiskCacheWriter(const DiskCacheWriter&) = delete;
    DiskCacheWriter& operator=(const DiskCacheWriter&) = delete;

    bool HasBegun() const { return m_Begun; }
    // With the first decoded piece: makes room for totalSize bytes and reads
    // the directory from the piece into the stream. False with the stream's
    // error text set.
    bool Begin(FileStream& stream, const uint8_t* firstPiece, int length);
    // Writes the decoded bytes [offset, offset + length) into the entry files.
    void Write(FileStream& stream, int offset, const uint8_t* bytes, int length);
    // Moves the finished entry into place (nothing after an error).
    void Finish(FileStream& stream);

private:
    void CloseCurrentFile();

    std::string m_Url;
    int m_Version;
    std::string m_TempFolder;
    FILE* m_LockFile = nullptr;
    FILE* m_CurrentFile = nullptr;
    size_t m_CurrentEntry = 0;
    int64_t m_BytesWritten = 0;
    bool m_Begun = false;
    bool m_Finished = false;
};
