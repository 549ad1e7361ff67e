/*
 * Splits decoded data into one file per directory entry inside a temporary folder, then renames
 * that folder to become the cache entry. The constructor makes the folder and the lock, Begin
 * makes room and fills the stream's entries, Write takes the pieces in ascending order, and Finish
 * adds the entry info and does the move. Data reaches the final folder only through that rename,
 * so an unfinished stream leaves nothing there. Failures are reported through the stream's error
 * text.
 */
#include "Runtime/Streams/CacheFiles.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Streams/DiskCacheWriter.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/NoBackupFlag.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
constexpr int kMaxDirectoryPiece = 262144;
}

DiskCacheWriter::DiskCacheWriter(const std::string& url, int version) : m_Url(url), m_Version(version)
{
    // A failure here is not reported yet: Begin tests for the empty folder name and the null lock
    // file.
    m_TempFolder = CreateTempCacheFolder();
    if (!m_TempFolder.empty())
        m_LockFile = std::fopen(AppendPathName(m_TempFolder, "__lock").c_str(), "wb");
}

DiskCacheWriter::~DiskCacheWriter()
{
    // Open files are closed before the folder is deleted, since Windows refuses to delete a file
    // opened this way.
    CloseCurrentFile();
    if (m_LockFile)
        std::fclose(m_LockFile);
    if (!m_Finished && !m_TempFolder.empty())
        DeleteFileOrDirectory(m_TempFolder);
}

void DiskCacheWriter::CloseCurrentFile()
{
    if (m_CurrentFile)
        std::fclose(m_CurrentFile);
    // Null tells Write that no file is open and makes a second call harmless.
    m_CurrentFile = nullptr;
}

bool DiskCacheWriter::Begin(FileStream& stream, const uint8_t* firstPiece, int length)
{
    // Set before anything can fail, so the streams call Begin only once.
    m_Begun = true;
    NamedCache& cache = GetCachingManager().GetCurrentCache();
    // Frees space only when the cache lacks it.
    if (!cache.FreeSpace(stream.GetTotalSize()))
    {
        stream.SetError("Not enough space in cache to write file.");
        return false;
    }
    if (m_TempFolder.empty() || !m_LockFile)
    {
        stream.SetError("Couldn't write to cache file!");
        return false;
    }
    // Fills the stream's entries through its AddFile. Only the first piece is searched, so the
    // directory has to fit in it and in kMaxDirectoryPiece.
    if (!stream.ReadDirectory(firstPiece, std::min(length, kMaxDirectoryPiece)))
        return false;
    // A name given twice would overwrite the first file in the entry.
    std::set<std::string> names;
    // All names are checked before the first file is created.
    for (const FileStreamEntry& entry : stream.GetEntries())
        if (!IsSafeCacheFileName(entry.name) || !names.insert(entry.name).second)
        {
            stream.SetError("Couldn't write to cache file!");
            return false;
        }
    return true;
}

