/*
 * Translates between objects in serialized files and instance IDs through two mirrored maps, which
 * insertion and removal change together. A preallocated range sits in front of them: for one file
 * it computes IDs by arithmetic, and both directions of translation ask it before searching a map.
 * Computed IDs leave no entry behind, so clearing the range ends their meaning.
 */
#include "Runtime/Serialize/Remapper.h"

#include <climits>

#include "Runtime/Utilities/LogAssert.h"

Remapper::Remapper()
    : m_ByIdentifier(IdentifierMap::allocator_type(m_NodePool)), m_ByInstanceID(InstanceIDMap::allocator_type(m_NodePool))
{
}

int Remapper::GetOrCreateInstanceID(int serializedFileIndex, std::int32_t pathID)
{
    if (serializedFileIndex == -1)
        return 0;
    // With a range of 100 to 106 for file 3, path ID 2 of that file gives 104 and nothing is
    // stored. Path ID 4 exceeds the limit of 3 and goes through the maps.
    if (IsPreallocatedPath(serializedFileIndex, pathID))
        return m_PreallocatedFirst + 2 * pathID;
    const SerializedObjectIdentifier identifier{serializedFileIndex, pathID};
    auto found = m_ByIdentifier.find(identifier);
    if (found != m_ByIdentifier.end())
        return found->second;
    m_HighestInstanceID += 2;
    m_ByIdentifier.emplace(identifier, m_HighestInstanceID);
    m_ByInstanceID.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

bool Remapper::Lookup(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        identifier = {m_PreallocatedFileIndex, (instanceID - m_PreallocatedFirst) / 2};
        return true;
    }
    auto found = m_ByInstanceID.find(instanceID);
    if (found == m_ByInstanceID.end())
    {
        identifier = {};
        return false;
    }
    identifier = found->second;
    return true;
}

void Remapper::Remove(int instanceID)
{
    auto found = m_ByInstanceID.find(instanceID);
    if (found == m_ByInstanceID.end())
        return;
    // The identifier is read from the entry being removed, so this erase has to come before the
    // one that destroys that entry.
    m_ByIdentifier.erase(found->second);
    m_ByInstanceID.erase(found);
}

void Remapper::RemoveFile(int serializedFileIndex)
{
    // The map sorts by file index, then path ID, so these bounds enclose all entries of the file,
    // negative path IDs included.
    auto first = m_ByIdentifier.lower_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MIN});
    auto last = m_ByIdentifier.upper_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MAX});
    for (auto it = first; it != last; ++it)
    {
        if (it->first.serializedFileIndex != serializedFileIndex)
            LogConsoleMessage("i->first.serializedFileIndex != serializedFileIndex", 0, "Runtime/Serialize/Remapper",
                              __LINE__, kLogError);
        m_ByInstanceID.erase(it->second);
    }
    // Must follow the loop, which reads the instance IDs from these nodes.
    m_ByIdentifier.erase(first, last);
}

void Remapper::GetInstanceIDsOfFile(int serializedFileIndex, std::vector<int>& instanceIDs) const
{
    auto first = m_ByIdentifier.lower_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MIN});
    auto last = m_ByIdentifier.upper_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MAX});
    for (auto it = first; it != last; ++it)
        instanceIDs.push_back(it->second);
}

void Remapper::SetPreallocatedRange(int firstInstanceID, int lastInstanceID, int serializedFileIndex)
{
    m_PreallocatedFirst = firstInstanceID;
    m_PreallocatedLast = lastInstanceID;
    m_PreallocatedFileIndex = serializedFileIndex;
}

void Remapper::ClearPreallocatedRange()
{
    // File index -1 is what switches the range off; by the bounds alone, ID 0 would still count as
    // inside.
    SetPreallocatedRange(0, 0, -1);
}

// Outside 1 .. m a path ID would land on an ID below the range or above it,
// where the counter hands out IDs to other objects, so such references of
// the file are recorded like any other.
bool Remapper::IsPreallocatedPath(int serializedFileIndex, std::int32_t pathID) const
{
    if (m_PreallocatedFileIndex == -1 || m_PreallocatedFileIndex != serializedFileIndex || pathID < 1)
        return false;
    return pathID <= (m_PreallocatedLast - m_PreallocatedFirst) / 2;
}

bool Remapper::IsInPreallocatedRange(int instanceID) const
{
    return m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedFirst && instanceID <= m_PreallocatedLast;
}
