#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The objects one resource needs loaded with it.
struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// The project's resources by lower-case path, for lookups by name instead of
// by reference, and what each resource depends on.
class ResourceManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 147;
    static constexpr const char* kClassName = "ResourceManager";
    static constexpr bool kIsAbstract = false;

    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Sorts the dependency table by object for the lookups.
    void FinishLoad(int awakeMode) override;

    // The entries stored under the path, compared in lower case.
    Range EqualRange(const std::string& path) const;
    const Container& GetContainer() const { return m_Container; }
    // Loads, depth first, what the resource depends on; each object once.
    void LoadDependencies(int instanceID);

    // For the tools that write a player's data.
    void AddResource(const std::string& path, Object* object);
    void AddDependency(Object* object, const std::vector<Object*>& dependencies);
    void AddDependencyIDs(int instanceID, const std::vector<int>& dependencyIDs);

private:
    void CollectDependencies(int instanceID, std::set<int>& visited);

    Container m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
}

// Null until the manager is loaded or made.
ResourceManager* GetResourceManager();
