#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/Serialize/CacheReadContext.h"
#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

class Object;

// One serialized file opened for reading: its header and metadata are checked
// and read once; objects are created and read one at a time on request.
// Everything the file says about itself is checked against the bytes it
// really has, so a damaged or hostile file is refused instead of read out of
// bounds.
class SerializedFile
{
public:
    enum Options : std::uint32_t
    {
        kAlwaysSetOption = 0x100,
        // The built-in resources: no engine version check, and their objects are
        // hidden from the user.
        kBuiltinResourcesOption = 0x1000000
    };

    static constexpr std::size_t kMemoryBlockSize = 102400;

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    bool OpenFromFile(const std::string& path, ResourceImageGroup resourceImages, std::size_t blockSize,
                      int maximumCachedBlocks, std::uint32_t options, std::uint32_t sourceOffset = 0);
    // The blocks are the caller's and must outlive the file.
    bool OpenFromMemory(std::uint8_t** memoryBlocks, std::size_t length, std::uint32_t sourceOffset,
                        std::uint32_t options);

    // Creates the object when the slot is empty, else reads into the object
    // there. Unknown or destroyed path IDs do nothing.
    void ReadObject(std::int32_t pathID, int instanceID, ObjectCreationMode mode, bool persistent, Object*& object);

    // In path-ID order: live entries whose class can be produced.
    void CollectLivePathIDs(std::vector<std::int32_t>& pathIDs) const;
    std::int32_t GetHighestPathID() const;
    // -1 for a path ID the file does not hold.
    int GetClassIDOfPath(std::int32_t pathID) const;
    bool IsObjectAvailable(std::int32_t pathID) const;
    // False when the file did not hold the path ID; it is unavailable afterwards either way.
    bool MarkObjectDestroyed(std::int32_t pathID);

    void AddExternalReference(const ExternalReference& reference);
    std::size_t GetExternalReferenceCount() const { return m_ExternalReferences.size(); }
    // 0-based; the reference's file ID is index + 1.
    const ExternalReference& GetExternalReference(std::size_t index) const { return m_ExternalReferences[index]; }

    std::uint32_t GetOptions() const { return m_Options; }
    bool IsMemoryBacked() const { return m_MemoryBacked; }
    bool IsKeptLoaded() const { return m_KeptLoaded; }
    void SetKeptLoaded(bool kept) { m_KeptLoaded = kept; }
    bool IsBigEndian() const { return m_Endianness == SerializedFileLayout::kBigEndian; }
    std::size_t GetObjectCount() const { return m_Objects.size(); }
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }

private:
    using ObjectTable = std::vector<ObjectEntry, STLAllocator<ObjectEntry>>;
    using ExternalReferenceTable = std::deque<ExternalReference, STLAllocator<ExternalReference>>;

    bool ReadHeaderAndMetadata();
    bool ParseMetadata(const std::uint8_t* metadata, std::size_t length, std::uint32_t version,
                       std::int64_t objectDataBase, std::int64_t objectEndLimit);
    const ObjectEntry* FindEntry(std::int32_t pathID) const;
    void LogCorrupted() const;

    std::uint32_t m_SourceOffset = 0;
    ObjectTable m_Objects;
    // The table index after the entry FindEntry found last; a hint only, so
    // reads of the file from another thread may overwrite it freely.
    mutable std::atomic<std::size_t> m_NextEntryHint{0};
    std::uint8_t m_Endianness = SerializedFileLayout::kLittleEndian;
    bool m_MemoryBacked = false;
    bool m_KeptLoaded = false;
    std::uint32_t m_Options = 0;
    ExternalReferenceTable m_ExternalReferences;
    std::unique_ptr<CacheReaderBase> m_Cache;
    // Made with the cache: every object is one range of it.
    std::optional<CacheReadContext> m_ReadContext;
    ResourceImageGroup m_ResourceImages;
};
