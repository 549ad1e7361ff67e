/*
 * Collects objects and turns them into the bytes of one serialized file. Adding and mapping only
 * record pending objects and entries in one instance-ID map; Write then sorts the objects,
 * serializes them, builds the metadata and lays everything out behind the header. While an engine
 * object is serialized, a mapper over that map acts as the persistent object loader, so its
 * references come out as file ID and path ID. Adding and mapping therefore have to come before
 * Write, and added engine objects must live until then.
 */
#include "tools/serialize/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PersistentObjectLoader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
namespace Layout = SerializedFileLayout;

// Object data starts on 8-byte boundaries; the padding belongs to no object.
constexpr std::size_t kObjectAlignment = 8;
constexpr std::size_t kVersion9DataAlignment = 16;

// Integer division drops the remainder, so 13 rounded to 8 gives 20 / 8 * 8 = 16, while 0 and 16
// stay as they are.
std::size_t RoundUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Appends integers in the file's byte order.
class MetadataBuilder
{
public:
    explicit MetadataBuilder(bool bigEndian) : m_BigEndian(bigEndian) {}

    template <class T> void Append(T value)
    {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // On a little-endian host the 32-bit value 1 is copied as 01 00 00 00, and the reversal
        // leaves 00 00 00 01.
        if (m_BigEndian)
            std::reverse(bytes, bytes + sizeof(T));
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }

    void AppendString(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        // The zero byte ends the string, so an empty text still takes one byte.
        m_Bytes.push_back(0);
    }

    std::vector<std::uint8_t>& Bytes() { return m_Bytes; }

private:
    bool m_BigEndian;
    std::vector<std::uint8_t> m_Bytes;
};

// Shifts pick the bytes by value, so the result does not depend on the host: 0x109 becomes 00 00
// 01 09.
void PutBigEndianWord(std::uint8_t* destination, std::uint32_t value)
{
    destination[0] = static_cast<std::uint8_t>(value >> 24);
    destination[1] = static_cast<std::uint8_t>(value >> 16);
    destination[2] = static_cast<std::uint8_t>(value >> 8);
    destination[3] = static_cast<std::uint8_t>(value);
}

// Serves the streamed write while the writer serializes: it knows where the
// file's objects and the mapped external objects lie, and loads nothing.
class WriterReferenceMapper final : public PersistentObjectLoader
{
public:
    // Keeps a reference to the map, which must outlive the mapper, and remembers the current
    // loader before replacing it.
    explicit WriterReferenceMapper(const std::map<int, std::pair<int, std::int32_t>>& identifiers)
        : m_Identifiers(identifiers), m_PreviousLoader(GetPersistentObjectLoader())
    {
        SetPersistentObjectLoader(this);
    }
    // Puts the earlier loader back when the scope ends, so nested mappers must be destroyed in
    // reverse order of creation.
    ~WriterReferenceMapper() override { SetPersistentObjectLoader(m_PreviousLoader); }

    Object* LoadObjectOnMainThread(int) override { return nullptr; }
    Object* LoadObjectOnLoadingThread(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return false; }
    void MakeObjectUnpersistent(int, int) override {}
    int LocalIdentifierToInstanceID(int, int) override { return 0; }

    // References to objects this file neither holds nor maps are written as none.
    FileIdentifier InstanceIDToLocalIdentifier(int instanceID) override
    {
        auto found = m_Identifiers.find(instanceID);
        if (found == m_Identifiers.end())
            return FileIdentifier{};
        return FileIdentifier{found->second.first, found->second.second};
    }

private:
    const std::map<int, std::pair<int, std::int32_t>>& m_Identifiers;
    PersistentObjectLoader* m_PreviousLoader;
};

bool IsVersion9(std::uint32_t version)
{
    return version == Layout::kMetadataAfterHeaderVersion;
}
} // namespace

// The ID is the table size after the push, so the first reference gets 1 and 0 stays free for this
// file itself. Duplicates are not looked for here.
int SerializedFileWriter::AddExternalReference(const ExternalReference& reference)
{
    m_ExternalReferences.push_back(reference);
    return static_cast<int>(m_ExternalReferences.size());
}

int SerializedFileWriter::MapExternalObject(int instanceID, const std::string& externalPathName, std::int32_t pathID)
{
    auto sameFile = std::find_if(m_ExternalReferences.begin(), m_ExternalReferences.end(),
                                 [&](const ExternalReference& reference) { return reference.pathName == externalPathName; });
    // An entry's ID is its index plus one: a match at index 2 gives 3. Without a match this is one
    // past the table, the same number AddExternalReference then returns.
    int fileID = static_cast<int>(sameFile - m_ExternalReferences.begin()) + 1;
    if (sameFile == m_ExternalReferences.end())
    {
        ExternalReference reference;
        reference.pathName = externalPathName;
        fileID = AddExternalReference(reference);
    }
    // Assignment replaces an earlier mapping of the same instance ID, so the last call wins.
    m_FileIdentifierOfInstanceID[instanceID] = {fileID, pathID};
    return fileID;
}

