#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "tools/serialize/ResourceImageWriter.h"

class Object;

// Builds one serialized file: objects (from engine objects or raw bytes), the
// external-reference table and the companion resource images, in either
// header layout. References inside objects are written as (file ID, path ID)
// relative to this file: objects added here are file 0, objects mapped to
// external files get that file's place in the table.
class SerializedFileWriter
{
public:
    struct Settings
    {
        // 9 puts the metadata after the header; 0 and 2 to 8 put it at the end.
        std::uint32_t version = SerializedFileLayout::kHighestVersion;
        // Big-endian files get their metadata swapped; object bytes are
        // written as given, since the reader never reads them.
        std::uint8_t endianness = SerializedFileLayout::kLittleEndian;
        std::string engineVersion = SerializedFileLayout::kExpectedEngineVersion;
        std::int32_t buildTarget = SerializedFileLayout::kSupportedBuildTarget;
        // Only the count is written: type trees are never stored.
        std::int32_t typeTreeCount = 0;
        bool use64BitPathIDs = false;
        std::string trailingText;
    };

    SerializedFileWriter() = default;
    explicit SerializedFileWriter(const Settings& settings) : m_Settings(settings) {}

    Settings& GetSettings() { return m_Settings; }

    // Where the object's references point when they do not point into this
    // file. Returns the file ID of the external file.
    int MapExternalObject(int instanceID, const std::string& externalPathName, std::int32_t pathID);
    int AddExternalReference(const ExternalReference& reference);

    // Serializes the object's fields as the reader will read them. Objects
    // referenced by this one must be added (or mapped) before Write.
    void AddObject(Object& object, std::int32_t pathID);
    // References to the object are written as this file's path ID, for an
    // object another part of the file's maker adds there.
    void MapObjectInThisFile(int instanceID, std::int32_t pathID);
    // pathID is stored whole when 64-bit path IDs are on, else its low 32 bits.
    void AddObjectBytes(std::int64_t pathID, int classID, std::vector<std::uint8_t> bytes,
                        std::uint16_t destroyed = 0);

    ResourceImageWriter& GetResourceImage(int slot) { return m_ResourceImages[slot]; }

    // The whole file. Objects are stored in path-ID order, as the reader
    // looks them up by binary search.
    std::vector<std::uint8_t> Write();
    // Also writes every non-empty resource image beside it, named with the
    // slot's suffix.
    bool WriteToFile(const std::string& path);

private:
    struct PendingObject
    {
        std::int64_t pathID = 0;
        int classID = 0;
        std::uint16_t destroyed = 0;
        Object* object = nullptr;
        std::vector<std::uint8_t> bytes;
    };

    std::vector<std::uint8_t> SerializeObject(Object& object);
    std::vector<std::uint8_t> BuildMetadata(const std::vector<ObjectEntry>& entries,
                                            const std::vector<std::int64_t>& storedPathIDs) const;

    Settings m_Settings;
    std::vector<PendingObject> m_Objects;
    std::vector<ExternalReference> m_ExternalReferences;
    std::map<int, std::pair<int, std::int32_t>> m_FileIdentifierOfInstanceID;
    ResourceImageWriter m_ResourceImages[CachedReader::kResourceImageSlotCount];
};
