/*
 * Opens a serialized file from disk or from memory blocks, turns its metadata into a table of
 * objects and a table of external references, and reads single objects on request. Both open
 * functions set the options, source offset and cache first, because header parsing, metadata
 * parsing and later object reads all use them. The object table is searched by path ID with a
 * binary search, so it must stay in ascending path-ID order. Reading an object finds its entry,
 * creates the object if needed and runs its transfer function over that entry's byte range.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/ResourceImageUsers.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
namespace Layout = SerializedFileLayout;

const char* const kSerializedFileSource = "Runtime/Serialize/SerializedFile";
constexpr int kScriptBehaviourClassID = 114;
constexpr int kAllHideFlags = 0xF;

// The line is passed in by the caller's __LINE__, so the console names the place that found the
// error and not this helper.
void LogSerializedFileError(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, kSerializedFileSource, line, kLogError);
}

// Built from shifts, so the result does not depend on the machine's own byte order: bytes 00 00 01
// 02 give 258.
std::uint32_t ReadBigEndianWord(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// Copies [position, position + size) of the source block by block; false
// when any of it lies outside the source.
bool ReadFromCacheBlocks(CacheReaderBase& cache, std::uint64_t position, std::size_t size, std::uint8_t* destination)
{
    const std::size_t blockSize = cache.GetBlockSize();
    // Position is tested first so that the subtraction cannot wrap; adding position and size
    // instead could overflow and let a bad range through.
    if (position > cache.GetDataLength() || size > cache.GetDataLength() - position)
        return false;
    while (size > 0)
    {
        // With 100-byte blocks, 120 bytes from position 250 take 50 bytes from block 2 at offset
        // 50, then 70 bytes from the start of block 3.
        const std::size_t block = static_cast<std::size_t>(position / blockSize);
        const std::size_t offset = static_cast<std::size_t>(position % blockSize);
        std::uint8_t* start = nullptr;
        std::uint8_t* end = nullptr;
        cache.LockBlock(block, start, end);
        // A block can hold fewer bytes than the block size. Without this test, a block ending at
        // or before the offset would give a zero or wrapped count, and the loop would hang or copy
        // out of bounds. The lock is paired with an unlock on this path too. Bytes copied from
        // earlier blocks stay in the destination, so its content counts only when the result is
        // true.
        if (start == nullptr || end - start <= static_cast<std::ptrdiff_t>(offset))
        {
            cache.UnlockBlock(block);
            return false;
        }
        const std::size_t count = std::min(size, static_cast<std::size_t>(end - start) - offset);
        std::memcpy(destination, start + offset, count);
        cache.UnlockBlock(block);
        destination += count;
        position += count;
        size -= count;
    }
    return true;
}

// Walks the metadata block in the file's byte order; every read is checked
// against the block's end.
class MetadataCursor
{
public:
    MetadataCursor(const std::uint8_t* data, std::size_t length, bool swapBytes)
        : m_Cursor(data), m_End(data + length), m_SwapBytes(swapBytes)
    {
    }

    // On failure neither the value nor the cursor changes. Going through a byte array allows
    // values at unaligned positions and lets the bytes be reversed before they become a T.
    template <class T> bool Read(T& value)
    {
        if (static_cast<std::size_t>(m_End - m_Cursor) < sizeof(T))
            return false;
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, m_Cursor, sizeof(T));
        if (m_SwapBytes)
            std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        m_Cursor += sizeof(T);
        return true;
    }

    // Up to the first 0 byte or the block's end; never fails by itself, but a
    // string cut by the block's end leaves nothing for the next read.
    std::string ReadString()
    {
        const std::uint8_t* zero = std::find(m_Cursor, m_End, std::uint8_t{0});
        std::string text(reinterpret_cast<const char*>(m_Cursor), static_cast<std::size_t>(zero - m_Cursor));
        // Steps over the terminator when there is one, so the next read begins at the following
        // field; otherwise the cursor stops exactly at the end and never beyond it.
        m_Cursor = zero == m_End ? m_End : zero + 1;
        m_PastEnd = zero == m_End;
        return text;
    }

    // Tells only about the latest ReadString, since each call overwrites the flag.
    bool IsPastEnd() const { return m_PastEnd; }

    // Whether count items of at least itemSize bytes each can still follow.
    bool CanHold(std::int32_t count, std::size_t itemSize) const
    {
        // The product is taken in 64 bits, so a large count cannot wrap to a small size. The test
        // runs before memory is reserved, so a false count cannot ask for more entries than the
        // remaining bytes could describe.
        return count >= 0 && static_cast<std::uint64_t>(count) * itemSize <= static_cast<std::size_t>(m_End - m_Cursor);
    }

private:
    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
    bool m_SwapBytes;
    bool m_PastEnd = false;
};

// Text with a line break is judged only by what follows the first break, which must match in full;
// text without one is compared whole. A break at the very end is still a valid position for
// compare and leaves an empty remainder.
bool PassesEngineVersionRule(const std::string& versionText)
{
    const std::size_t lineBreak = versionText.find('\n');
    if (lineBreak != std::string::npos)
        return versionText.compare(lineBreak + 1, std::string::npos, Layout::kExpectedVersionAfterLineBreak) == 0;
    return versionText == Layout::kExpectedEngineVersion;
}

// The caller passes a 64-bit start, so the sum here cannot overflow. Keeping the end within
// INT32_MAX also guarantees that the start fits the entry's 32-bit field when it is narrowed
// afterwards.
bool IsEntryWithinObjectData(const ObjectEntry& entry, std::int64_t start, std::int64_t objectEndLimit)
{
    const std::int64_t end = start + entry.byteSize;
    return start >= 0 && entry.byteSize >= 0 && end <= INT32_MAX && end <= objectEndLimit;
}

// Counts strings as empty, with just their terminator, so the result is a lower bound: a version
// with two paths and no GUID needs at least 2 bytes per reference.
std::size_t MinimumExternalReferenceSize(std::uint32_t version)
{
    std::size_t size = 1; // the path name's terminator
    if (version >= Layout::kFirstVersionWithSecondPath)
        size += 1;
    if (version >= Layout::kFirstVersionWithExternalGUID)
        size += sizeof(GUID::data) + sizeof(std::int32_t);
    return size;
}

bool ComparePathIDs(const ObjectEntry& entry, std::int32_t pathID)
{
    return entry.pathID < pathID;
}
} // namespace

SerializedFile::SerializedFile()
    : m_Objects(STLAllocator<ObjectEntry>(kMemSerialization)),
      m_ExternalReferences(STLAllocator<ExternalReference>(kMemSerialization))
{
}

SerializedFile::~SerializedFile()
{
    m_Cache.reset();
    m_ExternalReferences.clear();
    m_Objects.clear();
    m_ResourceImages = ResourceImageGroup();
    // Objects of this file that are gone no longer need its images; the
    // images of objects still loaded stay with those objects.
    ResourceImageUsers::ReleaseImagesOfGoneObjects();
}

// The images are taken over by this file and handed to the reader at each object read, so they are
// kept as long as the file is open.
bool SerializedFile::OpenFromFile(const std::string& path, ResourceImageGroup resourceImages, std::size_t blockSize,
                                  int maximumCachedBlocks, std::uint32_t options, std::uint32_t sourceOffset)
{
    m_Options = options;
    m_SourceOffset = sourceOffset;
    m_Cache = std::make_unique<FileCacherRead>(path, blockSize, maximumCachedBlocks);
    m_ResourceImages = std::move(resourceImages);
    return ReadHeaderAndMetadata();
}

// No images are set here, so objects read from such a file are recorded with an empty group, which
// also drops images they held from an earlier read.
bool SerializedFile::OpenFromMemory(std::uint8_t** memoryBlocks, std::size_t length, std::uint32_t sourceOffset,
                                    std::uint32_t options)
{
    m_MemoryBacked = true;
    m_Options = options;
    m_SourceOffset = sourceOffset;
    m_Cache = std::make_unique<MemoryCacherReadBlocks>(memoryBlocks, length, kMemoryBlockSize);
    return ReadHeaderAndMetadata();
}

bool SerializedFile::ReadHeaderAndMetadata()
{
    // The context refers to the cache, so the cache must exist before this runs.
    m_ReadContext.emplace(*m_Cache);
    m_Options |= kAlwaysSetOption;
    const std::uint64_t sourceLength = m_Cache->GetDataLength();
    if (sourceLength < Layout::kHeaderSize)
        return false;

    std::uint8_t headerBytes[Layout::kHeaderSize];
    if (!ReadFromCacheBlocks(*m_Cache, m_SourceOffset, Layout::kHeaderSize, headerBytes))
        return false;
    SerializedFileHeader header;
    // The header words are big-endian in every file; the endianness byte governs only what comes
    // after the header.
    header.metadataSize = ReadBigEndianWord(headerBytes);
    header.fileSize = ReadBigEndianWord(headerBytes + 4);
    header.version = ReadBigEndianWord(headerBytes + 8);
    header.dataOffset = ReadBigEndianWord(headerBytes + 12);
    header.endianness = headerBytes[16];

    if (header.metadataSize == Layout::kRefusedMetadataSize || header.version == Layout::kRefusedVersion ||
        header.version > Layout::kHighestVersion)
        return false;
    // All in 64 bits: a file size plus source offset must not wrap.
    if (std::uint64_t{header.fileSize} + m_SourceOffset > sourceLength)
        return false;

    std::uint64_t metadataPosition = 0;
    std::uint64_t metadataLength = 0;
    std::int64_t objectDataBase = 0;
    std::int64_t objectEndLimit = 0;
    // This one version stores its metadata directly after the header, and its object positions
    // count from dataOffset. The other accepted versions store it at the end of the file.
    if (header.version == Layout::kMetadataAfterHeaderVersion)
    {
        if (header.dataOffset > header.fileSize ||
            Layout::kHeaderSize + std::uint64_t{header.metadataSize} > header.fileSize)
            return false;
        m_Endianness = header.endianness;
        metadataPosition = Layout::kHeaderSize;
        metadataLength = header.metadataSize;
        objectDataBase = header.dataOffset;
        objectEndLimit = header.fileSize;
    }
    else
    {
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize)
            return false;
        // With a file size of 1000 and a metadata size of 200, byte 800 holds the endianness, the
        // metadata proper is the 199 bytes from 801, and objects must end by 800.
        const std::uint64_t metadataStart = header.fileSize - header.metadataSize;
        if (!ReadFromCacheBlocks(*m_Cache, m_SourceOffset + metadataStart, 1, &m_Endianness))
            return false;
        metadataPosition = metadataStart + 1;
        metadataLength = header.metadataSize - 1;
        objectDataBase = 0;
        objectEndLimit = static_cast<std::int64_t>(metadataStart);
    }
    // Must be settled before parsing, because the byte order decides whether the cursor swaps.
    if (m_Endianness > Layout::kBigEndian)
        return false;

    std::vector<std::uint8_t, STLAllocator<std::uint8_t>> metadata(metadataLength,
                                                                   STLAllocator<std::uint8_t>(kMemSerialization));
    // Refusals above this point are silent; a failure here is logged as corruption, even after
    // ParseMetadata has logged a more exact cause such as the build target. The tables are cleared
    // because parsing may have filled them in part.
    if (!ReadFromCacheBlocks(*m_Cache, m_SourceOffset + metadataPosition, metadata.size(), metadata.data()) ||
        !ParseMetadata(metadata.data(), metadata.size(), header.version, objectDataBase, objectEndLimit))
    {
        LogCorrupted();
        m_Objects.clear();
        m_ExternalReferences.clear();
        return false;
    }
    return true;
}

bool SerializedFile::ParseMetadata(const std::uint8_t* metadata, std::size_t length, std::uint32_t version,
                                   std::int64_t objectDataBase, std::int64_t objectEndLimit)
{
    MetadataCursor cursor(metadata, length, IsBigEndian());

    std::string engineVersion;
    if (version >= Layout::kFirstVersionWithEngineVersion)
        engineVersion = cursor.ReadString();
    if (version >= Layout::kFirstVersionWithBuildTarget)
    {
        std::int32_t buildTarget = 0;
        if (!cursor.Read(buildTarget))
            return false;
        if (buildTarget != Layout::kSupportedBuildTarget)
        {
            LogSerializedFileError(
                FormatString("The file can not be loaded because it was created for another build target that is not "
                             "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                             "target platform that it is used by.\nFile's Build target is: %d\n",
                             buildTarget),
                __LINE__);
            return false;
        }
    }

    std::int32_t typeTreeCount = 0;
    if (!cursor.Read(typeTreeCount))
        return false;
    if (typeTreeCount != 0)
        LogSerializedFileError("Serialized file contains typetree's but the target can't use them. Will ignore typetrees.",
                               __LINE__);

    std::int32_t has64BitPathIDs = 0;
    if (version >= Layout::kFirstVersionWithEngineVersion && !cursor.Read(has64BitPathIDs))
        return false;

    std::int32_t objectCount = 0;
    const std::size_t entrySize =
        has64BitPathIDs != 0 ? Layout::kObjectEntrySizeWith64BitPathIDs : Layout::kObjectEntrySize;
    // Once the whole table is known to fit, the reads inside the loop need no checks of their own.
    if (!cursor.Read(objectCount) || !cursor.CanHold(objectCount, entrySize))
        return false;
    m_Objects.reserve(static_cast<std::size_t>(objectCount));
    for (std::int32_t i = 0; i < objectCount; ++i)
    {
        ObjectEntry entry;
        if (has64BitPathIDs != 0)
        {
            std::int64_t widePathID = 0;
            cursor.Read(widePathID);
            // Entries hold 32-bit path IDs, so the low half is kept: 0x100000005 becomes 5.
            entry.pathID = static_cast<std::int32_t>(static_cast<std::uint32_t>(widePathID));
        }
        else
        {
            cursor.Read(entry.pathID);
        }
        std::int32_t byteStart = 0;
        cursor.Read(byteStart);
        cursor.Read(entry.byteSize);
        cursor.Read(entry.typeID);
        cursor.Read(entry.classID);
        cursor.Read(entry.destroyed);
        // With a data base of 4096, a stored start of 100 and a size of 50, the object lies at
        // 4196 and must have its end, 4246, within the limit.
        const std::int64_t start = objectDataBase + byteStart;
        if (!IsEntryWithinObjectData(entry, start, objectEndLimit))
            return false;
        entry.start = static_cast<std::int32_t>(start);
        m_Objects.push_back(entry);
    }

    // The version matters only if there are objects to read; built-in resources are exempt.
    if (!m_Objects.empty() && typeTreeCount == 0 && (m_Options & kBuiltinResourcesOption) == 0 &&
        !PassesEngineVersionRule(engineVersion))
    {
        LogSerializedFileError(FormatString("Invalid serialized file version. File: \"%s\". Expected version: "
                                            "3.5.5f3. Actual version: %s.",
                                            m_Cache->GetSourceName().c_str(), engineVersion.c_str()),
                               __LINE__);
        return false;
    }

    std::int32_t referenceCount = 0;
    if (!cursor.Read(referenceCount) || !cursor.CanHold(referenceCount, MinimumExternalReferenceSize(version)))
        return false;
    m_ExternalReferences.resize(static_cast<std::size_t>(referenceCount));
    for (ExternalReference& reference : m_ExternalReferences)
    {
        if (version >= Layout::kFirstVersionWithSecondPath)
            reference.secondPath = cursor.ReadString();
        if (version >= Layout::kFirstVersionWithExternalGUID)
        {
            // Read word by word, so that swapping reverses the bytes inside each word and leaves
            // the order of the words alone.
            for (std::uint32_t& word : reference.guid.data)
            {
                if (!cursor.Read(word))
                    return false;
            }
            if (!cursor.Read(reference.type))
                return false;
        }
        reference.pathName = cursor.ReadString();
        // One test covers both strings: if the second path was cut, the cursor stands at the end
        // and this read is past it too.
        if (cursor.IsPastEnd())
            return false;
    }

    if (version >= Layout::kFirstVersionWithTrailingText)
        cursor.ReadString();
    return true;
}

void SerializedFile::LogCorrupted() const
{
    LogSerializedFileError(
        FormatString("Failed to read file '%s' because it is corrupted.", m_Cache->GetSourceName().c_str()), __LINE__);
}

// After path ID 7 is found at index 3 the hint is 4, so a request for ID 8 stored there needs no
// search. The hint is checked against the table size and the ID, so a stale one costs a search but
// cannot return a wrong entry.
const ObjectEntry* SerializedFile::FindEntry(std::int32_t pathID) const
{
    // Objects are mostly asked for in path-ID order: try the entry after the
    // last one found before searching the table.
    const std::size_t next = m_NextEntryHint.load(std::memory_order_relaxed);
    if (next < m_Objects.size() && m_Objects[next].pathID == pathID)
    {
        m_NextEntryHint.store(next + 1, std::memory_order_relaxed);
        return &m_Objects[next];
    }
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, ComparePathIDs);
    if (found == m_Objects.end() || found->pathID != pathID)
        return nullptr;
    m_NextEntryHint.store(static_cast<std::size_t>(found - m_Objects.begin()) + 1, std::memory_order_relaxed);
    return &*found;
}

void SerializedFile::ReadObject(std::int32_t pathID, int instanceID, ObjectCreationMode mode, bool persistent,
                                Object*& object)
{
    const ObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr || entry->destroyed != 0)
        return;
    if (object == nullptr)
    {
        // The new object goes straight into the caller's slot, and stays there even if its data
        // turns out not to match below.
        object = Object::Produce(entry->classID, instanceID, kMemBaseObject, mode);
        if (object == nullptr)
        {
            LogSerializedFileError(FormatString("Could not produce class with ID %d", entry->classID), __LINE__);
            return;
        }
    }
    object->SetIsPersistent(persistent);

    if (!IsBigEndian())
    {
        // Flags are built per read because the creation mode can differ between objects of the
        // same file.
        std::uint32_t flags = m_Options | kReferencesAsFileIdentifiers;
        if (mode == kCreateObjectFromNonMainThread)
            flags |= kCreatedOnLoadingThread;
        StreamedReadTransfer transfer(flags);
        CachedReader& reader = transfer.GetCachedReader();
        m_ResourceImages.GiveTo(reader);
        // Entry positions count from the file's beginning, so the source offset is added to get a
        // position in the cache.
        const std::size_t start = std::size_t{m_SourceOffset} + static_cast<std::size_t>(entry->start);
        reader.InitRead(*m_Cache, *m_ReadContext, start, static_cast<std::size_t>(entry->byteSize));
        object->VirtualTransfer(transfer);
        const std::size_t bytesRead = reader.End() - start;
        // A mismatch is only reported: the object keeps what was read. It usually means that the
        // fields visited differ from those stored, so script behaviours get a message of their
        // own.
        if (bytesRead != static_cast<std::size_t>(entry->byteSize))
        {
            const int read = static_cast<int>(bytesRead);
            const std::string message =
                entry->classID == kScriptBehaviourClassID
                    ? FormatString("A script behaviour has a different serialization layout when loading. (Read %d "
                                   "bytes but expected %d bytes)\nDid you #ifdef MIRUN_EDITOR a section of your "
                                   "serialized properties in any of your scripts?",
                                   read, entry->byteSize)
                    : FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected "
                                   "%d bytes)",
                                   object->GetClassName().c_str(), read, entry->byteSize);
            LogSerializedFileError(message, __LINE__);
        }
        // Recorded after the transfer, when the object's arrays may point into the images. An
        // object made on the loading thread is marked as waiting, or a sweep could take it for
        // gone before it is integrated.
        ResourceImageUsers::Record(*object, m_ResourceImages, mode == kCreateObjectFromNonMainThread);
    }

    if ((m_Options & kBuiltinResourcesOption) != 0)
        object->SetHideFlags(object->GetHideFlags() | kAllHideFlags);
}

// Appends to the list and leaves what the caller already had in it.
void SerializedFile::CollectLivePathIDs(std::vector<std::int32_t>& pathIDs) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        const ClassInfo* info = GetClassInfo(entry.classID);
        if (entry.destroyed == 0 && info != nullptr && info->factory != nullptr)
            pathIDs.push_back(entry.pathID);
    }
}

// The last entry has the highest ID because the table is sorted; destroyed entries count as well.
std::int32_t SerializedFile::GetHighestPathID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

// A destroyed entry still answers with its class ID, unlike in IsObjectAvailable.
int SerializedFile::GetClassIDOfPath(std::int32_t pathID) const
{
    const ObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr ? entry->classID : -1;
}

bool SerializedFile::IsObjectAvailable(std::int32_t pathID) const
{
    const ObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr && entry->destroyed == 0;
}

bool SerializedFile::MarkObjectDestroyed(std::int32_t pathID)
{
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, ComparePathIDs);
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->destroyed = 1;
        return true;
    }
    ObjectEntry destroyed;
    destroyed.pathID = pathID;
    destroyed.destroyed = 1;
    // An unknown ID gets an entry of its own at the place the search found, which keeps the order:
    // marking 5 in a table of 3 and 9 gives 3, 5, 9. Later entries move up by one, which FindEntry
    // tolerates because it verifies its hint.
    m_Objects.insert(found, destroyed);
    return false;
}

void SerializedFile::AddExternalReference(const ExternalReference& reference)
{
    // Added at the end so that existing file IDs keep their meaning: with two references present,
    // the new one has index 2 and file ID 3.
    m_ExternalReferences.push_back(reference);
}
