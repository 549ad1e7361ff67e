#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Serialize/RemapperPool.h"

// Where an object of a serialized file lives: the file's index in the
// persistent manager and the object's path ID in that file.
struct SerializedObjectIdentifier
{
    int serializedFileIndex = -1;
    std::int32_t pathID = 0;

    auto operator<=>(const SerializedObjectIdentifier&) const = default;
};

// The two-way table between instance IDs and objects in files. IDs of file
// objects are positive and even and keep their meaning while files open and
// close, so an unloaded object comes back under the same ID.
class Remapper
{
public:
    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for file index -1. A new pair gets the next even ID (2 first).
    int GetOrCreateInstanceID(int serializedFileIndex, std::int32_t pathID);
    // False (and (-1, 0)) for an ID no file knows.
    bool Lookup(int instanceID, SerializedObjectIdentifier& identifier) const;
    void Remove(int instanceID);
    void RemoveFile(int serializedFileIndex);
    // Appends the recorded IDs of the file's objects, by ascending path ID.
    void GetInstanceIDsOfFile(int serializedFileIndex, std::vector<int>& instanceIDs) const;

    // While a range is on, the file's path IDs 1 .. (last - first) / 2 map to
    // first + 2 * path ID and are never recorded. The caller makes sure the
    // range fits in 32 bits and lies above every ID handed out.
    void SetPreallocatedRange(int firstInstanceID, int lastInstanceID, int serializedFileIndex);
    void ClearPreallocatedRange();
    bool IsInPreallocatedRange(int instanceID) const;

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int instanceID) { m_HighestInstanceID = instanceID; }

    const RemapperPool& GetNodePool() const { return m_NodePool; }

private:
    using IdentifierMap = std::map<SerializedObjectIdentifier, int, std::less<>,
                                   RemapperPoolAllocator<std::pair<const SerializedObjectIdentifier, int>>>;
    using InstanceIDMap = std::map<int, SerializedObjectIdentifier, std::less<>,
                                   RemapperPoolAllocator<std::pair<const int, SerializedObjectIdentifier>>>;

    bool IsPreallocatedPath(int serializedFileIndex, std::int32_t pathID) const;

    // Declared first: the maps give their nodes back to it when they go.
    RemapperPool m_NodePool;
    IdentifierMap m_ByIdentifier;
    InstanceIDMap m_ByInstanceID;
    int m_HighestInstanceID = 0;
    int m_PreallocatedFirst = 0;
    int m_PreallocatedLast = 0;
    int m_PreallocatedFileIndex = -1;
};