void DiskCacheWriter::Write(FileStream& stream, int offset, const uint8_t* bytes, int length)
{
    const std::vector<FileStreamEntry>& entries = stream.GetEntries();
    // Computed in 64 bits, because an offset near 2^31 plus the length would overflow an int.
    const int64_t pieceEnd = int64_t(offset) + length;
    // Keeps a later pass from writing the same part of an entry twice.
    std::vector<bool> written(entries.size(), false);
    // One file is open at a time; an entry met while another is still open
    // waits for the next pass. Entries that overlap each other can never be
    // written that way, so a pass without progress is an error.
    for (bool deferred = true, progressed = true; deferred;)
    {
        if (!progressed)
        {
            stream.SetError("Couldn't write to cache file!");
            return;
        }
        deferred = false;
        progressed = false;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const FileStreamEntry& entry = entries[i];
            // The part of the entry that lies in this piece. For an entry [100, 300) and a piece
            // [200, 250), it is 200 to 250, which continues the open file at file offset 100.
            const int64_t start = std::max<int64_t>(entry.startOffset, offset);
            const int64_t end = std::min<int64_t>(entry.endOffset, pieceEnd);
            if (written[i] || start >= end)
                continue;
            // Say the directory lists B [500, 900) before A [100, 500), A is open and the piece is
            // [400, 1000). The first pass defers B, then completes and closes A; the second pass
            // writes B.
            if (m_CurrentFile && m_CurrentEntry != i)
            {
                deferred = true;
                continue;
            }
            const int64_t fileOffset = start - entry.startOffset;
            if (!m_CurrentFile)
            {
                // A file is opened at its first byte; anything else means its
                // start was skipped.
                if (fileOffset != 0)
                {
                    stream.SetError("Couldn't write to cache file!");
                    return;
                }
                m_CurrentFile = std::fopen(AppendPathName(m_TempFolder, entry.name).c_str(), "wb");
                if (!m_CurrentFile)
                {
                    stream.SetError("Couldn't write to cache file!");
                    return;
                }
                m_CurrentEntry = i;
            }
            const size_t count = static_cast<size_t>(end - start);
            if (std::fwrite(bytes + (start - offset), 1, count, m_CurrentFile) != count)
            {
                stream.SetError("Couldn't write to cache file!");
                return;
            }
            written[i] = true;
            progressed = true;
            m_BytesWritten += count;
            // An entry that goes on past this piece keeps its file open, and the next call appends
            // to it.
            if (end >= entry.endOffset)
                CloseCurrentFile();
        }
    }
}

void DiskCacheWriter::Finish(FileStream& stream)
{
    CloseCurrentFile();
    if (stream.HasError() || m_Finished)
        return;
    NamedCache& cache = GetCachingManager().GetCurrentCache();
    // A rename does not create parent folders, so the cache's own folder has to exist before the
    // move.
    cache.GetFolder("", true);
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : stream.GetEntries())
    {
        names.push_back(entry.name);
        // No piece ever covers an empty file.
        if (entry.startOffset == entry.endOffset && !WriteBytesToFile("", 0, AppendPathName(m_TempFolder, entry.name)))
        {
            stream.SetError("Couldn't write to cache file!");
            return;
        }
    }
    // Written before the move, because ReadCachedEntry treats a folder without readable info as
    // not cached.
    if (!WriteEntryInfo(m_TempFolder, names, CurrentCacheTime()))
    {
        stream.SetError("Couldn't write cache header file.");
        return;
    }
    m_BytesWritten += static_cast<int64_t>(GetFileLength(AppendPathName(m_TempFolder, "__info")));
    const std::string destination = cache.GetFolder(GetCacheFolderName(m_Url, m_Version), false);
    // A rename cannot replace a folder that still has files in it, so an older entry for the same
    // URL and version goes first.
    if (destination.empty() || (IsDirectory(destination) && !DeleteFileOrDirectory(destination)))
    {
        stream.SetError("Couldn't remove existing cached file.");
        return;
    }
    // The lock is closed and deleted before the move, so the entry does not carry it along and no
    // open file blocks the rename on Windows.
    std::fclose(m_LockFile);
    m_LockFile = nullptr;
    DeleteFileOrDirectory(AppendPathName(m_TempFolder, "__lock"));
    if (std::rename(m_TempFolder.c_str(), destination.c_str()) != 0)
    {
        stream.SetError("Couldn't move cache data into place.");
        return;
    }
    // The temporary folder no longer exists under its old name. On the error returns above this
    // stays false, and the destructor deletes the folder.
    m_Finished = true;
    for (const std::string& name : names)
        SetNoBackupFlag(AppendPathName(destination, name));
    ConsolePrintf("%s cached to %s\n", m_Url.c_str(), destination.c_str());
    // The size passed on is the file contents plus the info file.
    cache.AddEntry(destination, m_BytesWritten);
}
