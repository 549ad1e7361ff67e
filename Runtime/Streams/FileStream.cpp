#include "Runtime/Streams/FileStream.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
const char kDirectoryError[] = "Invalid Mirun Web File (Can't read Directory).";

// Reads the directory's fields in order and stops at the first that does not
// fit in the bytes given.
class DirectoryReader
{
public:
    DirectoryReader(const uint8_t* bytes, int length) : m_Bytes(bytes), m_Length(length) {}

    bool ReadInt(int& value)
    {
        if (m_Length - m_Position < 4)
            return false;
        const uint8_t* p = m_Bytes + m_Position;
        value = static_cast<int>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
        m_Position += 4;
        return true;
    }

    bool ReadName(std::string& name)
    {
        const void* end = std::memchr(m_Bytes + m_Position, 0, m_Length - m_Position);
        if (!end)
            return false;
        const int nameLength = static_cast<int>(static_cast<const uint8_t*>(end) - (m_Bytes + m_Position));
        name.assign(reinterpret_cast<const char*>(m_Bytes + m_Position), nameLength);
        m_Position += nameLength + 1;
        return true;
    }

private:
    const uint8_t* m_Bytes;
    int m_Length;
    int m_Position = 0;
};
} // namespace

bool ParseStreamDirectory(const uint8_t* bytes, int length,
                          const std::function<void(const std::string&, int, int64_t)>& addFile)
{
    DirectoryReader reader(bytes, std::max(length, 0));
    int count = 0;
    if (!reader.ReadInt(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        int offset = 0;
        int size = 0;
        if (!reader.ReadName(name) || !reader.ReadInt(offset) || !reader.ReadInt(size) || offset < 0 || size < 0)
            return false;
        addFile(name, offset, int64_t(offset) + size);
    }
    return true;
}

bool FileStream::ReadDirectory(const uint8_t* bytes, int length)
{
    m_Entries.clear();
    // The range is checked against the whole stream, not the bytes decoded
    // so far: the memory kinds read incomplete directories on purpose. A file
    // that runs past the end of the stream never arrives: it is left out, the
    // others stay usable.
    const int64_t total = GetTotalSize();
    const bool ok = ParseStreamDirectory(bytes, length, [this, total](const std::string& name, int start, int64_t end) {
        if (end <= total)
            AddFile(name, start, static_cast<int>(end));
    });
    if (!ok)
        SetError(kDirectoryError);
    return ok;
}

bool FileStream::ReadDirectoryFromFirstBlock(bool quiet)
{
    // No block yet reads as a directory of no bytes: not ready while more
    // may come, the directory error once nothing more will.
    const FileStreamBlocks* blocks = GetBlocks();
    const uint8_t* first = blocks ? blocks->GetTable()[0] : nullptr;
    const int length = first ? std::min(GetProcessedSize(), FileStreamBlocks::kBlockSize) : 0;
    const bool hadError = HasError();
    const bool ok = ReadDirectory(first, length);
    if (!ok && quiet && !hadError)
        m_Error.clear();
    return ok;
}

void FileStream::AddFileIfArrived(const std::string& name, int start, int end)
{
    const FileStreamBlocks* blocks = GetBlocks();
    if (!blocks || GetProcessedSize() < end)
        return;
    m_Entries.push_back(FileStreamEntry{name, end, blocks->GetTable(), start});
}
