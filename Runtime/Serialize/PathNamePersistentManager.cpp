/*
 * Gives each serialized file path an index and turns indices back into paths. Lookups go through a
 * lower-cased key, while m_PathNames keeps the spelling of first use, which is what the reverse
 * lookups return.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::string LowerCasePathName(const std::string& pathName)
{
    std::string lower = pathName;
    for (char& c : lower)
        c = ToLower(c);
    return lower;
}
} // namespace

int PathNamePersistentManager::IndexOfExternalReference(const ExternalReference& reference, bool create)
{
    return IndexOfPathName(reference.pathName, create);
}

int PathNamePersistentManager::IndexOfPathName(const std::string& pathName, bool create)
{
    Lock();
    const std::string key = LowerCasePathName(pathName);
    auto found = m_IndexOfLowerCasePath.find(key);
    int index = -1;
    if (found != m_IndexOfLowerCasePath.end())
        index = found->second;
    else if (create)
    {
        // The new index is the name count before the append. The base class must gain exactly one
        // slot with it, or later indices would point at the wrong stream.
        index = static_cast<int>(m_PathNames.size());
        m_PathNames.push_back(pathName);
        m_IndexOfLowerCasePath.emplace(key, index);
        AddSerializedFileSlot();
    }
    Unlock();
    return index;
}

// An index out of range, such as the -1 of a failed lookup, gives an empty name.
std::string PathNamePersistentManager::PathNameOfIndex(int serializedFileIndex) const
{
    if (serializedFileIndex < 0 || static_cast<std::size_t>(serializedFileIndex) >= m_PathNames.size())
        return std::string();
    return m_PathNames[serializedFileIndex];
}

ExternalReference PathNamePersistentManager::ExternalReferenceOfIndex(int serializedFileIndex) const
{
    ExternalReference reference;
    reference.pathName = PathNameOfIndex(serializedFileIndex);
    return reference;
}
