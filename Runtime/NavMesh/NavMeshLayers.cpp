/*
 * Keeps the table that gives each of the 32 navigation layers a name, a cost and edit rights.
 * Construction and Reset both fill it through one routine, which copies the built-in rows first
 * and gives the rest plain defaults. Cost access goes through a shared range check, and a changed
 * cost is also handed to the crowd.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct BuiltinLayer
{
    const char* name;
    float cost;
    int editType;
};

// A row's position is its layer index and so its bit in polygon flags: "Jump" at index 2 is mask
// 4. Reordering rows would change what existing masks select.
constexpr BuiltinLayer kBuiltinLayers[NavMeshLayers::kBuiltinLayerCount] = {
    {"Default", 1.0f, NavMeshLayerData::kEditCost},
    {"Not Walkable", 1.0f, 0},
    {"Jump", 2.0f, NavMeshLayerData::kEditCost},
};

void LogIndexOutOfBounds()
{
    LogConsoleMessageString("Index out of bounds", 0, __FILE__, __LINE__, kLogError);
}
} // namespace

NavMeshLayers::NavMeshLayers(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ResetLayerTable();
}

void NavMeshLayers::Reset()
{
    Super::Reset();
    ResetLayerTable();
}

void NavMeshLayers::ResetLayerTable()
{
    for (int index = 0; index < kLayerCount; ++index)
    {
        NavMeshLayerData& layer = m_Layers[index];
        if (index < kBuiltinLayerCount)
        {
            layer.name = kBuiltinLayers[index].name;
            layer.cost = kBuiltinLayers[index].cost;
            layer.editType = kBuiltinLayers[index].editType;
        }
        else
        {
            layer.cost = 1.0f;
            layer.editType = NavMeshLayerData::kEditName | NavMeshLayerData::kEditCost;
        }
    }
}

bool NavMeshLayers::IsLayerIndex(int index)
{
    // Accepts 0 to 31, so the -1 of a failed name lookup is rejected here.
    return index >= 0 && index < kLayerCount;
}

int NavMeshLayers::GetNavMeshLayerFromName(const std::string& name) const
{
    for (int index = 0; index < kLayerCount; ++index)
    {
        if (m_Layers[index].name == name)
            return index;
    }
    return -1;
}

float NavMeshLayers::GetLayerCost(int index) const
{
    if (!IsLayerIndex(index))
    {
        LogIndexOutOfBounds();
        return 0.0f;
    }
    return m_Layers[index].cost;
}

void NavMeshLayers::SetLayerCost(int index, float cost)
{
    if (!IsLayerIndex(index))
    {
        LogIndexOutOfBounds();
        return;
    }
    m_Layers[index].cost = cost;
    // The table is written first, so the cost is kept even when no crowd manager exists.
    if (CrowdManager* crowd = GetCrowdManager())
        crowd->SetLayerCost(index, cost);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

NavMeshLayers* GetNavMeshLayers()
{
    // The cast is unchecked: this slot must hold nothing but a NavMeshLayers. Null passes through
    // unchanged.
    return static_cast<NavMeshLayers*>(GetGlobalManager(kNavMeshLayersSlot));
}
