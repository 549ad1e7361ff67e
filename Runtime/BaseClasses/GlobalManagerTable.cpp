/*
 * Keeps the engine's managers in a fixed array and the playing flag beside it.
 * InitializeGlobalManagerTable turns the slot names into class IDs, while managers are put in and
 * taken out separately through SetGlobalManager. Access by slot number is range-checked here, but
 * code that uses the table directly gets no such check.
 */
#include "Runtime/BaseClasses/GlobalManagerTable.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

namespace
{
// The order must match ManagerSlot, since the index is the slot: "TimeManager" is entry 7, as is
// kTimeManagerSlot.
constexpr const char* kManagerSlotClassNames[kGlobalManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "RenderManager", "TimeManager", "AnimationManager", "DelayedCallManager", "PhysicsManager",
    "BuildSettings", "NotificationManager", "QualitySettings", "ResourceManager", "NetworkManager",
    "MasterServerInterface", "NavMeshLayers", "Scene", "RenderSettings", "HaloManager", "LightmapSettings",
    "NavMeshSettings"};

bool gPlaying = true;

bool IsManagerSlot(int slot)
{
    return slot >= 0 && slot < kGlobalManagerCount;
}
} // namespace

GlobalManagerTable gGlobalManagerTable = {{}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};

Object* GetGlobalManager(int slot)
{
    return IsManagerSlot(slot) ? gGlobalManagerTable.managers[slot] : nullptr;
}

void SetGlobalManager(int slot, Object* manager)
{
    if (IsManagerSlot(slot))
        gGlobalManagerTable.managers[slot] = manager;
}

void InitializeGlobalManagerTable()
{
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        gGlobalManagerTable.expectedClassIDs[slot] = StringToClassID(kManagerSlotClassNames[slot]);
}

bool GetPlayingFlag()
{
    return gPlaying;
}

void SetPlayingFlag(bool playing)
{
    gPlaying = playing;
}
