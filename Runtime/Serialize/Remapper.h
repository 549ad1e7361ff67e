#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Allocator/STLAllocator.h"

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

    // 0 for file index -1. A new pair gets the next even ID (2 first).
    int GetOrCreateInstanceID(int serializedFileIndex, std::int32_t pathID);
    // False (and (-1, 0)) for an ID no file knows.
    bool Lookup(int instanceID, SerializedObjectIdentifier& identifier) const;
    void Remove(int instanceID);
    void RemoveFile(int serializedFileIndex);

    // While a range is on, the file's IDs are first + 2 * path ID and are
    // never recorded.
    void SetPreallocatedRange(int firstInstanceID, int lastInstanceID, int serializedFileIndex);
    void ClearPreallocatedRange();
    bool IsInPreallocatedRange(int instanceID) const;

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int instanceID) { m_HighestInstanceID = instanceID; }

private:
    using IdentifierMap = std::map<SerializedObjectIdentifier, int, std::less<>,
                                   STLAllocator<std::pair<const SerializedObjectIdentifier, int>>>;
    using InstanceIDMap = std::map<int, SerializedObjectIdentifier, std::less<>,
                                   STLAllocator<std::pair<const int, SerializedObjectIdentifier>>>;

    IdentifierMap m_ByIdentifier;
    InstanceIDMap m_ByInstanceID;
    int m_HighestInstanceID = 0;
    int m_PreallocatedFirst = 0;
    int m_PreallocatedLast = 0;
    int m_PreallocatedFileIndex = -1;
};
