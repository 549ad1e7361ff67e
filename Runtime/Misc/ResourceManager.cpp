/*
 * Maps resource paths to objects and records which other objects each one depends on. Paths are
 * lowercased both when stored through AddResource and when looked up, so the caller's letter case
 * does not matter. The dependency rows stay sorted by instance ID, first through FinishLoad and
 * then through sorted insertion, because LoadDependencies finds them by binary search.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::string ToLowerASCII(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), ToLower);
    return text;
}

bool ObjectLess(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}
} // namespace

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

void ResourceManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // The binary search needs ascending instance IDs, an order the loaded rows are not assumed to
    // have.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), ObjectLess);
}

ResourceManager::Range ResourceManager::EqualRange(const std::string& path) const
{
    return m_Container.equal_range(ToLowerASCII(path));
}

void ResourceManager::LoadDependencies(int instanceID)
{
    std::set<int> visited;
    CollectDependencies(instanceID, visited);
}

void ResourceManager::CollectDependencies(int instanceID, std::set<int>& visited)
{
    // Ends cycles: with rows 10 -> {20, 30} and 20 -> {10}, starting at 10 resolves 20, then 10,
    // stops at the visited 10, and goes on to 30.
    if (visited.count(instanceID) != 0)
        return;
    ResourceManager_Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    const auto row = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, ObjectLess);
    // An object without a row has no recorded dependencies, which ends this branch.
    if (row == m_DependentAssets.end() || row->m_Object.GetInstanceID() != instanceID)
        return;
    visited.insert(instanceID);
    for (const PPtr<Object>& dependency : row->m_Dependencies)
    {
        // Dependencies that cannot be loaded are skipped.
        ResolveObjectReference(dependency.GetInstanceID());
        CollectDependencies(dependency.GetInstanceID(), visited);
    }
}

void ResourceManager::AddResource(const std::string& path, Object* object)
{
    PPtr<Object> reference;
    // A null object is stored as instance ID 0, so the path can still get an entry.
    reference.SetInstanceID(object != nullptr ? object->GetInstanceID() : 0);
    m_Container.emplace(ToLowerASCII(path), reference);
}

void ResourceManager::AddDependency(Object* object, const std::vector<Object*>& dependencies)
{
    std::vector<int> dependencyIDs;
    // Neither the object nor a dependency may be null here, as both are dereferenced.
    for (Object* dependency : dependencies)
        dependencyIDs.push_back(dependency->GetInstanceID());
    AddDependencyIDs(object->GetInstanceID(), dependencyIDs);
}

void ResourceManager::AddDependencyIDs(int instanceID, const std::vector<int>& dependencyIDs)
{
    ResourceManager_Dependency row;
    row.m_Object.SetInstanceID(instanceID);
    for (const int dependencyID : dependencyIDs)
    {
        PPtr<Object> reference;
        reference.SetInstanceID(dependencyID);
        row.m_Dependencies.push_back(reference);
    }
    // Inserts in place to keep the order: with rows 5 and 9, a row for 7 goes between them.
    m_DependentAssets.insert(std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), row, ObjectLess),
                             row);
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(GetGlobalManager(kResourceManagerSlot));
}