// Keeps only the pointer; the fields are read when Write runs, so changes made in between reach
// the file. Mapping the ID at once lets objects refer to each other whatever order they were added
// in.
void SerializedFileWriter::AddObject(Object& object, std::int32_t pathID)
{
    PendingObject pending;
    pending.pathID = pathID;
    pending.classID = object.GetClassID();
    pending.object = &object;
    m_Objects.push_back(std::move(pending));
    MapObjectInThisFile(object.GetInstanceID(), pathID);
}

void SerializedFileWriter::MapObjectInThisFile(int instanceID, std::int32_t pathID)
{
    m_FileIdentifierOfInstanceID[instanceID] = {0, pathID};
}

// Unlike AddObject, this maps no instance ID, so references to the object need a separate
// MapObjectInThisFile call.
void SerializedFileWriter::AddObjectBytes(std::int64_t pathID, int classID, std::vector<std::uint8_t> bytes,
                                          std::uint16_t destroyed)
{
    PendingObject pending;
    pending.pathID = pathID;
    pending.classID = classID;
    pending.destroyed = destroyed;
    pending.bytes = std::move(bytes);
    m_Objects.push_back(std::move(pending));
}

// The mapper has to be in place before VirtualTransfer, which is when references are translated,
// and the buffer is copied only after FinishWriting.
std::vector<std::uint8_t> SerializedFileWriter::SerializeObject(Object& object)
{
    WriterReferenceMapper mapper(m_FileIdentifierOfInstanceID);
    dynamic_array<std::uint8_t> buffer(kMemSerializationTemp);
    MemoryCacheWriter cache(buffer);
    StreamedWriteTransfer transfer(kReferencesAsFileIdentifiers);
    transfer.GetCachedWriter().InitWrite(cache);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().FinishWriting();
    return std::vector<std::uint8_t>(buffer.begin(), buffer.end());
}

// The order of the appends is the layout of the metadata, and the version tests decide which
// fields exist at all. Index i names the same object in entries and storedPathIDs.
std::vector<std::uint8_t> SerializedFileWriter::BuildMetadata(const std::vector<ObjectEntry>& entries,
                                                              const std::vector<std::int64_t>& storedPathIDs) const
{
    const std::uint32_t version = m_Settings.version;
    MetadataBuilder metadata(m_Settings.endianness == Layout::kBigEndian);
    if (version >= Layout::kFirstVersionWithEngineVersion)
        metadata.AppendString(m_Settings.engineVersion);
    if (version >= Layout::kFirstVersionWithBuildTarget)
        metadata.Append(m_Settings.buildTarget);
    metadata.Append(m_Settings.typeTreeCount);
    // Wide IDs need both the setting and a version that stores the flag; below that version the
    // setting has no effect.
    const bool widePathIDs = m_Settings.use64BitPathIDs && version >= Layout::kFirstVersionWithEngineVersion;
    if (version >= Layout::kFirstVersionWithEngineVersion)
        metadata.Append(std::int32_t{widePathIDs ? 1 : 0});

    metadata.Append(static_cast<std::int32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const ObjectEntry& entry = entries[i];
        // The entry holds only the low 32 bits, so the whole ID comes from the parallel list:
        // 0x100000002 is stored in 8 bytes here, or as 2 in the branch below.
        if (widePathIDs)
            metadata.Append(storedPathIDs[i]);
        else
            metadata.Append(entry.pathID);
        metadata.Append(entry.start);
        metadata.Append(entry.byteSize);
        metadata.Append(entry.typeID);
        metadata.Append(entry.classID);
        metadata.Append(entry.destroyed);
    }

    metadata.Append(static_cast<std::int32_t>(m_ExternalReferences.size()));
    for (const ExternalReference& reference : m_ExternalReferences)
    {
        if (version >= Layout::kFirstVersionWithSecondPath)
            metadata.AppendString(reference.secondPath);
        if (version >= Layout::kFirstVersionWithExternalGUID)
        {
            for (std::uint32_t word : reference.guid.data)
                metadata.Append(word);
            metadata.Append(reference.type);
        }
        metadata.AppendString(reference.pathName);
    }
    if (version >= Layout::kFirstVersionWithTrailingText)
        metadata.AppendString(m_Settings.trailingText);
    // Bytes returns a reference into the local builder, so the move hands its buffer over without
    // a copy.
    return std::move(metadata.Bytes());
}

