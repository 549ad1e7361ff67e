/*
 * Rebuilds the global manager table from the managers that are alive after a load.
 * SetupLevelManagers checks the given IDs, groups the live managers by class and refills the table
 * slot by slot, with CreateDefaultManager filling gaps. CollectLevelManagers reads the same table
 * back, so it reflects the last setup.
 */
#include "Runtime/Misc/ManagerSetup.h"

#include <iterator>
#include <map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSaveAndLoadSource = "Runtime/Misc/SaveAndLoadHelper";
} // namespace

Object* CreateDefaultManager(int classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    ResetAndAwake(*manager);
    manager->SetName(manager->GetClassName().c_str());
    return manager;
}

void SetupLevelManagers(const std::vector<int>& levelManagerIDs)
{
    for (const int instanceID : levelManagerIDs)
    {
        // A bad ID is only logged. Its slot is still filled below, from another live instance or a
        // default.
        if (DynamicCast<GameManager>(ResolveObjectReference(instanceID)) == nullptr)
            LogConsoleMessage("manager == NULL", 0, kSaveAndLoadSource, 379, kLogError);
    }

    std::vector<Object*> managers;
    FindObjectsOfType(GameManager::kClassID, &managers, true);
    // Equal keys keep their insertion order, so among several managers of a class the one found
    // first wins the slot.
    std::multimap<int, Object*> managersByClass;
    for (Object* manager : managers)
        managersByClass.emplace(manager->GetClassID(), manager);

    GlobalManagerTable& table = GetGlobalManagerTable();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // Clearing first means that a slot with no expected class (-1) ends up empty instead of
        // keeping a pointer from before the load.
        SetGlobalManager(slot, nullptr);
        const int classID = table.expectedClassIDs[slot];
        if (classID == -1)
            continue;
        const auto [first, last] = managersByClass.equal_range(classID);
        if (first == last)
        {
            // Stays null when the class cannot be produced, so readers of the table must still
            // test for null.
            SetGlobalManager(slot, CreateDefaultManager(classID));
            continue;
        }
        if (std::next(first) != last)
            LogConsoleMessageString("Multiple managers are loaded of type: " + first->second->GetClassName(), 0,
                                    kSaveAndLoadSource, 407, kLogError);
        SetGlobalManager(slot, first->second);
    }
}

std::vector<Object*> CollectLevelManagers()
{
    std::vector<Object*> levelManagers;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        Object* manager = GetGlobalManager(slot);
        if (manager != nullptr && manager->IsDerivedFromClassID(LevelGameManager::kClassID))
            levelManagers.push_back(manager);
    }
    return levelManagers;
}
