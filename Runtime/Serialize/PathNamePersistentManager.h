#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"

// Names serialized files by path: a file's index is its place in the order of
// first use, and names match without regard to letter case. Indices are never
// reused or removed.
class PathNamePersistentManager : public PersistentManager
{
public:
    using PersistentManager::PersistentManager;

    int IndexOfExternalReference(const ExternalReference& reference, bool create) override;
    int IndexOfPathName(const std::string& pathName, bool create) override;
    std::string PathNameOfIndex(int serializedFileIndex) const override;
    ExternalReference ExternalReferenceOfIndex(int serializedFileIndex) const override;

private:
    std::vector<std::string> m_PathNames;
    std::map<std::string, int> m_IndexOfLowerCasePath;
};