std::vector<std::uint8_t> SerializedFileWriter::Write()
{
    // Compares the low 32 bits as signed numbers, so 0x100000002 sorts as 2; objects with equal
    // keys keep the order they were added in.
    std::stable_sort(m_Objects.begin(), m_Objects.end(), [](const PendingObject& a, const PendingObject& b) {
        return static_cast<std::int32_t>(a.pathID) < static_cast<std::int32_t>(b.pathID);
    });

    const bool version9 = IsVersion9(m_Settings.version);
    // Version 9 places objects relative to the data offset, the others
    // relative to the file, right after the header.
    const std::size_t objectDataStart = version9 ? 0 : Layout::kHeaderSize;
    std::vector<std::uint8_t> objectData;
    std::vector<ObjectEntry> entries;
    std::vector<std::int64_t> storedPathIDs;
    for (PendingObject& pending : m_Objects)
    {
        // Raw bytes are copied rather than moved, so the pending objects stay whole if Write runs
        // again.
        const std::vector<std::uint8_t> bytes = pending.object != nullptr ? SerializeObject(*pending.object) : pending.bytes;
        objectData.resize(RoundUp(objectData.size(), kObjectAlignment));
        ObjectEntry entry;
        entry.pathID = static_cast<std::int32_t>(pending.pathID);
        // With objects of 5 and 4 bytes, the first starts at 0 and the second, after padding, at
        // 8, each plus objectDataStart. The recorded size stays 5, without the padding.
        entry.start = static_cast<std::int32_t>(objectDataStart + objectData.size());
        entry.byteSize = static_cast<std::int32_t>(bytes.size());
        entry.typeID = pending.classID;
        entry.classID = static_cast<std::int16_t>(pending.classID);
        entry.destroyed = pending.destroyed;
        entries.push_back(entry);
        storedPathIDs.push_back(pending.pathID);
        objectData.insert(objectData.end(), bytes.begin(), bytes.end());
    }

    // Built only now because its entries need the start and size of each object.
    const std::vector<std::uint8_t> metadata = BuildMetadata(entries, storedPathIDs);
    // Laid out by position into a file of its final size.
    std::uint32_t metadataSize = 0;
    std::uint32_t dataOffset = 0;
    std::vector<std::uint8_t> file;
    if (version9)
    {
        metadataSize = static_cast<std::uint32_t>(metadata.size());
        // If header and metadata take 50 bytes together, the data begins at 64 and the 14 bytes
        // between stay zero.
        dataOffset = static_cast<std::uint32_t>(RoundUp(Layout::kHeaderSize + metadata.size(), kVersion9DataAlignment));
        file.assign(dataOffset + objectData.size(), 0);
        std::copy(metadata.begin(), metadata.end(), file.begin() + Layout::kHeaderSize);
        std::copy(objectData.begin(), objectData.end(), file.begin() + dataOffset);
        // In this layout the endianness byte belongs to the header, just past the four words.
        file[16] = m_Settings.endianness;
    }
    else
    {
        // The extra byte is the endianness mark, which in this layout stands directly before the
        // metadata. dataOffset stays 0, as object starts already count from the beginning of the
        // file.
        metadataSize = static_cast<std::uint32_t>(metadata.size() + 1);
        const std::size_t metadataStart = Layout::kHeaderSize + objectData.size();
        file.assign(metadataStart + metadataSize, 0);
        std::copy(objectData.begin(), objectData.end(), file.begin() + Layout::kHeaderSize);
        file[metadataStart] = m_Settings.endianness;
        std::copy(metadata.begin(), metadata.end(), file.begin() + static_cast<std::ptrdiff_t>(metadataStart) + 1);
    }
    // The four header words are big-endian whatever the endianness setting says; that setting
    // swaps the metadata alone. The second word is the size of the whole file.
    PutBigEndianWord(&file[0], metadataSize);
    PutBigEndianWord(&file[4], static_cast<std::uint32_t>(file.size()));
    PutBigEndianWord(&file[8], m_Settings.version);
    PutBigEndianWord(&file[12], dataOffset);
    return file;
}

// The main file goes first, and the first failure ends the work with false, leaving files written
// before it in place. An empty image produces no file and does not count as a failure.
bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = Write();
    if (!WriteBytesToFile(bytes.data(), bytes.size(), path))
        return false;
    for (int slot = 0; slot < ResourceImageGroup::kSlotCount; ++slot)
    {
        const ResourceImageWriter& image = m_ResourceImages[slot];
        if (!image.GetBytes().empty() &&
            !image.WriteToFile(AppendPathNameExtension(path, ResourceImageGroup::GetSlotSuffix(slot))))
            return false;
    }
    return true;
}
